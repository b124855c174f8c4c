#pragma once

#include <vector>

#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "zqAdapter/LotRouteStepToolID.h"
#include "zqAdapter/Response.h"

namespace zqAdapter {

// The ZQ response to a schedule of the request: one output record per lot,
// route step and tool, spanning the operations the assignment (per job, per
// operation) maps to them, with the request, the indicators and the
// statistics.
Response translateResponse(scheduler::Request const& a_request, scheduler::Response const& a_response,
                           std::vector<std::vector<LotRouteStepToolID>> const& a_operationAssignment);

}  // namespace zqAdapter
