#pragma once

#include <optional>
#include <string>

#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace calvora {

// What keeps a response from belonging to a request, as text (for instance
// "the response schedules 15 jobs, the request has 14"); nothing when it may
// belong to it. A response without scheduled jobs belongs to any request;
// otherwise it must schedule each job of the request, only operations the
// job has and each at most once, and its setups only on the request's
// resources. The values themselves (dates, durations) are not compared.
std::optional<std::string> describeResponseMismatch(scheduler::Request const& a_request,
                                                    scheduler::Response const& a_response);

// A job as the planner finds it: "job ", its position counted from 1 and,
// when it has one, its identifier in quotes.
std::string nameJob(scheduler::Scenario const& a_scenario, std::size_t a_jobIndex);

}  // namespace calvora
