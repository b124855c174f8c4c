/*
 * Two scheduled jobs are equal when their operations match pairwise, in order.
 */
#include "scheduler/model/ScheduledJob.h"

namespace scheduler {

bool ScheduledJob::operator==(ScheduledJob const& a_other) const { return m_operations == a_other.m_operations; }

}  // namespace scheduler
