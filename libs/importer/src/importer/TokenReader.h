#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "base/Duration.h"
#include "base/PointInTime.h"
#include "importer/LineParser.h"
#include "importer/LineValues.h"

namespace importer {

// The whitespace-separated decimal values of a whole stream, in which line
// breaks carry no meaning. Faults raise LineParser::Exception naming the line
// the value stands on (the last line at the end of the input).
class TokenReader {
public:
    explicit TokenReader(std::istream& a_stream);

    // False when the input is exhausted or the next value is not an integer.
    bool tryReadInteger(std::int64_t& a_value);
    std::int64_t readInteger(std::string const& a_message);
    unsigned readUnsigned(std::string const& a_message);
    int readInt(std::string const& a_message);
    // A negative value raises base::Duration::OverflowException naming the line.
    base::Duration readDuration(std::string const& a_message);
    base::PointInTime readPointInTime(std::string const& a_message);

    [[noreturn]] void throwException(std::string const& a_message) const;

    LineParser const& getParser() const { return m_parser; }

private:
    // Moves on to the next line holding a value; false at the end of the input.
    bool findValue(std::string const* a_message);

    LineParser m_parser;
    std::unique_ptr<LineValues> m_values;
};

}  // namespace importer
