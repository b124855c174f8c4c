#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include <boost/filesystem/path.hpp>
#include <boost/optional/optional.hpp>

#include "importer/LineParser.h"

namespace importer {

// The file name ends in a_innerExtension followed by a_outerExtension, as
// "x.cjs.input" ends in ".cjs" and ".input" (case counts).
bool hasDoubleExtension(boost::filesystem::path const& a_path, char const* a_innerExtension,
                        char const* a_outerExtension);

// Raises LineParser::Exception for line 0 when the stream has already failed,
// for example because its file did not open.
void assertReadable(std::istream& a_stream);

// The number of characters from the stream's position to its end; none when the
// stream cannot tell.
boost::optional<std::uint64_t> getRemainingSize(std::istream& a_stream);

// Raises the parser's exception when a count read from the file is larger than
// the input it was read from: such a count cannot be meant and would make the
// reader allocate without bound.
void assertCountFitsInput(LineParser const& a_parser, std::uint64_t a_count,
                          boost::optional<std::uint64_t> const& a_inputSize, std::string const& a_countName);

// Takes the next line. At the end of the input raises the parser's exception
// with the message, naming the missing line.
std::string takeLine(LineParser& a_parser, std::string const& a_message);

}  // namespace importer
