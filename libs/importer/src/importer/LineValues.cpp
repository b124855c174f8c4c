/*
 * Reads numbers from one line of text and refuses those that do not fit their type. Each numeric
 * read goes through scan, which calls scanInteger and keeps the position, the bounds of the last
 * value and the failure flag. The typed readers then narrow the 64-bit result and raise errors
 * through the parser. Since the parser names the line it handed out last, a line's values must be
 * read before the next line is taken.
 */
#include "importer/LineValues.h"

#include <cctype>
#include <limits>
#include <utility>

#include "base/core/stringtools.h"
#include "importer/readerSupport.h"

namespace importer {

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed. The
// test does not depend on the locale.
bool isBlank(char a_character) {
    return a_character == ' ' || (a_character >= '\t' && a_character <= '\r');
}

std::string::size_type skipBlanks(std::string const& a_text, std::string::size_type a_position) {
    while (a_position < a_text.size() && isBlank(a_text[a_position])) {
        ++a_position;
    }
    return a_position;
}

template <typename T>
[[noreturn]] void raiseOutOfRange(LineParser const& a_parser, std::string const& a_value) {
    // The limits are widened to 64 bits, so narrow types print as numbers too; for a 32-bit
    // unsigned the text ends in "0 to 4294967295".
    a_parser.throwException(base::stringtools::concat("Value ", a_value, " is out of range ",
                                                      std::int64_t{std::numeric_limits<T>::min()}, " to ",
                                                      std::uint64_t{std::numeric_limits<T>::max()}));
}

template <typename T>
T checkedCast(LineParser const& a_parser, std::int64_t a_value) {
    // The upper limit is compared as unsigned, which is exact only for positive values, hence the
    // test for a_value > 0 in front of it.
    if (a_value < std::int64_t{std::numeric_limits<T>::min()} ||
        (a_value > 0 && static_cast<std::uint64_t>(a_value) > std::uint64_t{std::numeric_limits<T>::max()})) {
        raiseOutOfRange<T>(a_parser, std::to_string(a_value));
    }
    return static_cast<T>(a_value);
}

}  // namespace

// The position and a_digits change for Read and TooLarge, a_value for Read alone. The text in
// a_digits includes the sign but not the blanks before it.
IntegerScan scanInteger(std::string const& a_text, std::string::size_type& a_position, std::int64_t& a_value,
                        std::string* a_digits) {
    std::string::size_type const begin = skipBlanks(a_text, a_position);
    std::string::size_type end = begin;
    bool const negative = end < a_text.size() && a_text[end] == '-';
    if (end < a_text.size() && (a_text[end] == '-' || a_text[end] == '+')) {
        ++end;
    }
    std::string::size_type const firstDigit = end;
    // Accumulated as a negative number, whose range is the larger.
    std::int64_t value = 0;
    bool tooLarge = false;
    for (; end < a_text.size() && a_text[end] >= '0' && a_text[end] <= '9'; ++end) {
        int const digit = a_text[end] - '0';
        // Tests for overflow before multiplying. At -922337203685477580 a digit 8 still fits and
        // gives the minimum, while a digit 9 makes the limit -922337203685477579 and is refused.
        // The flag stays set even if a later digit would fit again, and the loop goes on so that
        // the whole number is taken.
        if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10) {
            tooLarge = true;
        } else {
            value = value * 10 - digit;
        }
    }
    // A sign without digits counts as no number, and the position stays in front of the blanks and
    // the sign.
    if (end == firstDigit) {
        return IntegerScan::None;
    }
    if (!negative) {
        // The minimum has no positive counterpart in 64 bits: 9223372036854775808 is too large,
        // but fits with a minus sign.
        if (value == std::numeric_limits<std::int64_t>::min()) {
            tooLarge = true;
        } else {
            value = -value;
        }
    }
    a_position = end;
    if (a_digits != nullptr) {
        a_digits->assign(a_text, begin, end - begin);
    }
    if (tooLarge) {
        return IntegerScan::TooLarge;
    }
    a_value = value;
    return IntegerScan::Read;
}

// The parser is kept by reference and must outlive this object; the line is owned.
LineValues::LineValues(LineParser const& a_parser, std::string a_line)
    : m_parser(a_parser), m_line(std::move(a_line)) {}

IntegerScan LineValues::scan(std::int64_t& a_value, std::string& a_digits) {
    // After one failed read the object stays failed, so a later read cannot pick up values from
    // the wrong place.
    if (m_failed) {
        return IntegerScan::None;
    }
    std::string::size_type const begin = skipBlanks(m_line, m_position);
    IntegerScan const scan = scanInteger(m_line, m_position, a_value, &a_digits);
    // On None the bounds of the previous value are kept. After reading 1 from "1.5" and failing at
    // ".5", valueBeforeRest can still return "1".
    if (scan == IntegerScan::None) {
        m_failed = true;
    } else {
        m_valueBegin = begin;
        m_valueEnd = m_position;
    }
    return scan;
}

bool LineValues::tryReadInteger(std::int64_t& a_value) {
    std::string digits;
    switch (scan(a_value, digits)) {
        case IntegerScan::Read:
            return true;
        case IntegerScan::TooLarge:
            // This call does not return, so control never falls into the next case.
            raiseOutOfRange<std::int64_t>(m_parser, shownToken(digits));
        case IntegerScan::None:
            break;
    }
    return false;
}

