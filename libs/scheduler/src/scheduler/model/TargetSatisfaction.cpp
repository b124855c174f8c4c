/*
 * Compares two results by isEqual on both values, so a NaN in either makes a result unequal even
 * to itself.
 */
#include "scheduler/model/TargetSatisfaction.h"

#include "scheduler/model/realEquality.h"

namespace scheduler {

bool TargetSatisfaction::operator==(TargetSatisfaction const& a_other) const {
    return isEqual(m_scheduledVolume, a_other.m_scheduledVolume) && isEqual(m_completionRate, a_other.m_completionRate);
}

}  // namespace scheduler
