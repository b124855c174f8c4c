/*
 * Checks a batch family's two limits, jobs before items, and raises on the first that is zero; the
 * unlimited default passes.
 */
#include "scheduler/model/BatchFamily.h"

#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

void BatchFamily::assertValid() const {
    if (m_maxNmbJobsPerBatch == 0) {
        base::raise<InvalidRequestException>("maxNmbJobsPerBatch must not be zero.");
    }
    if (m_maxNmbItemsPerBatch == 0) {
        base::raise<InvalidRequestException>("maxNmbItemsPerBatch must not be zero.");
    }
}

}  // namespace scheduler
