/*
 * Reads numbers from text strictly and writes ranges and values for the messages. Whole numbers go
 * through readDigits, which checks the limit while it accumulates; fractions are first matched
 * against the permitted form and then converted by std::from_chars. A refusal throws NumberRefused
 * with the range worded by the matching describe function, and format supplies the bounds of
 * fractions. The functions keep no state between calls.
 */
#include "base/text/strictNumbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace base::numbers {

namespace {

bool isDigit(char a_character) { return a_character >= '0' && a_character <= '9'; }

// The magnitude of the digits, if they are one or more decimal digits that
// stay within a_max.
bool readDigits(std::string_view a_digits, std::uint64_t a_max, std::uint64_t& a_value) {
    if (a_digits.empty()) {
        return false;
    }
    std::uint64_t value = 0;
    for (char const character : a_digits) {
        if (!isDigit(character)) {
            return false;
        }
        auto const digit = static_cast<std::uint64_t>(character - '0');
        // Tests value * 10 + digit <= a_max without computing it, so nothing overflows. With a_max
        // 255 and "256", value is 25 and (255 - 6) / 10 is 24, so the 6 is refused; for "255" the
        // bound is 25 and the last 5 fits. The first test keeps a_max - digit from wrapping when
        // a_max is below 9.
        if (digit > a_max || value > (a_max - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    // Written on success alone; a refused text leaves the caller's variable as it was.
    a_value = value;
    return true;
}

// Skips the digits from a_position on; true when there was one at least.
bool skipDigits(std::string_view a_text, std::size_t& a_position) {
    // Leaves a_position at the first character that is no digit, where isFractionForm goes on.
    std::size_t const begin = a_position;
    while (a_position < a_text.size() && isDigit(a_text[a_position])) {
        ++a_position;
    }
    return a_position > begin;
}

// True when the text has the form of a fraction (see the header), the
// minus sign only where it is allowed.
bool isFractionForm(std::string_view a_text, bool a_minusAllowed, bool a_exponentAllowed) {
    std::size_t position = 0;
    if (a_minusAllowed && position < a_text.size() && a_text[position] == '-') {
        ++position;
    }
    bool digits = skipDigits(a_text, position);
    if (position < a_text.size() && a_text[position] == '.') {
        ++position;
        // skipDigits stands first so that it runs even when digits came before the point; the
        // other order would leave the 5 of "2.5" unread.
        digits = skipDigits(a_text, position) || digits;
    }
    if (!digits) {
        return false;
    }
    if (a_exponentAllowed && position < a_text.size() && (a_text[position] == 'e' || a_text[position] == 'E')) {
        ++position;
        if (position < a_text.size() && (a_text[position] == '+' || a_text[position] == '-')) {
            ++position;
        }
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (!skipDigits(a_text, position)) {
            return false;
        }
    }
    return position == a_text.size();
}

}  // namespace

std::int64_t readWhole(std::string_view a_text, std::int64_t a_min, std::int64_t a_max) {
    // Builds the message when called, so a number that is accepted costs no string work.
    auto const refuse = [&]() { return NumberRefused(describeWhole(a_min, a_max), a_text); };
    // Where the range has no negative numbers the '-' stays in the digits, and readDigits refuses
    // it.
    bool const negative = a_min < 0 && !a_text.empty() && a_text.front() == '-';
    std::string_view const digits = negative ? a_text.substr(1) : a_text;
    // The magnitude of the lowest 64-bit number is one above the highest.
    std::uint64_t const limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    if (!readDigits(digits, limit, magnitude)) {
        throw refuse();
    }
    // The magnitude 9223372036854775808 has no positive std::int64_t, so the lowest number is
    // named directly instead of negated.
    std::int64_t const value =
        negative ? (magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(magnitude))
                 : std::int64_t(magnitude);
    // readDigits has checked the 64-bit limit, not yet the caller's range.
    if (value < a_min || value > a_max) {
        throw refuse();
    }
    return value;
}

std::uint64_t readWholeUnsigned(std::string_view a_text, std::uint64_t a_min, std::uint64_t a_max) {
    std::uint64_t value = 0;
    // a_max is enforced while the digits are read, which leaves a_min to check here.
    if (!readDigits(a_text, a_max, value) || value < a_min) {
        throw NumberRefused(describeWholeUnsigned(a_min, a_max), a_text);
    }
    return value;
}

double readFraction(std::string_view a_text, FractionRule const& a_rule) {
    auto const refuse = [&]() { return NumberRefused(describeFraction(a_rule), a_text); };
    // Must come before the conversion, since std::from_chars also accepts "inf" and "nan". A
    // minimum of 0 rules out the minus sign, even in "-0".
    if (!isFractionForm(a_text, a_rule.min < 0.0, a_rule.exponentAllowed)) {
        throw refuse();
    }
    double value = 0.0;
    char const* const end = a_text.data() + a_text.size();
    auto const result = std::from_chars(a_text.data(), end, value,
                                        a_rule.exponentAllowed ? std::chars_format::general : std::chars_format::fixed);
    // Out of range are the numbers beyond every double and those too close
    // to 0 for one.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || value > a_rule.max ||
        value < a_rule.min || (a_rule.minExcluded && !(value > a_rule.min))) {
        // One refusal serves a failed conversion and a value outside the range; with min 0
        // excluded, "0" ends here too.
        throw refuse();
    }
    return value;
}

double readFraction(std::string_view a_text, double a_min, double a_max) {
    // The defaults stay in force: the minimum is included and an exponent may follow.
    FractionRule rule;
    rule.min = a_min;
    rule.max = a_max;
    return readFraction(a_text, rule);
}

std::string describeWhole(std::int64_t a_min, std::int64_t a_max) {
    return "a whole number from " + std::to_string(a_min) + " to " + std::to_string(a_max);
}

std::string describeWholeUnsigned(std::uint64_t a_min, std::uint64_t a_max) {
    return "a whole number from " + std::to_string(a_min) + " to " + std::to_string(a_max);
}

std::string describeFraction(FractionRule const& a_rule) {
    if (a_rule.minExcluded) {
        return "a number above " + format(a_rule.min) + ", at most " + format(a_rule.max);
    }
    return "a number from " + format(a_rule.min) + " to " + format(a_rule.max);
}

std::string format(double a_value) {
    // Plain digits while they are short ("1000000", "0.001"), else the
    // shortest form with an exponent ("1e+300").
    char text[400];
    auto const fixed = std::to_chars(text, text + sizeof text, a_value, std::chars_format::fixed);
    // 1000000 takes 7 characters and stays plain; 1e300 would take 301 and goes on to the exponent
    // form.
    if (fixed.ec == std::errc() && fixed.ptr - text <= 21) {
        return std::string(text, fixed.ptr);
    }
    // Without a precision, std::to_chars writes the fewest digits that read back as the same
    // double.
    auto const shortest = std::to_chars(text, text + sizeof text, a_value);
    return std::string(text, shortest.ptr);
}

std::string fieldPlace(std::string const& a_file, std::uint64_t a_line, std::string const& a_field) {
    return a_file + ", line " + std::to_string(a_line) + ", field \"" + a_field + "\"";
}

}  // namespace base::numbers
