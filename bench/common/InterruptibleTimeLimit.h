#pragma once

#include "base/run/Interruption.h"
#include "common/TimeLimit.h"

namespace bench {

// A time limit that SIGINT and SIGTERM end early (base::Interruption).
class InterruptibleTimeLimit : public TimeLimit {
public:
    using TimeLimit::TimeLimit;
    bool shouldContinueComputation() const override {
        return !base::Interruption::isRequested() && TimeLimit::shouldContinueComputation();
    }
};

}  // namespace bench
