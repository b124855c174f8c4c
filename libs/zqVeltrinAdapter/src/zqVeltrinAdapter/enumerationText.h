#pragma once

#include <cctype>
#include <string>

namespace zqVeltrinAdapter {

// Equal length and equal characters after turning both to upper case.
inline bool equalsIgnoringCase(std::string const& a_lhs, std::string const& a_rhs) {
    if (a_lhs.size() != a_rhs.size()) {
        return false;
    }
    for (std::string::size_type index = 0; index < a_lhs.size(); ++index) {
        if (std::toupper(static_cast<unsigned char>(a_lhs[index])) !=
            std::toupper(static_cast<unsigned char>(a_rhs[index]))) {
            return false;
        }
    }
    return true;
}

}  // namespace zqVeltrinAdapter
