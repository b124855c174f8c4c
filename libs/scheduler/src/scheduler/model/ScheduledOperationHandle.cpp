/*
 * Resolves one handle against two lists: the request's jobs and the response's scheduled jobs. The
 * job index is shared by both, but the place within the job is kept separately, because a
 * scheduled job may leave operations out and so shift the later ones.
 */
#include "scheduler/model/ScheduledOperationHandle.h"

#include <ostream>
#include <sstream>
#include <stdexcept>

#include "base/core/raise.h"
#include "scheduler/model/ScheduledJob.h"
// After ScheduledJob.h: Boost 1.74's optional serialization needs version.hpp first.
#include "scheduler/model/Job.h"

namespace scheduler {

ScheduledOperationHandle::ScheduledOperationHandle(OperationHandle a_operationHandle,
                                                   unsigned a_scheduledOperationIndex)
    : m_operationHandle(a_operationHandle), m_scheduledOperationIndex(a_scheduledOperationIndex) {}

bool ScheduledOperationHandle::operator==(ScheduledOperationHandle const& a_other) const {
    return m_operationHandle == a_other.m_operationHandle &&
           m_scheduledOperationIndex == a_other.m_scheduledOperationIndex;
}

// A handle can pass this and still lie outside a given response; the scheduled get below tests
// that.
bool ScheduledOperationHandle::isValid() const { return m_operationHandle.isValid(); }

Operation const& ScheduledOperationHandle::get(std::vector<Job> const& a_jobs) const {
    return m_operationHandle.get(a_jobs);
}

ScheduledOperation const& ScheduledOperationHandle::get(std::vector<ScheduledJob> const& a_scheduledJobs) const {
    unsigned const jobIndex = m_operationHandle.m_jobIndex;
    // The job index is tested first, since the second operand uses it as a subscript. With 2
    // scheduled jobs, job index 2 raises without reading any job.
    if (jobIndex >= a_scheduledJobs.size() ||
        m_scheduledOperationIndex >= a_scheduledJobs[jobIndex].m_operations.size()) {
        std::ostringstream text;
        text << "Scheduled operation " << *this << " is not part of the response";
        base::raise<std::out_of_range>(text.str());
    }
    return a_scheduledJobs[jobIndex].m_operations[m_scheduledOperationIndex];
}

std::ostream& operator<<(std::ostream& a_stream, ScheduledOperationHandle const& a_handle) {
    return a_stream << "(" << a_handle.m_operationHandle << ", " << a_handle.m_scheduledOperationIndex << ")";
}

}  // namespace scheduler
