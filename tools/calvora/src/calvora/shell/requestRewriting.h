#pragma once

// The Tools menu's rewritings of the current request. Each takes the request
// (and response) by value and returns the rewritten request; the main window
// puts the result into its request model.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "calvora/shell/workbenchFiles.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace calvora {

// How the reducer shows its work; empty functions are skipped.
struct ReductionView {
    // Puts a request into the request tree (each candidate, then the result).
    std::function<void(scheduler::Request const&)> showRequest;
    // Shows the response of a candidate that schedules.
    std::function<void(scheduler::Response const&)> showResponse;
    // Replaces the status-bar text.
    std::function<void(std::string const&)> showStatus;
    // Lets pending user-interface events through before each attempt.
    std::function<void()> processEvents;
    // Asked after the events are let through: true ends the reduction there,
    // before the attempt.
    std::function<bool()> stopRequested;
};

// Looks for a smaller request that still fails to schedule: removes one job at
// a time, starting at the first, while the request keeps failing, and stops at
// the first candidate that schedules. One deadline, a_timeLimit after the
// reduction starts, covers the trial of the whole request and every attempt: a
// run still going then stops, and a run that starts later stops at the
// engine's first question, so a slow run counts as working. Each still-failing
// candidate replaces a_file (written whole or not at all). Returns nothing when
// the request schedules as it is; otherwise the last failing request found
// (the first job whose removal lets the request work and every job after
// it), which is also shown last. A candidate counts as failing when any exception
// leaves its attempt, including one from a view function. A reduction stopped
// through the view returns the smallest failing request found so far, which
// the request tree shows already. The last status tells how the reduction
// ended: "All possible reductions done." (adding that a_file was not written
// when no job could be removed), or that it stopped, with the number of jobs
// left and whether a_file holds them. A still-failing candidate that cannot be
// written ends the reduction: the status tells it, and the error leaves.
//
// The failures of the runs are the results the reduction looks for: the runs
// log nothing while they run (logging is switched off for their duration), and
// the trial and each attempt leave one record on the workbench's channel
// instead, at info with the failure's text (at warning for an exception the
// system did not raise), or telling that the candidate works.
std::optional<scheduler::Request> reduceFailingRequest(
    scheduler::Request const& a_request, ReductionView const& a_view,
    std::chrono::milliseconds a_timeLimit = std::chrono::milliseconds(1000),
    std::wstring const& a_file = wideFileName(REDUCED_REQUEST_FILE));

// Drops the resources no operation demands and renumbers the demands.
scheduler::Request removeUnreferencedResources(scheduler::Request a_request);

// Keeps in each job only the operations the response scheduled, chained in
// the response's order. Time lags follow their operations to their new
// positions; a lag whose start or end operation is gone is dropped with a
// warning. Jobs beyond the response's jobs stay as they are. A response that
// cannot belong to the request (more jobs than the request, an operation index
// outside its job, an operation scheduled twice) raises base::Exception and
// nothing is changed.
scheduler::Request removeUnselectedOperations(scheduler::Request a_request, scheduler::Response const& a_response);

}  // namespace calvora
