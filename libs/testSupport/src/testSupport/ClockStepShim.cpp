#include "testSupport/ClockStepShim.h"

#include <cstdlib>
#include <string>

namespace testSupport {

namespace {

// The sanitizers' runtime would refuse to start behind a preloaded library.
std::string asanOptions() {
    char const* const options = std::getenv("ASAN_OPTIONS");
    return (options != nullptr && *options != '\0' ? std::string(options) + ":" : std::string()) +
           "verify_asan_link_order=0";
}

}  // namespace

ClockStepShim::ClockStepShim(long long a_stepSeconds, long long a_afterMilliseconds)
    : m_directory("clock-step-"),
      m_preload("LD_PRELOAD", CLOCK_STEP_SHIM),
      m_step("CLOCK_STEP_SECONDS", std::to_string(a_stepSeconds).c_str()),
      m_after("CLOCK_STEP_AFTER_MS", std::to_string(a_afterMilliseconds).c_str()),
      m_mark("CLOCK_STEP_MARK", (m_directory.path() / "stepped").c_str()),
      m_asanOptions("ASAN_OPTIONS", asanOptions().c_str()) {}

bool ClockStepShim::wasStepSeen() const { return boost::filesystem::exists(m_directory.path() / "stepped"); }

}  // namespace testSupport
