#pragma once

#include <istream>
#include <limits>
#include <string>
#include <type_traits>

#include <boost/optional/optional.hpp>

#include "base/text/NumberRefused.h"
#include "base/text/strictNumbers.h"
#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "importer/LineParser.h"
#include "importer/readerSupport.h"

namespace importer {

// The white-space-separated tokens of a whole stream, for formats in which line
// breaks carry no meaning and words and real numbers stand between the whole
// numbers. A token is taken only when it is entirely the value asked for ("1.5"
// is no whole number, "-1" no unsigned one). Faults raise LineParser::Exception
// naming the line of the token, or the last line at the end of the input.
class TokenScanner {
public:
    explicit TokenScanner(std::istream& a_stream);

    // The next token as a T (a number, base::Duration, base::PointInTime or
    // std::string); otherwise raises "Failed to read from stream. Expected <what>,
    // found <token>." A negative duration raises base::Duration::OverflowException
    // naming the line and what was expected.
    template <typename T>
    T read(char const* a_what) {
        if constexpr (std::is_same<T, base::Duration>::value) {
            base::Duration::Rep seconds = 0;
            if (!nextToken() || !convert(seconds)) {
                raiseReadFailure(a_what);
            }
            if (seconds < 0) {
                raiseNegativeDuration(seconds, a_what);
            }
            return base::Duration(seconds);
        } else {
            T value{};
            if (!nextToken() || !convert(value)) {
                raiseReadFailure(a_what);
            }
            return value;
        }
    }

    // Raises LineParser::Exception for the line of the last token.
    [[noreturn]] void throwException(std::string const& a_message) const { m_parser.throwException(a_message); }

    // The text from the next token to the end of its line, with its line; none
    // at the end of the input.
    boost::optional<UnreadText> unreadText();

    // The 1-based number of the line of the last token.
    unsigned getLineNumber() const { return m_lineNumber; }

private:
    bool nextToken();
    [[noreturn]] void raiseReadFailure(char const* a_what) const;
    [[noreturn]] void raiseNegativeDuration(base::Duration::Rep a_seconds, char const* a_what) const;

    bool convert(std::string& a_value) const {
        a_value = m_token;
        return true;
    }
    bool convert(base::PointInTime& a_value) const {
        base::PointInTime::Rep seconds = 0;
        if (!convert(seconds)) {
            return false;
        }
        a_value = base::PointInTime(seconds);
        return true;
    }
    // By the strict rule of every number (base::numbers), within the type's range.
    template <typename Number>
    bool convert(Number& a_value) const {
        static_assert(std::is_arithmetic<Number>::value, "TokenScanner reads numbers, times and words");
        try {
            if constexpr (std::is_floating_point<Number>::value) {
                a_value = static_cast<Number>(base::numbers::readFraction(
                    m_token, std::numeric_limits<Number>::lowest(), std::numeric_limits<Number>::max()));
            } else {
                a_value = base::numbers::read<Number>(m_token);
            }
            return true;
        } catch (base::NumberRefused const&) {
            return false;
        }
    }

    LineParser m_parser;
    std::string m_line;
    std::string::size_type m_position = 0;
    std::string m_token;
    unsigned m_lineNumber = 0;
    bool m_atEnd = false;
};

}  // namespace importer
