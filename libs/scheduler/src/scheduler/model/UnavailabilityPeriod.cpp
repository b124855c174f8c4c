#include "scheduler/model/UnavailabilityPeriod.h"

#include "base/raise.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

void UnavailabilityPeriod::assertValid() const {
    if (m_interval.isEmpty()) {
        base::raise<InvalidRequestException>("Duration of unavailability period" + m_identifier +
                                             " must be strictly positive.");
    }
}

}  // namespace scheduler
