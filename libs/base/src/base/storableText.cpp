#include "base/storableText.h"

#include "base/utf8Lead.h"

namespace base {

namespace {

// The length of the well-formed UTF-8 sequence at the position, 0 when there
// is none.
std::size_t utf8SequenceLength(std::string const& a_text, std::size_t a_position) {
    auto const byte = [&](std::size_t a_offset) {
        return a_position + a_offset < a_text.size() ? static_cast<unsigned char>(a_text[a_position + a_offset]) : 0u;
    };
    unsigned const lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    unsigned continuation = 0;
    unsigned lowest = 0;
    unsigned highest = 0;
    if (!readUtf8Lead(lead, continuation, lowest, highest)) {
        return 0;
    }
    std::size_t const length = continuation + 1;
    if (byte(1) < lowest || byte(1) > highest) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool isControl(unsigned char a_byte) { return a_byte < 0x20 || a_byte == 0x7F; }

}  // namespace

bool isStorableText(std::string const& a_text) {
    for (std::size_t position = 0; position < a_text.size();) {
        auto const first = static_cast<unsigned char>(a_text[position]);
        if (first >= 0x20 && first < 0x7F) {  // the common case: printable ASCII
            ++position;
            continue;
        }
        std::size_t const length = utf8SequenceLength(a_text, position);
        if (length == 0 || isControl(first)) {
            return false;
        }
        position += length;
    }
    return true;
}

std::string toStorableText(std::string const& a_text) {
    static char const* const REPLACEMENT = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(a_text.size());
    for (std::size_t position = 0; position < a_text.size();) {
        std::size_t const length = utf8SequenceLength(a_text, position);
        if (length == 0 || isControl(static_cast<unsigned char>(a_text[position]))) {
            text += REPLACEMENT;
            ++position;
        } else {
            text.append(a_text, position, length);
            position += length;
        }
    }
    return text;
}

}  // namespace base
