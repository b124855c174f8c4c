#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/text/NumberRefused.h"

namespace base::numbers {

// The numbers of every table and command line, read by one rule. The whole
// text is the number: nothing stands before or after it (no blank, no '+').
// - A whole number is one or more decimal digits, after a '-' only where the
//   range holds negative numbers; leading zeros count for nothing ("007" is 7).
//   No decimal point, exponent or hexadecimal prefix.
// - A fraction is decimal digits with at most one decimal point among them
//   ("2", "2.5", ".5", "5."), after a '-' only where the range holds negative
//   numbers, optionally followed by an exponent ("1e-1" is 0.1): 'e' or 'E',
//   an optional sign and digits. No infinity, NaN or hexadecimal forms.
// A number outside the range is refused as well. Each refusal throws
// base::NumberRefused, "expected a whole number from 0 to 100, got '0x10'";
// its at() puts the file, line and field in front.

// A whole number from a_min to a_max.
std::int64_t readWhole(std::string_view a_text, std::int64_t a_min, std::int64_t a_max);
// The same for ranges beyond the signed numbers.
std::uint64_t readWholeUnsigned(std::string_view a_text, std::uint64_t a_min, std::uint64_t a_max);

// A whole number of type Integer, from a_min to a_max (its whole range by default).
template <typename Integer>
Integer read(std::string_view a_text, Integer a_min = std::numeric_limits<Integer>::min(),
             Integer a_max = std::numeric_limits<Integer>::max()) {
    static_assert(std::is_integral<Integer>::value && !std::is_same<Integer, bool>::value, "a whole number type");
    if constexpr (std::is_unsigned<Integer>::value) {
        return static_cast<Integer>(readWholeUnsigned(a_text, a_min, a_max));
    } else {
        return static_cast<Integer>(readWhole(a_text, a_min, a_max));
    }
}

// The range and form of a fraction.
struct FractionRule {
    double min = std::numeric_limits<double>::lowest();
    double max = std::numeric_limits<double>::max();
    // Above a_min rather than from it.
    bool minExcluded = false;
    // Whether an exponent may follow the digits.
    bool exponentAllowed = true;
};

// A fraction by the rule; "expected a number from 0 to 1, got '2'", "expected
// a number above 0, at most 1000000, got '0'".
double readFraction(std::string_view a_text, FractionRule const& a_rule);
// A fraction from a_min to a_max.
double readFraction(std::string_view a_text, double a_min, double a_max);

// "a whole number from <min> to <max>", as refusals name the range.
std::string describeWhole(std::int64_t a_min, std::int64_t a_max);
std::string describeWholeUnsigned(std::uint64_t a_min, std::uint64_t a_max);
// "a number from <min> to <max>" or "a number above <min>, at most <max>".
std::string describeFraction(FractionRule const& a_rule);

// A decimal text that readFraction reads back as the value: plain digits
// while they are short ("1000000", "0.1"), else the shortest form with an
// exponent ("1e+300").
std::string format(double a_value);

// The place of a field of a table, for NumberRefused::at: "<file>, line
// <line>, field "<field>"".
std::string fieldPlace(std::string const& a_file, std::uint64_t a_line, std::string const& a_field);

}  // namespace base::numbers
