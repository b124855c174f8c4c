#pragma once

#include <cstddef>
#include <string>

namespace testSupport {

// How often a_part stands in a_text, overlapping occurrences included.
inline std::size_t countOccurrences(std::string const& a_text, std::string const& a_part) {
    std::size_t found = 0;
    for (auto position = a_text.find(a_part); position != std::string::npos;
         position = a_text.find(a_part, position + 1)) {
        ++found;
    }
    return found;
}

}  // namespace testSupport
