#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include <boost/optional/optional.hpp>

#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "importer/LineParser.h"
#include "importer/LineValues.h"
#include "importer/readerSupport.h"

namespace importer {

// The whitespace-separated decimal values of a whole stream, in which line
// breaks carry no meaning. Faults raise LineParser::Exception naming the line
// the value stands on (the last line at the end of the input).
class TokenReader {
public:
    explicit TokenReader(std::istream& a_stream);

    // False when the input is exhausted or the next value is not an integer.
    bool tryReadInteger(std::int64_t& a_value);
    // As LineValues does: a number outside a_min to a_max, or a duration that
    // is negative or beyond the durations' range, raises naming its line.
    bool tryReadInteger(std::int64_t& a_value, std::int64_t a_min, std::int64_t a_max, std::string const& a_what);
    bool tryReadDuration(base::Duration& a_value, std::string const& a_what);
    std::int64_t readInteger(std::string const& a_message);
    unsigned readUnsigned(std::string const& a_message);
    int readInt(std::string const& a_message);
    // A negative value raises base::Duration::OverflowException naming the line.
    base::Duration readDuration(std::string const& a_message);
    base::PointInTime readPointInTime(std::string const& a_message);

    [[noreturn]] void throwException(std::string const& a_message) const;

    // What follows the values read so far: the text from the next character
    // that is not blank to the end of its line, with its line and the number
    // it follows without a blank ("1.5" read as 1 leaves ".5"); none at the
    // end of the input.
    boost::optional<UnreadText> unreadText();

    LineParser const& getParser() const { return m_parser; }

private:
    // Moves on to the next line holding a value; false at the end of the input.
    bool findValue(std::string const* a_message);

    LineParser m_parser;
    std::unique_ptr<LineValues> m_values;
};

}  // namespace importer
