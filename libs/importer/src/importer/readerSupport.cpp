#include "importer/readerSupport.h"

#include "base/raise.h"
#include "base/stringtools.h"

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

boost::optional<std::uint64_t> getRemainingSize(std::istream& a_stream) {
    if (a_stream.fail()) {
        return boost::none;
    }
    std::istream::pos_type const position = a_stream.tellg();
    if (position == std::istream::pos_type(-1)) {
        a_stream.clear(a_stream.rdstate() & ~std::ios::failbit);
        return boost::none;
    }
    std::ios::iostate const state = a_stream.rdstate();
    a_stream.seekg(0, std::ios::end);
    std::istream::pos_type const end = a_stream.tellg();
    a_stream.clear(state);
    a_stream.seekg(position);
    if (end == std::istream::pos_type(-1) || end < position) {
        return boost::none;
    }
    return static_cast<std::uint64_t>(end - position);
}

void assertCountFitsInput(LineParser const& a_parser, std::uint64_t a_count,
                          boost::optional<std::uint64_t> const& a_inputSize, std::string const& a_countName) {
    if (a_inputSize && a_count > *a_inputSize) {
        a_parser.throwException(base::stringtools::concat(a_countName, " ", a_count,
                                                          " is larger than the input (", *a_inputSize,
                                                          " characters)"));
    }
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
