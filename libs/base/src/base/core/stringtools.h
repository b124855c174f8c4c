#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace base::stringtools {

// The text of all arguments, written in order with default stream formatting.
template <typename... Args>
std::string concat(Args const&... a_args) {
    std::ostringstream text;
    ((text << a_args), ...);
    return text.str();
}

// The elements in iteration order with the separator between neighbours.
template <typename Container>
std::string join(Container const& a_strings, std::string const& a_separator) {
    std::ostringstream text;
    bool first = true;
    for (auto const& element : a_strings) {
        if (!first) {
            text << a_separator;
        }
        text << element;
        first = false;
    }
    return text.str();
}

// The value of a text of decimal digits and nothing else (no sign, blank or
// other character; leading zeros count for nothing); none for an empty text,
// any other character or a value above a_max (found before it could wrap).
inline std::optional<std::uint64_t> readDecimal(std::string_view a_text, std::uint64_t a_max) {
    if (a_text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char const c : a_text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        auto const digit = static_cast<std::uint64_t>(c - '0');
        if (digit > a_max || value > (a_max - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

// The text as one line: each line feed and carriage return becomes a blank.
inline std::string oneLine(std::string a_text) {
    std::replace_if(
        a_text.begin(), a_text.end(), [](char a_character) { return a_character == '\n' || a_character == '\r'; },
        ' ');
    return a_text;
}

}  // namespace base::stringtools
