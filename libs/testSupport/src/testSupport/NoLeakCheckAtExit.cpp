/*
 * Sets ASAN_OPTIONS with detect_leaks=0 for its life where the compiler defines
 * __SANITIZE_ADDRESS__; elsewhere m_options stays null.
 */
#include "testSupport/NoLeakCheckAtExit.h"

#include "testSupport/asanOptionsForPreload.h"

namespace testSupport {

NoLeakCheckAtExit::NoLeakCheckAtExit() {
#if defined(__SANITIZE_ADDRESS__)
    m_options = std::make_unique<ScopedEnvironmentVariable>("ASAN_OPTIONS", asanOptionsWith("detect_leaks=0").c_str());
#endif
}

NoLeakCheckAtExit::~NoLeakCheckAtExit() = default;

}  // namespace testSupport
