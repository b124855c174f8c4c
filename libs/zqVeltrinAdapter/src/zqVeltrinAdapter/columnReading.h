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
// lacks them, the field is empty or its value cannot be read.
namespace zqVeltrinAdapter::columns {

inline std::string readWord(CSVParser const& a_parser, std::string const& a_name) {
    return readFirstWord(a_parser.get(a_name));
}

inline std::string readText(CSVParser const& a_parser, std::string const& a_name) { return a_parser.get(a_name); }

inline std::uint32_t readCount(CSVParser const& a_parser, std::string const& a_name) {
    return readLeadingCount(a_parser.get(a_name));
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
                             boost::optional<Enumeration>& a_member) {
    if (auto const field = getOptionalField(a_parser, a_name)) {
        std::string const word = readFirstWord(*field);
        if (!word.empty()) {
            if (auto const value = Translator().get_value(word)) {
                a_member = *value;
            }
        }
    }
}

inline void readOptionalDuration(CSVParser const& a_parser, std::string const& a_name, Duration& a_member) {
    if (auto const field = getOptionalField(a_parser, a_name)) {
        if (auto const value = Duration::Translator().get_value(*field)) {
            a_member = *value;
        }
    }
}

inline void readOptionalDateTime(CSVParser const& a_parser, std::string const& a_name, DateTime& a_member) {
    if (auto const field = getOptionalField(a_parser, a_name)) {
        if (!field->empty()) {
            if (auto const value = DateTime::Translator().get_value(*field)) {
                a_member = *value;
            }
        }
    }
}

}  // namespace zqVeltrinAdapter::columns
