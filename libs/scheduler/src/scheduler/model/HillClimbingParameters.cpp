/*
 * Checks hill-climbing settings against their allowed ranges, prints strategy names and raises the
 * error that the header's serialize calls when an old record has no usable history length.
 */
#include "scheduler/model/HillClimbingParameters.h"

#include <cmath>
#include <ostream>

#include "base/core/raise.h"
#include "scheduler/model/Exception.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/Logging.h"
#include "scheduler/model/realEquality.h"

namespace scheduler {

void HillClimbingParameters::assertValid() const {
    if (m_historyLength == 0) {
        BASE_LOG(getLogger(), warning) << "historyLength is zero, this means only non-deteriorating moves are accepted.";
        // Run r has the history length historyLength * growthFactor^r, and 0 stays 0 under any
        // factor. Only the neutral factor 1.0 is accepted, so a setting without effect is refused.
        if (!isEqual(m_growthFactor, 1.0)) {
            base::raise<InvalidRequestException>(
                "If historyLength is zero, growthFactor is irrelevant and must be set to 1.0");
        }
    }
    // A NaN factor fails here as well.
    if (!(m_growthFactor >= 1.0)) {
        base::raise<InvalidRequestException>("growthFactor must not be smaller than one.");
    }
    // A converted version 3 record can arrive here with 0, because its limit comes from an integer
    // division: 50 moves over a history of 100 give 0.
    if (m_relativeIterationLimit == 0) {
        base::raise<InvalidRequestException>("relativeIterationLimit must be greater than zero.");
    }
    // An enum class variable can hold a value outside its enumerators, for instance after a cast,
    // so the three names are tested one by one.
    if (m_strategy != Strategy::BestImprovement && m_strategy != Strategy::FirstImprovement &&
        m_strategy != Strategy::Stochastic) {
        base::raise<InvalidRequestException>("strategy must be BestImprovement, FirstImprovement or Stochastic.");
    }
}

std::ostream& operator<<(std::ostream& a_stream, HillClimbingParameters::Strategy a_strategy) {
    switch (a_strategy) {
        case HillClimbingParameters::Strategy::BestImprovement:
            return a_stream << "BestImprovement";
        case HillClimbingParameters::Strategy::FirstImprovement:
            return a_stream << "FirstImprovement";
        case HillClimbingParameters::Strategy::Stochastic:
            return a_stream << "Stochastic";
    }
    return a_stream;
}

namespace detail {

// Kept out of the template in the header, which thus needs neither raise nor the exception class.
// A length of 0 would be the divisor there.
void raiseZeroHistoryLengthInStoredHillClimbing() {
    base::raise<Exception>(
        "Invalid stored hill-climbing parameters (class version 3): historyLength is 0, so "
        "relativeIterationLimit cannot be derived from maxNmbOfNonimprovingMoves");
}

}  // namespace detail

}  // namespace scheduler
