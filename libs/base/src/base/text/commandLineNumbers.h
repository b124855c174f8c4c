#pragma once

#include <cstdint>
#include <string>

namespace base::commandLine {

// The numbers of every program's command line, read by the rule of every
// table (base/text/strictNumbers.h):
// - a count is one of its whole numbers without sign: one or more decimal
//   digits and nothing else, no blank, decimal point, exponent or hexadecimal
//   prefix; leading zeros count for nothing ("000100" is 100);
// - seconds are its fractions without sign or exponent: decimal digits with
//   at most one decimal point among them ("90", "0.5", ".5"), likewise with
//   nothing else, so that NaN, infinities and negative values are no seconds.
// A value outside the option's range is refused as well. Each refusal throws
// std::invalid_argument naming the option and the value as given, e.g.
// "--lots: expected a whole number from 1 to 100000, got '-1'".

// The largest time budget any program takes, in seconds (about 11.5 days):
// far below what the clocks' durations can hold.
constexpr double MAX_SECONDS = 1000000.0;

// A count from a_min to a_max.
std::uint64_t readCount(std::string const& a_option, std::string const& a_text, std::uint64_t a_min,
                        std::uint64_t a_max);

// Seconds from 0 (or, when 0 is not allowed, above 0) to a_max.
double readSeconds(std::string const& a_option, std::string const& a_text, bool a_zeroAllowed,
                   double a_max = MAX_SECONDS);

// The shortest text of the seconds that readSeconds reads back as exactly the
// value: digits with a decimal point only where a fraction is ("0.3",
// "0.0000001", "1000000"), never an exponent. For finite values from 0.
std::string formatSeconds(double a_seconds);

// Refuses counts whose product exceeds a_max, naming both options, their
// values and what the product counts: "--lots x --steps: expected at most
// 1000000 lot steps, got 100000 x 20 = 2000000".
void checkProduct(std::string const& a_firstOption, std::uint64_t a_first, std::string const& a_secondOption,
                  std::uint64_t a_second, std::uint64_t a_max, std::string const& a_what);

}  // namespace base::commandLine
