#pragma once

#include <iosfwd>
#include <vector>

#include "scheduler/model/OperationHandle.h"
#include "scheduler/model/indices.h"

namespace scheduler {

class Job;
class Operation;
class ScheduledJob;
class ScheduledOperation;

// Names one scheduled operation of a response: the request's operation and
// its place in the scheduled job of the same job index.
class ScheduledOperationHandle {
public:
    OperationHandle m_operationHandle;
    unsigned m_scheduledOperationIndex = INVALID_INDEX;

    ScheduledOperationHandle() = default;
    ScheduledOperationHandle(OperationHandle a_operationHandle, unsigned a_scheduledOperationIndex);

    bool operator==(ScheduledOperationHandle const& a_other) const;
    bool operator!=(ScheduledOperationHandle const& a_other) const { return !(*this == a_other); }

    // Looks at the operation handle only.
    bool isValid() const;

    // The request's operation, as OperationHandle::get finds it.
    Operation const& get(std::vector<Job> const& a_jobs) const;
    // The scheduled operation; an index outside the lists raises
    // std::out_of_range instead of reading outside them.
    ScheduledOperation const& get(std::vector<ScheduledJob> const& a_scheduledJobs) const;
};

// "(" operation handle ", " scheduled-operation index ")"
std::ostream& operator<<(std::ostream& a_stream, ScheduledOperationHandle const& a_handle);

}  // namespace scheduler
