#include "importer/readerSupport.h"

#include <stdexcept>

#include "base/raise.h"
#include "base/stringtools.h"
#include "importer/Logging.h"

namespace importer {

bool hasDoubleExtension(boost::filesystem::path const& a_path, char const* a_innerExtension,
                        char const* a_outerExtension) {
    return a_path.extension().string() == a_outerExtension && a_path.stem().extension().string() == a_innerExtension;
}

void assertReadable(std::istream& a_stream) {
    if (a_stream.fail()) {
        base::raise<LineParser::Exception>(0, "The input cannot be read");
    }
}

void assertWithinLimit(LineParser const& a_parser, std::uint64_t a_count, std::string const& a_countName) {
    if (a_count > MAX_ELEMENTS) {
        a_parser.throwException(
            base::stringtools::concat(a_countName, " ", a_count, " exceeds the limit of ", MAX_ELEMENTS));
    }
}

void assertWithinLimit(std::string const& a_fileName, std::uint64_t a_count, std::string const& a_description) {
    if (a_count > MAX_ELEMENTS) {
        base::raise<std::length_error>(
            base::stringtools::concat(a_fileName, ": ", a_description, ", more than the limit of ", MAX_ELEMENTS));
    }
}

namespace {

// The length of the well-formed UTF-8 sequence at the position, 0 when there
// is none (no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t utf8SequenceLength(std::string const& a_text, std::size_t a_position) {
    auto const byte = [&](std::size_t a_offset) {
        return a_position + a_offset < a_text.size() ? static_cast<unsigned char>(a_text[a_position + a_offset]) : 0u;
    };
    unsigned const lead = byte(0);
    std::size_t length = 0;
    unsigned lowest = 0x80;
    unsigned highest = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = lead == 0xE0 ? 0xA0 : 0x80;
        highest = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = lead == 0xF0 ? 0x90 : 0x80;
        highest = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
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

}  // namespace

std::string toStorableText(std::string const& a_text, std::string const& a_fileName, unsigned a_line) {
    static char const* const REPLACEMENT = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(a_text.size());
    bool replaced = false;
    for (std::size_t position = 0; position < a_text.size();) {
        std::size_t const length = utf8SequenceLength(a_text, position);
        auto const first = static_cast<unsigned char>(a_text[position]);
        if (length == 0 || first < 0x20 || first == 0x7F) {
            text += REPLACEMENT;
            replaced = true;
            ++position;
        } else {
            text.append(a_text, position, length);
            position += length;
        }
    }
    if (replaced) {
        BASE_LOG(getLogger(), warning) << a_fileName << ", line " << a_line
                                       << ": bytes that are not UTF-8 or are control characters are replaced by "
                                          "U+FFFD in '"
                                       << text << "'";
    }
    return text;
}

std::string takeLine(LineParser& a_parser, std::string const& a_message) {
    bool const available = static_cast<bool>(a_parser);
    std::string line = a_parser.getLine();
    if (!available) {
        a_parser.throwException(a_message);
    }
    return line;
}

}  // namespace importer