bool LineValues::tryReadInteger(std::int64_t& a_value, std::int64_t a_min, std::int64_t a_max,
                                std::string const& a_what) {
    std::int64_t value = 0;
    std::string digits;
    IntegerScan const result = scan(value, digits);
    if (result == IntegerScan::None) {
        return false;
    }
    if (result == IntegerScan::TooLarge || value < a_min || value > a_max) {
        m_parser.throwException(base::stringtools::concat(
            a_what, ' ', result == IntegerScan::TooLarge ? shownToken(digits) : std::to_string(value),
            " is out of range ", a_min, " to ", a_max));
    }
    a_value = value;
    return true;
}

bool LineValues::tryReadDuration(base::Duration& a_value, std::string const& a_what) {
    std::int64_t value = 0;
    std::string digits;
    IntegerScan const result = scan(value, digits);
    if (result == IntegerScan::None) {
        return false;
    }
    // Only a number that was read can be judged by its sign, since value is still 0 after
    // TooLarge. A negative number beyond 64 bits therefore gets the range message below.
    if (result == IntegerScan::Read && value < 0) {
        raiseNegativeDuration(value, m_parser.getLineNumber(), "a " + a_what);
    }
    if (result == IntegerScan::TooLarge || value > base::Duration::INFINITE_SECONDS) {
        std::string what = a_what;
        // Capitalizes the start of the message, so a_what must not be empty. The cast is needed
        // because toupper is undefined for negative char values.
        what.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(what.front())));
        m_parser.throwException(base::stringtools::concat(
            what, ' ', result == IntegerScan::TooLarge ? shownToken(digits) : std::to_string(value),
            " is out of range 0 to ", base::Duration::INFINITE_SECONDS));
    }
    a_value = base::Duration(static_cast<base::Duration::Rep>(value));
    return true;
}

// Range only chooses the limits shown for numbers beyond 64 bits; callers narrow the result
// themselves. For a 32-bit unsigned, 99999999999999999999 is refused here, while 5000000000 is
// returned and then refused by checkedCast with the same wording.
template <typename Range>
std::int64_t LineValues::read(std::string const& a_message) {
    std::int64_t value = 0;
    std::string digits;
    switch (scan(value, digits)) {
        case IntegerScan::Read:
            return value;
        case IntegerScan::TooLarge:
            raiseOutOfRange<Range>(m_parser, shownToken(digits));
        case IntegerScan::None:
            break;
    }
    m_parser.throwException(a_message);
}

std::int64_t LineValues::readInteger(std::string const& a_message) { return read<std::int64_t>(a_message); }

unsigned LineValues::readUnsigned(std::string const& a_message) {
    return checkedCast<unsigned>(m_parser, read<unsigned>(a_message));
}

int LineValues::readInt(std::string const& a_message) { return checkedCast<int>(m_parser, read<int>(a_message)); }

base::Duration LineValues::readDuration(std::string const& a_message) {
    std::int64_t const value = read<base::Duration::Rep>(a_message);
    // Tested before the cast, so that a negative number raises the duration's own exception and
    // not a range message.
    if (value < 0) {
        raiseNegativeDuration(value, m_parser.getLineNumber(), "a duration");
    }
    return base::Duration(checkedCast<base::Duration::Rep>(m_parser, value));
}

base::PointInTime LineValues::readPointInTime(std::string const& a_message) {
    return base::PointInTime(checkedCast<base::PointInTime::Rep>(m_parser, read<base::PointInTime::Rep>(a_message)));
}

bool LineValues::skipCharacters(unsigned a_nmbCharacters) {
    for (unsigned count = 0; count < a_nmbCharacters; ++count) {
        // Blanks are passed over without being counted: skipping three in "x 12 7" takes x, 1 and
        // 2, and the next value read is 7.
        m_position = skipBlanks(m_line, m_position);
        if (m_failed || m_position == m_line.size()) {
            // A line that is too short also makes later reads fail, as a missing value does.
            m_failed = true;
            return false;
        }
        ++m_position;
    }
    return true;
}

bool LineValues::atEnd() { return skipBlanks(m_line, m_position) == m_line.size(); }

// The position never passes the end of the line, so substr is valid and gives an empty text when
// only blanks are left.
std::string LineValues::rest() { return m_line.substr(skipBlanks(m_line, m_position)); }

std::string LineValues::valueBeforeRest() {
    // Before the first value the end is npos and matches no position. Skipping characters after a
    // value moves the position away from its end, which also gives an empty text.
    if (m_valueEnd != m_position || m_position == m_line.size() || isBlank(m_line[m_position])) {
        return std::string();
    }
    return m_line.substr(m_valueBegin, m_valueEnd - m_valueBegin);
}

// Looks only at the position, not at the failure flag: after a failed read it raises if the unread
// text is still there.
void LineValues::expectEnd(std::string const& a_what) {
    if (!atEnd()) {
        m_parser.throwException("Unexpected text after " + a_what + ": '" + shownToken(rest()) + "'");
    }
}

}  // namespace importer
