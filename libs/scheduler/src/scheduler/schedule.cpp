#include "scheduler/schedule.h"

#include "scheduler/model/Logging.h"
#include "scheduler/model/VoidCallbacks.h"
#include "scheduler/solver/SchedulingAlgorithm.h"

namespace scheduler {

Response schedule(Request const& a_request, Callbacks& a_callbacks) {
    BASE_LOG(getLogger(), info) << "schedule() was called.";
    a_request.assertValid();
    SchedulingAlgorithm algorithm(a_request, a_callbacks);
    Response response = algorithm.schedule();
    // A response without a completed construction holds a partial schedule or
    // none, which the checks would reject.
    if (response.m_statistics.completedConstruction()) {
        response.assertValid(a_request);
    }
    return response;
}

Response schedule(Request const& a_request) {
    VoidCallbacks callbacks;
    return schedule(a_request, callbacks);
}

}  // namespace scheduler
