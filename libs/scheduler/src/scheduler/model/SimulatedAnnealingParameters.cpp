/*
 * Rejects annealing settings outside their ranges, raising at the first fault. The limit on
 * non-improving moves is not tested, as every unsigned value is accepted.
 */
#include "scheduler/model/SimulatedAnnealingParameters.h"

#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

// The comparisons are written so that NaN values fail.
void SimulatedAnnealingParameters::assertValid() const {
    if (m_initialTemperatureNmbSamples == 0) {
        base::raise<InvalidRequestException>("initialTemperatureNmbSamples must be positive.");
    }
    // Both ends are allowed here, unlike for the cooling factor.
    if (!(m_initialTemperatureQuantile >= 0.0 && m_initialTemperatureQuantile <= 1.0)) {
        base::raise<InvalidRequestException>("initialTemperatureQuantile must be between 0.0 and 1.0.");
    }
    // A factor of 1 would never cool, and 0 would drop the temperature to zero after one
    // iteration.
    if (!(m_coolingFactor > 0.0 && m_coolingFactor < 1.0)) {
        base::raise<InvalidRequestException>("coolingFactor must be properly between 0.0 and 1.0.");
    }
}

}  // namespace scheduler
