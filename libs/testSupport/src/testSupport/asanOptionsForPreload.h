#pragma once

#include <cstdlib>
#include <string>

namespace testSupport {

// ASAN_OPTIONS as they are, with one more option (name=value) after them.
inline std::string asanOptionsWith(std::string const& a_option) {
    char const* const options = std::getenv("ASAN_OPTIONS");
    return (options != nullptr && *options != '\0' ? std::string(options) + ":" : std::string()) + a_option;
}

// ASAN_OPTIONS for a program started with a preloaded library, which the
// sanitizers' runtime would otherwise refuse to start behind.
inline std::string asanOptionsForPreload() { return asanOptionsWith("verify_asan_link_order=0"); }

}  // namespace testSupport
