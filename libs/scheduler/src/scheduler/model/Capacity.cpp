/*
 * Turns a job and a batch family into capacities that compare field by field; the header only
 * forward-declares both types.
 */
#include "scheduler/model/Capacity.h"

#include "scheduler/model/BatchFamily.h"
#include "scheduler/model/Job.h"

namespace scheduler {

Capacity Capacity::createJobCapacity(Job const& a_job) { return Capacity(1, a_job.m_nmbItems); }

Capacity Capacity::createBatchFamilyCapacity(BatchFamily const& a_batchFamily) {
    return Capacity(a_batchFamily.m_maxNmbJobsPerBatch, a_batchFamily.m_maxNmbItemsPerBatch);
}

}  // namespace scheduler
