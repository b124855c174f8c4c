#pragma once

#include "scheduler/model/Callbacks.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace scheduler {

// Schedules the request: validates it (InvalidRequestException on a broken
// rule), constructs and improves schedules on one or several threads as its
// parameters say, reports through the callbacks while it runs, and returns the
// best schedule found, typed Final, or Incomplete when the callbacks stopped
// the call before any construction completed. The request and the callbacks
// must stay alive and unchanged until the call returns. An exception from a
// worker or from the callbacks reaches the caller after all workers ended.
// A request without jobs is scheduled as the empty schedule it is, with the
// warning NO_JOB_WARNING on the channel "scheduler".
Response schedule(Request const& a_request, Callbacks& a_callbacks);

extern char const* const NO_JOB_WARNING;

// The same without reports and without early stop.
Response schedule(Request const& a_request);

}  // namespace scheduler
