/*
 * Compares scheduled operations, testing the exact members before the two real values. Because of
 * the tolerance, equality need not carry over from a pair to a third operation.
 */
#include "scheduler/model/ScheduledOperation.h"

#include "scheduler/model/realEquality.h"

namespace scheduler {

bool ScheduledOperation::operator==(ScheduledOperation const& a_other) const {
    return m_originalIndex == a_other.m_originalIndex && m_processingInterval == a_other.m_processingInterval &&
           m_isCritical == a_other.m_isCritical &&
           isEqual(m_timeLagViolationSeverity, a_other.m_timeLagViolationSeverity) &&
           isEqual(m_timeLagViolationExceedance, a_other.m_timeLagViolationExceedance);
}

}  // namespace scheduler
