#pragma once

#include <string>

#include "base/time/PointInTime.h"
#include "scheduler/model/Request.h"
#include "zqVeltrinAdapter/Preprocessor.h"
#include "zqVeltrinAdapter/Request.h"
#include "zqVeltrinAdapter/ResponseTranslator.h"

namespace zqVeltrinAdapter {

// "YYYY-MM-DDThh:mm:ss" in UTC.
std::string utcDateText(base::PointInTime a_point);

// The scheduler dates every order of the operations that it tries, and a
// date that reaches the infinitely late point in time ends it. After the
// latest date of the site (a release, a tool's or mask's availability, the
// end of a tool's down time) nothing waits but for other work, so no order
// ends later than that date plus each lot's longest cycle with the longest
// changeover and transport into it. Refuses site data where that sum reaches
// the infinite point, naming the rows or setting of the latest date and the
// processability and lot of the longest cycle.
void checkDatableWork(Request const& a_request, Preprocessor const& a_preprocessor,
                      scheduler::Request const& a_schedulerRequest,
                      ResponseTranslator::OperationAssignment const& a_operationAssignment);

}  // namespace zqVeltrinAdapter
