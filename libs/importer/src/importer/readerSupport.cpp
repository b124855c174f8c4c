#include "importer/readerSupport.h"

#include <stdexcept>

#include "base/raise.h"
#include "base/storableText.h"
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

std::string toStorableText(std::string const& a_text, std::string const& a_fileName, unsigned a_line) {
    if (base::isStorableText(a_text)) {
        return a_text;
    }
    std::string text = base::toStorableText(a_text);
    BASE_LOG(getLogger(), warning) << a_fileName << ", line " << a_line
                                   << ": bytes that are not UTF-8 or characters XML cannot hold are replaced by "
                                      "U+FFFD in '"
                                   << text << "'";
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
