#include "scheduler/schedule.h"

#include <utility>

#include "base/progress/Progress.h"
#include "scheduler/model/Logging.h"
#include "scheduler/model/VoidCallbacks.h"
#include "scheduler/solver/SchedulingAlgorithm.h"

namespace scheduler {

namespace {

// The caller's callbacks, with each poll answered "stop" counted as progress
// (base::Progress): the workers winding down after a stop, a program on its
// way out. Costs nothing while the computation goes on.
class WindingDownCallbacks : public Callbacks {
public:
    explicit WindingDownCallbacks(Callbacks& a_callbacks) : m_callbacks(a_callbacks) {}

    bool shouldContinueComputation() const override {
        if (m_callbacks.shouldContinueComputation()) {
            return true;
        }
        base::Progress::mark();
        return false;
    }
    bool shouldEmit(ResponseType a_type) const override { return m_callbacks.shouldEmit(a_type); }
    void set(Response&& a_response) override { m_callbacks.set(std::move(a_response)); }

private:
    Callbacks& m_callbacks;
};

}  // namespace

char const* const NO_JOB_WARNING = "The request has no job: its schedule is the empty one.";

Response schedule(Request const& a_request, Callbacks& a_callbacks) {
    // The calling thread's processor time (preprocessing, a worker run in
    // this thread) shows that the call goes on (base::Progress).
    base::Progress::Activity const activity("");
    BASE_LOG(getLogger(), info) << "schedule() was called.";
    a_request.assertValid();
    if (a_request.m_scenario.m_jobs.empty()) {
        BASE_LOG(getLogger(), warning) << NO_JOB_WARNING;
    }
    WindingDownCallbacks callbacks(a_callbacks);
    SchedulingAlgorithm algorithm(a_request, callbacks);
    Response response = algorithm.schedule();
    // A response without a complete schedule holds a partial one or none,
    // which the checks would reject.
    if (response.holdsSchedule()) {
        response.assertValid(a_request);
    }
    return response;
}

Response schedule(Request const& a_request) {
    VoidCallbacks callbacks;
    return schedule(a_request, callbacks);
}

}  // namespace scheduler
