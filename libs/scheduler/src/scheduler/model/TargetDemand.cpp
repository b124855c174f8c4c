/*
 * Checks the exponent, each target and then the sum of the target weights, stopping at the first
 * fault.
 */
#include "scheduler/model/TargetDemand.h"

#include <cmath>

#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

void TargetDemand::assertValid() const {
    // A NaN exponent cannot be stored and read back.
    if (std::isnan(m_alpha)) {
        base::raise<InvalidRequestException>("alpha must be a number");
    }
    // Without targets there are no weights to add up, so the sum of 0 must not be refused.
    if (m_targets.empty()) {
        return;
    }
    long double weightSum = 0.0L;
    for (Target const& target : m_targets) {
        target.assertValid();
        weightSum += target.m_weight;
    }
    // Leaves room for rounding: three weights of 0.33333333 miss 1 by 1e-8 and pass. A NaN sum
    // fails.
    if (!(std::fabs(weightSum - 1.0L) < 1e-7L)) {
        base::raise<InvalidRequestException>("sum of target weights must be equal 1");
    }
}

}  // namespace scheduler
