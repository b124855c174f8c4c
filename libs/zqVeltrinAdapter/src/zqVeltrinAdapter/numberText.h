#pragma once

#include <cstdint>
#include <string>

#include <boost/optional/optional.hpp>

#include "base/time/dateTimeText.h"

namespace zqVeltrinAdapter {

// Blanks of the site files: space, tab, line feed, vertical tab, form feed,
// carriage return.
bool isBlank(char a_character);

// The longest leading decimal number of the text after leading blanks (sign,
// digits, fraction, exponent; no hexadecimal, infinity or NaN forms). None
// when the text does not begin with one.
// When a_end is given, it receives the position after the number.
boost::optional<double> readLeadingDecimal(std::string const& a_text, std::string::size_type* a_end = nullptr);

// True when the text from the position on holds blanks only.
bool isBlankFrom(std::string const& a_text, std::string::size_type a_position);

// An unsigned 32-bit count from the start of the text: blanks skipped, an
// optional sign, then digits. No digits give 0, more than 4294967295 gives
// 4294967295, a minus sign negates modulo 2^32.
std::uint32_t readLeadingCount(std::string const& a_text);

// Why readLeadingCount gives the text a count it does not plainly hold (no
// digits, a minus sign, more than 4294967295, text after the digits), naming
// the count; empty for a blank text and for blanks, an optional sign, digits
// and blanks that hold the count.
std::string describeIrregularCount(std::string const& a_text);

// The date-time texts read as they stand and why others are not (see
// base/dateTimeText.h).
using base::format::describeIrregularDateTime;
using base::format::isPlainDateTime;

// The first word: the text from the first non-blank up to the next blank.
// When a_end is given, it receives the position after the word.
std::string readFirstWord(std::string const& a_text, std::string::size_type* a_end = nullptr);

}  // namespace zqVeltrinAdapter
