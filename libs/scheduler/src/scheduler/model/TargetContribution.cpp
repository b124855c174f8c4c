/*
 * Checks one contribution and raises InvalidRequestException at the first broken rule, volume
 * before index.
 */
#include "scheduler/model/TargetContribution.h"

#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

void TargetContribution::assertValid() const {
    // Written as a negation so that a NaN volume is refused too.
    if (!(m_volume > 0.0)) {
        base::raise<InvalidRequestException>("volume must be positive");
    }
    if (m_targetIndex == INVALID_INDEX) {
        base::raise<InvalidRequestException>("targetIndex be valid");
    }
}

}  // namespace scheduler
