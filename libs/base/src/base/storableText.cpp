#include "base/storableText.h"

#include "base/utf8Lead.h"

namespace base {

namespace {

// The length of the well-formed UTF-8 sequence at the position that encodes
// a character XML can hold, 0 when there is none. a_isUtf8 tells whether
// the bytes are well-formed UTF-8 at all.
std::size_t storableLength(std::string const& a_text, std::size_t a_position, bool& a_isUtf8) {
    auto const byte = [&](std::size_t a_offset) {
        return a_position + a_offset < a_text.size() ? static_cast<unsigned char>(a_text[a_position + a_offset]) : 0u;
    };
    unsigned const lead = byte(0);
    a_isUtf8 = true;
    if (lead < 0x80) {
        return isXmlChar(lead) ? 1 : 0;
    }
    unsigned continuation = 0;
    unsigned lowest = 0;
    unsigned highest = 0;
    a_isUtf8 = false;
    if (!readUtf8Lead(lead, continuation, lowest, highest)) {
        return 0;
    }
    if (byte(1) < lowest || byte(1) > highest) {
        return 0;
    }
    unsigned long codePoint = lead & (0x3Fu >> continuation);
    std::size_t const length = continuation + 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    a_isUtf8 = true;
    return isXmlChar(codePoint) ? length : 0;
}

// The length of the UTF-8 sequence at the position (well-formed, see above).
std::size_t sequenceLength(std::string const& a_text, std::size_t a_position) {
    unsigned continuation = 0;
    unsigned lowest = 0;
    unsigned highest = 0;
    auto const lead = static_cast<unsigned char>(a_text[a_position]);
    return lead < 0x80 || !readUtf8Lead(lead, continuation, lowest, highest) ? 1 : continuation + 1;
}

}  // namespace

bool isStorableText(std::string const& a_text) {
    for (std::size_t position = 0; position < a_text.size();) {
        auto const first = static_cast<unsigned char>(a_text[position]);
        if (first >= 0x20 && first < 0x80) {  // the common case: printable ASCII
            ++position;
            continue;
        }
        bool isUtf8 = false;
        std::size_t const length = storableLength(a_text, position, isUtf8);
        if (length == 0) {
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
        bool isUtf8 = false;
        std::size_t const length = storableLength(a_text, position, isUtf8);
        if (length != 0) {
            text.append(a_text, position, length);
            position += length;
        } else {
            // A character XML cannot hold is replaced whole, a byte that is no
            // UTF-8 one by one.
            text += REPLACEMENT;
            position += isUtf8 ? sequenceLength(a_text, position) : 1;
        }
    }
    return text;
}

}  // namespace base
