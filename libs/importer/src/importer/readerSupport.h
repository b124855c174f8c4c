#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include <boost/filesystem/path.hpp>
#include <boost/optional/optional.hpp>

#include "base/core/stringtools.h"
#include "base/text/CountedWarning.h"
#include "importer/LineParser.h"
#include "scheduler/model/ObjectiveFunction.h"

namespace importer {

// The file name ends in a_innerExtension followed by a_outerExtension, as
// "x.cjs.input" ends in ".cjs" and ".input" (case counts).
bool hasDoubleExtension(boost::filesystem::path const& a_path, char const* a_innerExtension,
                        char const* a_outerExtension);

// Raises LineParser::Exception for line 0 when the stream has already failed,
// for example because its file did not open.
void assertReadable(std::istream& a_stream);

// The most elements a reader creates in advance from one count, or product of
// counts, read from a file: machines, jobs of a header, setup constraints and
// batch families that the file does not list one by one, and the alternatives
// of operations. Lists that grow as their records are read need no limit.
constexpr std::uint64_t MAX_ELEMENTS = 100000;

// Raises the parser's exception when a count read from the file, or the number
// of elements it makes the reader create, exceeds MAX_ELEMENTS.
void assertWithinLimit(LineParser const& a_parser, std::uint64_t a_count, std::string const& a_countName);

// The same for a number of elements that no single line gives: raises
// base::Exception "<file>: <description>, more than the limit of <MAX_ELEMENTS>";
// the description names the numbers.
void assertWithinLimit(std::string const& a_fileName, std::uint64_t a_count, std::string const& a_description);

// The text, with each byte that is not part of well-formed UTF-8 and each
// control character replaced by U+FFFD, so that it can be stored in any
// document. When anything is replaced, the warning counts the line; it shows
// the text cut as shownToken cuts it.
std::string toStorableText(std::string const& a_text, base::CountedWarning& a_warning, unsigned a_line);

// Counts a warning of the file on the line; its text, "<file>, line <n>:
// <what>", is built (a_what called) only for the places told.
template <typename What>
void countWarning(base::CountedWarning& a_warning, unsigned a_line, What const& a_what) {
    a_warning.add(a_line,
                  [&] { return base::stringtools::concat(a_warning.getFile(), ", line ", a_line, ": ", a_what()); });
}

// Raises base::Duration::OverflowException for a negative duration read from
// a file, naming its line and what it is: "Invalid Duration: <value> (line
// <line>: <what> is negative, expected 0 seconds or more)".
[[noreturn]] void raiseNegativeDuration(std::int64_t a_value, unsigned a_line, std::string const& a_what);

// The token as a message shows it: storable text, cut after 64 bytes.
std::string shownToken(std::string const& a_token);

// Where a refusal lies, to follow its text: " (line <line>)", or
// " (line <line>: <detail>)" with what was found and expected.
std::string inLine(unsigned a_line, std::string const& a_detail = std::string());

// Text that a reader passes over where its format ends a list or a file: the
// line it stands on, the text to the end of that line, and the number it
// follows without a blank, if any (".5" after the 1 read from "1.5").
struct UnreadText {
    unsigned line = 0;
    std::string text;
    std::string numberBefore;
};

// Warns that the text is ignored, naming the file and the line:
// "<file>, line <n>: <what> ignored: '<text without trailing blanks>'", followed by
// " (the number <number> before it is kept)" when it follows a number.
void warnIgnored(std::string const& a_fileName, std::string const& a_what, UnreadText const& a_text);
// The same for text that may be ignored on many lines: the warning counts it.
void warnIgnored(base::CountedWarning& a_warning, std::string const& a_what, UnreadText const& a_text);

// The first line that the parser has still to hand out and that holds more
// than blanks, from its first character that is not blank; none when only
// blank lines are left. The lines are taken.
boost::optional<UnreadText> findTextLeft(LineParser& a_parser);

// getObjectiveFunctionFromString of an objective read from a file; a refusal
// names the line, the text and the criteria that can be named.
scheduler::ObjectiveFunction readObjective(std::string const& a_text, unsigned a_line);

// Takes the next line. At the end of the input raises the parser's exception
// with the message, naming the missing line.
std::string takeLine(LineParser& a_parser, std::string const& a_message);

}  // namespace importer
