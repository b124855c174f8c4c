/*
 * Sets the environment that tells a preloaded shim its step, its delay and where to leave its
 * mark; whether the mark file exists then answers wasStepSeen().
 */
#include "testSupport/ClockStepShim.h"

#include <cstdlib>
#include <string>

#include "testSupport/asanOptionsForPreload.h"

namespace testSupport {

// m_directory is declared before the variables because the value of m_mark is built from its path.
ClockStepShim::ClockStepShim(long long a_stepSeconds, long long a_afterMilliseconds)
    : m_directory("clock-step-"),
      m_preload("LD_PRELOAD", CLOCK_STEP_SHIM),
      m_step("CLOCK_STEP_SECONDS", std::to_string(a_stepSeconds).c_str()),
      m_after("CLOCK_STEP_AFTER_MS", std::to_string(a_afterMilliseconds).c_str()),
      m_mark("CLOCK_STEP_MARK", (m_directory.path() / "stepped").c_str()),
      m_asanOptions("ASAN_OPTIONS", asanOptionsForPreload().c_str()) {}

bool ClockStepShim::wasStepSeen() const { return boost::filesystem::exists(m_directory.path() / "stepped"); }

}  // namespace testSupport
