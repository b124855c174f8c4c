#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// Calls a_handle(option, value) for each command-line argument after the
// program's name, in order; value() takes the argument that follows as the
// option's value and raises std::invalid_argument where there is none.
template <class Handle>
void forEachOption(int a_argc, char** a_argv, Handle a_handle) {
    std::vector<std::string> const arguments(a_argv + 1, a_argv + a_argc);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string const& option = arguments[i];
        auto const value = [&]() -> std::string const& {
            if (i + 1 >= arguments.size()) {
                throw std::invalid_argument(option + ": value missing");
            }
            return arguments[++i];
        };
        a_handle(option, value);
    }
}

}  // namespace bench
