#pragma once

#include "scheduler/model/Callbacks.h"

namespace scheduler {

// Runs to the end, wants no report and ignores whatever it is given.
class VoidCallbacks : public Callbacks {
public:
    bool shouldContinueComputation() const override;
    bool shouldEmit(ResponseType a_type) const override;
    void set(Response&& a_response) override;
};

}  // namespace scheduler
