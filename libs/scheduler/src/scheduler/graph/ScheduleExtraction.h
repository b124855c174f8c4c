#pragma once

#include <vector>

#include "base/time/PointInTime.h"
#include "scheduler/model/ScheduledJob.h"
#include "scheduler/model/ScheduledSetupInterval.h"
#include "scheduler/model/TargetSatisfaction.h"

namespace scheduler {

class ConjunctiveGraph;

// The content of a response, read off a graph over the start dates its
// policy reports.
class ScheduleExtraction {
public:
    // Scheduled volume and completion rate of each target over the given start dates.
    static std::vector<TargetSatisfaction> computeTargetSatisfactions(
        ConjunctiveGraph const& a_cg, std::vector<base::PointInTime> const& a_startDates);
    // Per job its scheduled operations in node order, with criticality and time lag violations.
    static std::vector<ScheduledJob> computeScheduledJobs(ConjunctiveGraph const& a_cg);
    // The setups between consecutive operations on each resource, sorted.
    static std::vector<ScheduledSetupInterval> computeScheduledSetupIntervals(ConjunctiveGraph const& a_cg);
};

}  // namespace scheduler
