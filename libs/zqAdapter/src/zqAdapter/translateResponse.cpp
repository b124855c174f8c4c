/*
 * Turns a schedule back into output records in two passes. The first folds the processing
 * intervals of all scheduled operations into a map keyed by lot, route step and tool; the second
 * walks that map and emits the records, warning of empty intervals. The merging has to be complete
 * before the second pass, since a later job may still widen an interval.
 */
#include "zqAdapter/translateResponse.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>

#include "base/core/AssertionChecker.h"
#include "base/progress/Progress.h"
#include "base/text/CountedWarning.h"
#include "base/time/format.h"
#include "zqAdapter/Logging.h"

namespace zqAdapter {

Response translateResponse(scheduler::Request const& a_request, scheduler::Response const& a_response,
                           std::vector<std::vector<LotRouteStepToolID>> const& a_operationAssignment) {
    Response response;
    response.m_computationDateTime =
        base::format::asISO8601(std::chrono::system_clock::now(), ":", ".", true);

    // The map is ordered, so the records come out in key order, whatever the order of jobs and
    // operations in the schedule.
    std::map<LotRouteStepToolID, base::Interval> intervals;
    for (std::size_t jobIndex = 0; jobIndex < a_response.m_jobs.size(); ++jobIndex) {
        base::Progress::mark();
        BASE_ASSERT(jobIndex < a_operationAssignment.size());
        for (scheduler::ScheduledOperation const& operation : a_response.m_jobs[jobIndex].m_operations) {
            BASE_ASSERT(operation.m_originalIndex < a_operationAssignment[jobIndex].size());
            // The assignment is indexed by the operation's original index, not by its position in
            // m_operations, so a reordered schedule still finds its keys.
            LotRouteStepToolID const& key = a_operationAssignment.at(jobIndex).at(operation.m_originalIndex);
            auto const found = intervals.find(key);
            if (found == intervals.end()) {
                intervals.emplace(key, operation.m_processingInterval);
            } else {
                // Widens to the hull of both intervals, gaps included: 10 to 20 merged with 30 to
                // 40 gives 10 to 40.
                base::Interval& interval = found->second;
                interval = base::Interval(std::min(interval.getBegin(), operation.m_processingInterval.getBegin()),
                                          std::max(interval.getEnd(), operation.m_processingInterval.getEnd()));
            }
        }
    }
    // A schedule's steps stand in no file: the first few are told by their
    // keys, the others counted.
    base::CountedWarning emptyIntervals(getLogger(), std::string(), "empty time interval",
                                        base::CountedWarning::Unit::records);
    for (auto const& entry : intervals) {
        LotRouteStepToolID const& key = entry.first;
        // Operations whose key has no tool take part in the merging but yield no record.
        if (key.m_toolID.empty()) {
            continue;
        }
        base::Interval const& interval = entry.second;
        // Begin and end coincide only if every operation merged here was empty at the same
        // instant. The record is still written; the warning does not drop it.
        if (interval.getBegin() == interval.getEnd()) {
            emptyIntervals.add(0, [&] {
                std::ostringstream text;
                text << "Detected an OutputLotRouteStep that has an empty time interval (" << key.m_lotRouteStepID
                     << ", " << "ToolID: " << key.m_toolID << ")";
                return text.str();
            });
        }
        OutputLotRouteStep step;
        step.m_lotID = key.m_lotRouteStepID.m_lotID;
        step.m_routeStepID = key.m_lotRouteStepID.m_routeStepID;
        step.m_toolID = key.m_toolID;
        step.m_startDateTime = DateTime(interval.getBegin());
        step.m_endDateTime = DateTime(interval.getEnd());
        response.m_outputLotRouteSteps.push_back(std::move(step));
    }
    emptyIntervals.tell();
    response.m_schedulerRequest = a_request;
    response.m_indicators = a_response.m_indicators;
    response.m_statistics = a_response.m_statistics;
    return response;
}

}  // namespace zqAdapter
