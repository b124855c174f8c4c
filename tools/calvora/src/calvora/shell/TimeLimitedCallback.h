#pragma once

#include <chrono>

#include "calvora/shell/MonotonicClock.h"
#include "scheduler/model/Callbacks.h"

namespace calvora {

// Lets a scheduling run go on until a deadline on the monotonic clock; wants
// every response and ignores them.
class TimeLimitedCallback : public scheduler::Callbacks {
public:
    // The deadline is now plus the duration, on the clock (the steady clock
    // when empty).
    explicit TimeLimitedCallback(std::chrono::milliseconds a_duration, MonotonicClock a_clock = nullptr);

    bool shouldContinueComputation() const override;
    bool shouldEmit(scheduler::ResponseType a_type) const override;
    void set(scheduler::Response&& a_response) override;

private:
    MonotonicClock m_clock;
    std::chrono::steady_clock::time_point m_deadline;
};

}  // namespace calvora
