#pragma once

#include <chrono>

#include "scheduler/model/Callbacks.h"

namespace calvora {

// Lets a scheduling run go on until a wall-clock deadline; wants every
// response and ignores them.
class TimeLimitedCallback : public scheduler::Callbacks {
public:
    // The deadline is now plus the duration.
    explicit TimeLimitedCallback(std::chrono::milliseconds a_duration);

    bool shouldContinueComputation() const override;
    bool shouldEmit(scheduler::ResponseType a_type) const override;
    void set(scheduler::Response&& a_response) override;

private:
    std::chrono::system_clock::time_point m_deadline;
};

}  // namespace calvora
