#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "base/Duration.h"
#include "base/PointInTime.h"
#include "importer/LineParser.h"

namespace importer {

// The whitespace-separated decimal values of one line. A value that is missing,
// not a number or out of range raises the parser's exception, which names the
// line the parser handed out last.
class LineValues {
public:
    LineValues(LineParser const& a_parser, std::string const& a_line);

    // False, leaving the value unchanged, when no integer can be read; later
    // reads then fail as well.
    bool tryReadInteger(std::int64_t& a_value);
    // The message is used when no value can be read.
    std::int64_t readInteger(std::string const& a_message);
    unsigned readUnsigned(std::string const& a_message);
    int readInt(std::string const& a_message);
    // A negative value raises base::Duration::OverflowException naming the line.
    base::Duration readDuration(std::string const& a_message);
    base::PointInTime readPointInTime(std::string const& a_message);

    // Skips that many non-blank characters; false when the line holds fewer.
    bool skipCharacters(unsigned a_nmbCharacters);
    // True when only whitespace is left.
    bool atEnd();
    // The rest of the line after leading whitespace.
    std::string rest();
    // Raises "Unexpected text after <what>: '<rest>'" unless only whitespace is left.
    void expectEnd(std::string const& a_what);

    LineParser const& getParser() const { return m_parser; }

private:
    LineParser const& m_parser;
    std::istringstream m_stream;
};

}  // namespace importer
