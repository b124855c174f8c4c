/*
 * Reads numbers and words from the start of a text, skipping leading blanks and stopping at the
 * first character that does not fit. The readers never raise: a decimal without digits gives none,
 * a count without digits gives 0. describeIrregularCount follows the same steps as
 * readLeadingCount to say where the result differs from the text, so the two must change together.
 */
#include "zqVeltrinAdapter/numberText.h"

#include <cctype>
#include <cstdlib>
#include <limits>
#include <string>

namespace zqVeltrinAdapter {

namespace {

bool isDigit(char a_character) { return a_character >= '0' && a_character <= '9'; }

// Gives the size of the text when it is blank throughout.
std::string::size_type skipBlanks(std::string const& a_text) {
    std::string::size_type position = 0;
    while (position < a_text.size() && isBlank(a_text[position])) {
        ++position;
    }
    return position;
}

// Returns the position it was given when no digit stands there, which callers use to tell that
// digits are missing.
std::string::size_type skipDigits(std::string const& a_text, std::string::size_type a_position) {
    while (a_position < a_text.size() && isDigit(a_text[a_position])) {
        ++a_position;
    }
    return a_position;
}

}  // namespace

bool isBlank(char a_character) {
    return a_character == ' ' || a_character == '\t' || a_character == '\n' || a_character == '\v' ||
           a_character == '\f' || a_character == '\r';
}

// True for a position at or past the end, so an empty text counts as blank.
bool isBlankFrom(std::string const& a_text, std::string::size_type a_position) {
    for (; a_position < a_text.size(); ++a_position) {
        if (!isBlank(a_text[a_position])) {
            return false;
        }
    }
    return true;
}

// The extent of the number is found by hand because strtod alone would also take "inf", "nan" and
// hexadecimal; "0x10" reads as 0 here and ends before the x. When there is no number, a_end is
// left untouched.
boost::optional<double> readLeadingDecimal(std::string const& a_text, std::string::size_type* a_end) {
    std::string::size_type const begin = skipBlanks(a_text);
    std::string::size_type end = begin;
    if (end < a_text.size() && (a_text[end] == '+' || a_text[end] == '-')) {
        ++end;
    }
    std::string::size_type const integerBegin = end;
    end = skipDigits(a_text, end);
    bool hasDigits = end > integerBegin;
    if (end < a_text.size() && a_text[end] == '.') {
        std::string::size_type const fractionEnd = skipDigits(a_text, end + 1);
        // Digits on either side of the point are enough.
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!hasDigits) {
        return boost::none;
    }
    if (end < a_text.size() && (a_text[end] == 'e' || a_text[end] == 'E')) {
        std::string::size_type exponent = end + 1;
        if (exponent < a_text.size() && (a_text[exponent] == '+' || a_text[exponent] == '-')) {
            ++exponent;
        }
        std::string::size_type const exponentEnd = skipDigits(a_text, exponent);
        // An exponent counts only with digits of its own: "5e" and "5e+" read as 5 and end before
        // the e.
        if (exponentEnd > exponent) {
            end = exponentEnd;
        }
    }
    if (a_end != nullptr) {
        *a_end = end;
    }
    std::string const number = a_text.substr(begin, end - begin);
    return std::strtod(number.c_str(), nullptr);
}

std::uint32_t readLeadingCount(std::string const& a_text) {
    constexpr std::uint64_t maximum = std::numeric_limits<std::uint32_t>::max();
    std::string::size_type position = skipBlanks(a_text);
    bool negative = false;
    if (position < a_text.size() && (a_text[position] == '+' || a_text[position] == '-')) {
        negative = a_text[position] == '-';
        ++position;
    }
    std::uint64_t magnitude = 0;
    for (; position < a_text.size() && isDigit(a_text[position]); ++position) {
        magnitude = magnitude * 10 + static_cast<unsigned>(a_text[position] - '0');
        // Checked after each digit, so the magnitude is at most 4294967295 before it is multiplied
        // and cannot overflow 64 bits. The sign is disregarded here: "-5000000000" also gives
        // 4294967295.
        if (magnitude > maximum) {
            return static_cast<std::uint32_t>(maximum);
        }
    }
    std::uint32_t const count = static_cast<std::uint32_t>(magnitude);
    // A negative count wraps modulo 2^32, so "-1" becomes 4294967295 and "-0" stays 0.
    return negative ? static_cast<std::uint32_t>(0u - count) : count;
}

// The first irregularity found is the one told: "-5 x" is reported as negative, not for its
// trailing text.
std::string describeIrregularCount(std::string const& a_text) {
    std::string::size_type position = skipBlanks(a_text);
    if (position == a_text.size()) {
        return std::string();
    }
    bool const negative = a_text[position] == '-';
    if (a_text[position] == '+' || negative) {
        ++position;
    }
    std::string::size_type const digits = position;
    position = skipDigits(a_text, position);
    if (position == digits) {
        return "Count without digits read as 0";
    }
    // Leading zeros are skipped, since the number of digits is about to stand for the size:
    // "00000000005" has one significant digit.
    std::string::size_type first = digits;
    while (first < position && a_text[first] == '0') {
        ++first;
    }
    std::string::size_type const significant = position - first;
    // Between two texts of ten digits, the order of characters is the order of the numbers.
    // 4294967295 itself passes as regular.
    if (significant > 10 || (significant == 10 && a_text.compare(first, 10, "4294967295") > 0)) {
        return "Count beyond 4294967295 read as 4294967295";
    }
    std::uint32_t const count = readLeadingCount(a_text);
    if (negative && count != 0) {
        return "Negative count read as " + std::to_string(count);
    }
    if (!isBlankFrom(a_text, position)) {
        return "Text after the count ignored, read as " + std::to_string(count);
    }
    return std::string();
}

std::string readFirstWord(std::string const& a_text, std::string::size_type* a_end) {
    // For a blank text both begin and end are its size, so the word is empty and a_end points past
    // the blanks.
    std::string::size_type const begin = skipBlanks(a_text);
    std::string::size_type end = begin;
    while (end < a_text.size() && !isBlank(a_text[end])) {
        ++end;
    }
    if (a_end != nullptr) {
        *a_end = end;
    }
    return a_text.substr(begin, end - begin);
}

}  // namespace zqVeltrinAdapter
