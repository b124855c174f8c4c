#pragma once

#include <chrono>

#include "scheduler/model/Callbacks.h"

namespace bench {

// Stops a run once its time budget is spent; wants no intermediate responses.
class TimeLimit : public scheduler::Callbacks {
public:
    explicit TimeLimit(double a_seconds)
        : m_end(std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(a_seconds))) {}
    bool shouldContinueComputation() const override { return std::chrono::steady_clock::now() < m_end; }
    bool shouldEmit(scheduler::ResponseType /*a_type*/) const override { return false; }
    void set(scheduler::Response&& /*a_response*/) override {}

private:
    std::chrono::steady_clock::time_point m_end;
};

}  // namespace bench
