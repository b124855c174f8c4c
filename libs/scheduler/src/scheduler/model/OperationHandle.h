#pragma once

#include <iosfwd>
#include <vector>

#include "scheduler/model/indices.h"

namespace scheduler {

class Job;
class Operation;

// Names one operation of a request by job index and operation index.
class OperationHandle {
public:
    unsigned m_jobIndex = INVALID_INDEX;
    unsigned m_operationIndex = INVALID_INDEX;

    OperationHandle() = default;
    OperationHandle(unsigned a_jobIndex, unsigned a_operationIndex)
        : m_jobIndex(a_jobIndex), m_operationIndex(a_operationIndex) {}

    bool operator==(OperationHandle const& a_other) const {
        return m_jobIndex == a_other.m_jobIndex && m_operationIndex == a_other.m_operationIndex;
    }
    bool operator!=(OperationHandle const& a_other) const { return !(*this == a_other); }
    bool operator<(OperationHandle const& a_other) const {
        return m_jobIndex < a_other.m_jobIndex ||
               (m_jobIndex == a_other.m_jobIndex && m_operationIndex < a_other.m_operationIndex);
    }

    bool isValid() const { return m_jobIndex != INVALID_INDEX; }

    // The named operation. A handle outside the jobs raises scheduler::Exception
    // (after the assertion checks when they are switched on).
    Operation const& get(std::vector<Job> const& a_jobs) const;
};

// "(<job>, <operation>)"
std::ostream& operator<<(std::ostream& a_stream, OperationHandle const& a_handle);

}  // namespace scheduler
