#pragma once

#include <cstdint>
#include <string>

#include <boost/optional/optional.hpp>

#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/DateTime.h"
#include "zqVeltrinAdapter/Duration.h"
#include "zqVeltrinAdapter/numberText.h"

// How the row records read the columns of the current line. Mandatory columns
// are fetched by name ("Unknown key" when the header lacks them, the empty text
// on a short line); optional ones keep the member's default when the header
// lacks them, the field is empty or its value cannot be read; a date-time
// outside the range the system holds is refused. A field whose
// text is not plainly the value it is read as (a count or duration without a
// number, a negative or too large count, text after the number, the date-time
// or the word read, an identifier taken whole with blanks at its ends, a value no
// translator knows) draws a warning naming it; bytes that are not UTF-8 and
// characters XML cannot hold are stored as U+FFFD. An empty or blank field is
// noted with what is done instead (warned about once per column and file, see
// CSVParser::noteEmpty), or refused where the row cannot be without it.
namespace zqVeltrinAdapter::columns {

// What an empty or blank field of each type is read as.
constexpr char const* EMPTY_TEXT = "read as the empty text";
constexpr char const* EMPTY_WHOLE_TEXT = "kept as it stands";
constexpr char const* EMPTY_COUNT = "read as 0";
constexpr char const* EMPTY_DURATION = "read as 0 seconds";
constexpr char const* EMPTY_DATE_TIME = "read as no date-time, that is 1970-01-01T00:00:00";
constexpr char const* EMPTY_ENUMERATION = "read as no value";

// A warning about the field fetched last from the parser: the text, then the
// file, line, column and value of the field. Warnings of a column that say the
// same, apart from the value read, are told for the first few lines of a file
// and counted for the others (CSVParser::noteWarning).
void warnAboutField(CSVParser const& a_parser, std::string const& a_text);

// The text as it can be stored in any document: bytes that are not UTF-8 and
// characters XML cannot hold replaced by U+FFFD, with a warning naming the
// field and what was replaced.
std::string storable(CSVParser const& a_parser, std::string a_text);

// What base::toStorableText replaces in the text, each once in order of
// appearance: "U+FFFE" for a character XML cannot hold, "byte 0xFF" for a
// byte that is not part of well-formed UTF-8; empty for a storable text.
std::string describeUnstorable(std::string const& a_text);

// The first word of the field, stored; a warning when more words follow.
std::string readWord(CSVParser const& a_parser, std::string const& a_name, char const* a_ifEmpty = EMPTY_TEXT);

// The first word of a field that names the row itself (a lot, tool, mask or
// target); an empty or blank one is refused.
std::string readKeyWord(CSVParser const& a_parser, std::string const& a_name);

// The whole field as an identifier, stored; a warning when it begins or ends
// with blanks, which stay part of it.
std::string readIdentifier(CSVParser const& a_parser, std::string const& a_name,
                           char const* a_ifEmpty = EMPTY_WHOLE_TEXT);

// Warns when non-blank text follows the word that ends at a_wordEnd.
void checkSingleWord(CSVParser const& a_parser, std::string const& a_field, std::string::size_type a_wordEnd,
                     std::string const& a_word);

// Warns about a non-blank duration field without a number or with text after it.
void checkDurationText(CSVParser const& a_parser, std::string const& a_field, Duration a_value);

// Warns about a date-time field that is not plainly the value read: a
// one-digit month, another form than YYYY-MM-DDThh:mm:ss or text after the
// date-time, which the reading ignores.
void checkDateTimeText(CSVParser const& a_parser, std::string const& a_field, DateTime a_value);

inline std::uint32_t readCount(CSVParser const& a_parser, std::string const& a_name,
                               char const* a_ifEmpty = EMPTY_COUNT) {
    std::string const field = a_parser.get(a_name);
    if (isBlankFrom(field, 0)) {
        a_parser.noteEmpty(field, a_ifEmpty);
        return 0;
    }
    std::string const irregular = describeIrregularCount(field);
    if (!irregular.empty()) {
        warnAboutField(a_parser, irregular);
    }
    return readLeadingCount(field);
}

// The field of an optional column; none when the header lacks the column.
// Raises "Column <i> cannot be accessed ..." when the line stops before it.
inline boost::optional<std::string> getOptionalField(CSVParser const& a_parser, std::string const& a_name) {
    if (auto const column = a_parser.getColumnof(a_name)) {
        return a_parser.get(*column);
    }
    return boost::none;
}

template <typename Translator, typename Enumeration>
void readOptionalEnumeration(CSVParser const& a_parser, std::string const& a_name,
                             boost::optional<Enumeration>& a_member, char const* a_ifEmpty = EMPTY_ENUMERATION) {
    if (auto const field = getOptionalField(a_parser, a_name)) {
        std::string::size_type wordEnd = 0;
        std::string const word = readFirstWord(*field, &wordEnd);
        if (word.empty()) {
            a_parser.noteEmpty(*field, a_ifEmpty);
        } else {
            if (auto const value = Translator().get_value(word)) {
                a_member = *value;
                checkSingleWord(a_parser, *field, wordEnd, word);
            } else {
                warnAboutField(a_parser, "Text that names no value of the column ignored");
            }
        }
    }
}

inline void readOptionalDuration(CSVParser const& a_parser, std::string const& a_name, Duration& a_member) {
    if (auto const field = getOptionalField(a_parser, a_name)) {
        if (isBlankFrom(*field, 0)) {
            a_parser.noteEmpty(*field, EMPTY_DURATION);
        }
        if (auto const value = Duration::Translator().get_value(*field)) {
            a_member = *value;
            checkDurationText(a_parser, *field, *value);
        }
    }
}

inline void readOptionalDateTime(CSVParser const& a_parser, std::string const& a_name, DateTime& a_member,
                                 char const* a_ifEmpty = EMPTY_DATE_TIME) {
    if (auto const field = getOptionalField(a_parser, a_name)) {
        if (isBlankFrom(*field, 0)) {
            a_parser.noteEmpty(*field, a_ifEmpty);
        } else if (auto const value = DateTime::Translator().get_value(*field)) {
            a_member = *value;
            checkDateTimeText(a_parser, *field, *value);
        } else {
            warnAboutField(a_parser, "Date-time that cannot be read ignored");
        }
    }
}

}  // namespace zqVeltrinAdapter::columns
