#include "base/text/commandLineNumbers.h"

#include <charconv>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "base/core/stringtools.h"

namespace base::commandLine {

namespace {

bool isDigit(char a_character) { return a_character >= '0' && a_character <= '9'; }

std::string format(double a_value) {
    std::ostringstream text;
    text.precision(15);
    text << a_value;
    return text.str();
}

}  // namespace

std::uint64_t readCount(std::string const& a_option, std::string const& a_text, std::uint64_t a_min,
                        std::uint64_t a_max) {
    auto const refuse = [&]() {
        return std::invalid_argument(a_option + ": expected a whole number from " + std::to_string(a_min) + " to " +
                                     std::to_string(a_max) + ", got '" + a_text + "'");
    };
    std::optional<std::uint64_t> const value = stringtools::readDecimal(a_text, a_max);
    if (!value || *value < a_min) {
        throw refuse();
    }
    return *value;
}

double readSeconds(std::string const& a_option, std::string const& a_text, bool a_zeroAllowed, double a_max) {
    auto const refuse = [&]() {
        return std::invalid_argument(a_option + ": expected seconds " +
                                     (a_zeroAllowed ? "from 0 to " : "above 0, at most ") + format(a_max) +
                                     ", got '" + a_text + "'");
    };
    std::size_t nmbDigits = 0;
    std::size_t nmbPoints = 0;
    for (char const character : a_text) {
        if (isDigit(character)) {
            ++nmbDigits;
        } else if (character == '.') {
            ++nmbPoints;
        } else {
            throw refuse();
        }
    }
    if (nmbDigits == 0 || nmbPoints > 1) {
        throw refuse();
    }
    double value = 0.0;
    auto const [end, error] = std::from_chars(a_text.data(), a_text.data() + a_text.size(), value,
                                              std::chars_format::fixed);
    if (error != std::errc() || end != a_text.data() + a_text.size() || value > a_max ||
        (!a_zeroAllowed && !(value > 0.0))) {
        throw refuse();
    }
    return value;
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
    if (a_second != 0 && a_first > a_max / a_second) {
        std::ostringstream message;
        message << a_firstOption << " x " << a_secondOption << ": expected at most " << a_max << ' ' << a_what
                << ", got " << a_first << " x " << a_second;
        // The product is shown where it cannot wrap.
        if (a_first <= UINT32_MAX && a_second <= UINT32_MAX) {
            message << " = " << a_first * a_second;
        }
        throw std::invalid_argument(message.str());
    }
}

}  // namespace base::commandLine
