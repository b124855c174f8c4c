#pragma once

#include <cstdint>
#include <string>

#include <boost/optional/optional.hpp>

namespace zqVeltrinAdapter {

// Blanks of the site files: space, tab, line feed, vertical tab, form feed,
// carriage return.
bool isBlank(char a_character);

// The longest leading decimal number of the text after leading blanks (sign,
// digits, fraction, exponent; no hexadecimal, infinity or NaN forms). None
// when the text does not begin with one.
boost::optional<double> readLeadingDecimal(std::string const& a_text);

// An unsigned 32-bit count from the start of the text: blanks skipped, an
// optional sign, then digits. No digits give 0, more than 4294967295 gives
// 4294967295, a minus sign negates modulo 2^32.
std::uint32_t readLeadingCount(std::string const& a_text);

// The first word: the text from the first non-blank up to the next blank.
std::string readFirstWord(std::string const& a_text);

}  // namespace zqVeltrinAdapter
