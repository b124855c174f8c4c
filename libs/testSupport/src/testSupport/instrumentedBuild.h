#pragma once

#include <string>

namespace testSupport {

// True in a build under a sanitizer, whose code runs many times slower: a
// test whose case is large only to reach rare states takes fewer rounds of it
// there, so that it ends in time on a busy machine.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool INSTRUMENTED_BUILD = true;
#else
constexpr bool INSTRUMENTED_BUILD = false;
#endif

// How many times longer a limit that only guards against a hang is made in
// such a build: a busy machine slows its many threads down further.
constexpr int INSTRUMENTED_SLOWDOWN = INSTRUMENTED_BUILD ? 5 : 1;

// The text of a program's time limit for a run that must reach a schedule
// within it: a_time, INSTRUMENTED_SLOWDOWN times as long in such a build.
inline std::string scheduleTime(unsigned a_time) { return std::to_string(a_time * INSTRUMENTED_SLOWDOWN); }

}  // namespace testSupport
