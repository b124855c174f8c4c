#pragma once

#include <cstdint>
#include <string>

#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "importer/LineParser.h"

namespace importer {

// What reading a whole number from a text found.
enum class IntegerScan {
    Read,      // a number, stored
    None,      // no number stands here: nothing is taken, the position stays
    TooLarge,  // digits beyond the range of 64-bit numbers: they are taken
};

// Reads the decimal number (an optional sign, then digits) that stands at
// a_position after blanks, as a stream reads a std::int64_t, and moves
// a_position after it. a_digits receives the number's text as written.
IntegerScan scanInteger(std::string const& a_text, std::string::size_type& a_position, std::int64_t& a_value,
                        std::string* a_digits = nullptr);

// The whitespace-separated decimal values of one line. A value that is missing,
// not a number or out of range raises the parser's exception, which names the
// line the parser handed out last. A number beyond the range of its type is
// always refused ("Value <text> is out of range <min> to <max>"), also where a
// reader only tries to read one.
class LineValues {
public:
    LineValues(LineParser const& a_parser, std::string a_line);

    // False, leaving the value unchanged, when no integer can be read; later
    // reads then fail as well.
    bool tryReadInteger(std::int64_t& a_value);
    // The same for a value that must lie within a_min to a_max: any other number
    // raises "<what> <number> is out of range <min> to <max>".
    bool tryReadInteger(std::int64_t& a_value, std::int64_t a_min, std::int64_t a_max, std::string const& a_what);
    // The same for a duration of a_what ("processing time"): a negative one
    // raises base::Duration::OverflowException naming the line and a_what, one
    // beyond 2147483647 (infinite) "<What> <number> is out of range 0 to 2147483647".
    bool tryReadDuration(base::Duration& a_value, std::string const& a_what);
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
    // The text of the value read last when the rest of the line follows it
    // without a blank between them, as ".5" follows the 1 read from "1.5";
    // empty otherwise.
    std::string valueBeforeRest();
    // Raises "Unexpected text after <what>: '<rest>'" unless only whitespace is left.
    void expectEnd(std::string const& a_what);

    LineParser const& getParser() const { return m_parser; }

private:
    // The next integer; the message when there is none, and a refusal naming
    // the range of Range when its digits exceed every 64-bit number.
    template <typename Range>
    std::int64_t read(std::string const& a_message);

    // The next integer, or none; its text when it exceeds every 64-bit number.
    IntegerScan scan(std::int64_t& a_value, std::string& a_digits);

    LineParser const& m_parser;
    std::string m_line;
    std::string::size_type m_position = 0;
    // Where the value read last begins and ends.
    std::string::size_type m_valueBegin = 0;
    std::string::size_type m_valueEnd = std::string::npos;
    bool m_failed = false;
};

}  // namespace importer
