#pragma once

#include <sstream>
#include <string>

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

}  // namespace base::stringtools
