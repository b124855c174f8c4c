#include "calvora/shell/TimeLimitedCallback.h"

namespace calvora {

TimeLimitedCallback::TimeLimitedCallback(std::chrono::milliseconds a_duration)
    : m_deadline(std::chrono::system_clock::now() + a_duration) {}

bool TimeLimitedCallback::shouldContinueComputation() const {
    return std::chrono::system_clock::now() < m_deadline;
}

bool TimeLimitedCallback::shouldEmit(scheduler::ResponseType /*a_type*/) const { return true; }

void TimeLimitedCallback::set(scheduler::Response&& /*a_response*/) {}

}  // namespace calvora
