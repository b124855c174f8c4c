#pragma once

#include "base/time/PointInTime.h"

namespace drawer {

// The marker of one maximum time lag of a job.
class MaximumTimeLag {
public:
    bool m_anchoredAtOperation = false;  // starts at an operation's start, not at a fixed date
    base::PointInTime m_anchor;
    base::PointInTime m_maximum;   // anchor + maximum duration
    base::PointInTime m_ultimate;  // anchor + ultimate duration
    base::PointInTime m_endOperationStart;
};

}  // namespace drawer
