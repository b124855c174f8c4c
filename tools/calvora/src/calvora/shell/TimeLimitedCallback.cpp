/*
 * Fixes the deadline with one clock reading at construction and compares the clock with it at each
 * question; at the deadline itself the answer is already no.
 */
#include "calvora/shell/TimeLimitedCallback.h"

namespace calvora {

TimeLimitedCallback::TimeLimitedCallback(std::chrono::milliseconds a_duration, MonotonicClock a_clock)
    : m_clock(steadyClockUnless(std::move(a_clock))), m_deadline(m_clock() + a_duration) {}

bool TimeLimitedCallback::shouldContinueComputation() const { return m_clock() < m_deadline; }

bool TimeLimitedCallback::shouldEmit(scheduler::ResponseType /*a_type*/) const { return true; }

void TimeLimitedCallback::set(scheduler::Response&& /*a_response*/) {}

}  // namespace calvora
