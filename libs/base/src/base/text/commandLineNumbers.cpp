/*
 * Reads counts and seconds from option texts with the strict readers of base::numbers, and
 * rethrows their NumberRefused as a std::invalid_argument that starts with the option's name. The
 * product check works on counts already read, and formatting goes the other way, from seconds to
 * text.
 */
#include "base/text/commandLineNumbers.h"

#include <charconv>
#include <sstream>
#include <stdexcept>

#include "base/text/NumberRefused.h"
#include "base/text/strictNumbers.h"

namespace base::commandLine {

namespace {

std::string format(double a_value) {
    std::ostringstream text;
    // With the default precision of 6, a limit of 1000000 would show as 1e+06.
    text.precision(15);
    text << a_value;
    return text.str();
}

}  // namespace

std::uint64_t readCount(std::string const& a_option, std::string const& a_text, std::uint64_t a_min,
                        std::uint64_t a_max) {
    try {
        return numbers::readWholeUnsigned(a_text, a_min, a_max);
    } catch (NumberRefused const& refusal) {
        throw std::invalid_argument(a_option + ": expected " + refusal.getExpected() + ", got '" + a_text + "'");
    }
}

double readSeconds(std::string const& a_option, std::string const& a_text, bool a_zeroAllowed, double a_max) {
    numbers::FractionRule rule;
    rule.min = 0.0;
    rule.max = a_max;
    rule.minExcluded = !a_zeroAllowed;
    rule.exponentAllowed = false;
    try {
        return numbers::readFraction(a_text, rule);
    } catch (NumberRefused const&) {
        throw std::invalid_argument(a_option + ": expected seconds " +
                                    (a_zeroAllowed ? "from 0 to " : "above 0, at most ") + format(a_max) + ", got '" +
                                    a_text + "'");
    }
}

std::string formatSeconds(double a_seconds) {
    // Fixed notation without a precision is the shortest that reads back
    // exactly; a double's widest such text is below 400 characters.
    char text[400];
    auto const result = std::to_chars(text, text + sizeof text, a_seconds, std::chars_format::fixed);
    return std::string(text, result.ptr);
}

void checkProduct(std::string const& a_firstOption, std::uint64_t a_first, std::string const& a_secondOption,
                  std::uint64_t a_second, std::uint64_t a_max, std::string const& a_what) {
    // Dividing keeps the test itself from overflowing, and its rounding down does not change the
    // result: with a_max 1000000 and a_second 20 the limit is 50000, so 100000 is refused and
    // 50000 passes. Zero is tested first because it cannot divide; its product is 0 and fits any
    // maximum.
    if (a_second != 0 && a_first > a_max / a_second) {
        std::ostringstream message;
        message << a_firstOption << " x " << a_secondOption << ": expected at most " << a_max << ' ' << a_what
                << ", got " << a_first << " x " << a_second;
        // The product is shown where it cannot wrap.
        if (a_first <= UINT32_MAX && a_second <= UINT32_MAX) {
            // Two factors of at most 32 bits give a product that fits in 64.
            message << " = " << a_first * a_second;
        }
        throw std::invalid_argument(message.str());
    }
}

}  // namespace base::commandLine
