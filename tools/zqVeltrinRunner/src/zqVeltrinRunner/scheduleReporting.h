#pragma once

#include <functional>
#include <string>

#include "scheduler/model/Callbacks.h"
#include "scheduler/model/Request.h"
#include "zqVeltrinRunner/FailureReport.h"

namespace zqVeltrinRunner {

// How the computation of a run ended.
enum class ComputationEnd {
    Completed,  // the engine returned
    Refused,    // the engine refused the request: bad site data
    Failed      // any other failure
};

// The computation task of a run: schedules the request that a_request gives
// with the callbacks. A failure calls a_stop and is reported once through
// a_failures, a request that the engine refuses as "The scheduler refused the
// request built from <a_source>: " and its reason, without the record that
// raising it would write. Nothing leaves it.
ComputationEnd scheduleReporting(std::function<scheduler::Request()> const& a_request,
                                 scheduler::Callbacks& a_callbacks, std::function<void()> const& a_stop,
                                 std::string const& a_source, FailureReport& a_failures);

}  // namespace zqVeltrinRunner
