#pragma once

#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "scheduler/model/Capacity.h"
#include "scheduler/model/indices.h"

namespace scheduler {

// What the engine reads of one job.
class PrecomputedJobData {
public:
    unsigned m_firstNodeIndex = INVALID_INDEX;  // node of operation 0; none without operations
    Capacity m_capacity;                        // one job and its items
    double m_weight = 1.0;
    base::PointInTime m_initiationDate{0};
    base::PointInTime m_releaseDate{0};
    base::PointInTime m_dueDate = base::PointInTime::infinity();  // infinitely late without a due date
    bool m_hasDueDate = false;
    base::Duration m_theoreticalRouteDuration;  // duration of the shortest route
};

}  // namespace scheduler
