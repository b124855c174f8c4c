#pragma once

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>

namespace bench {

// The value of a command-line option as an unsigned 32-bit integer; raises
// std::invalid_argument naming the option otherwise.
inline unsigned parseUnsigned(std::string const& a_option, std::string const& a_value) {
    std::size_t end = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(a_value, &end);
    } catch (std::exception const&) {
        end = 0;
    }
    if (end != a_value.size() || a_value.empty() || a_value[0] == '-' || value > 0xFFFFFFFFul) {
        throw std::invalid_argument(a_option + ": expected an unsigned integer, got '" + a_value + "'");
    }
    return static_cast<unsigned>(value);
}

}  // namespace bench
