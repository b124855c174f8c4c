/*
 * Turns a pair of job index and operation index into the operation it names within a job list, and
 * prints such a pair for messages.
 */
#include "scheduler/model/OperationHandle.h"

#include <ostream>

#include "base/core/AssertionChecker.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "scheduler/model/Exception.h"
#include "scheduler/model/Job.h"

namespace scheduler {

Operation const& OperationHandle::get(std::vector<Job> const& a_jobs) const {
    BASE_ASSERT(m_jobIndex < a_jobs.size());
    // A failed assertion may merely be logged, so the job index is tested again here before the
    // second assertion indexes a_jobs with it.
    if (m_jobIndex < a_jobs.size()) {
        BASE_ASSERT(m_operationIndex < a_jobs[m_jobIndex].m_operations.size());
    }
    if (m_jobIndex >= a_jobs.size() || m_operationIndex >= a_jobs[m_jobIndex].m_operations.size()) {
        base::raise<Exception>(base::stringtools::concat("Operation handle ", *this, " names no operation."));
    }
    return a_jobs[m_jobIndex].m_operations[m_operationIndex];
}

std::ostream& operator<<(std::ostream& a_stream, OperationHandle const& a_handle) {
    return a_stream << "(" << a_handle.m_jobIndex << ", " << a_handle.m_operationIndex << ")";
}

}  // namespace scheduler
