/*
 * Checks one target's volumes and weight, raising at the first fault; a rule across several
 * targets cannot be tested here.
 */
#include "scheduler/model/Target.h"

#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

// The comparisons are written so that NaN values fail.
void Target::assertValid() const {
    // Zero is allowed: nothing has been produced yet.
    if (!(m_initialVolume >= 0.0)) {
        base::raise<InvalidRequestException>("initial volume must not be negative");
    }
    // Zero is refused here, unlike for the initial volume.
    if (!(m_requestedVolume > 0.0)) {
        base::raise<InvalidRequestException>("total target volume must be strictly positive");
    }
    if (!(m_weight > 0.0)) {
        base::raise<InvalidRequestException>("target weight must be strictly positive");
    }
}

}  // namespace scheduler
