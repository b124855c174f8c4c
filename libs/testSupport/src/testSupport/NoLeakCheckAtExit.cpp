#include "testSupport/NoLeakCheckAtExit.h"

#include <cstdlib>
#include <string>

namespace testSupport {

NoLeakCheckAtExit::NoLeakCheckAtExit() {
#if defined(__SANITIZE_ADDRESS__)
    char const* const options = std::getenv("ASAN_OPTIONS");
    std::string const value =
        (options != nullptr && *options != '\0' ? std::string(options) + ":" : std::string()) + "detect_leaks=0";
    m_options = std::make_unique<ScopedEnvironmentVariable>("ASAN_OPTIONS", value.c_str());
#endif
}

NoLeakCheckAtExit::~NoLeakCheckAtExit() = default;

}  // namespace testSupport
