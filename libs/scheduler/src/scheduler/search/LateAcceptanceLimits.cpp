/*
 * Sizes a late-acceptance run and prepares its starting history. compute derives the history
 * length and the limit of non-improving moves from the parameters and the run number, and
 * buildLateAcceptanceHistory then fills a history of that length.
 */
#include "scheduler/search/LateAcceptanceLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/core/AssertionChecker.h"
#include "scheduler/model/HillClimbingParameters.h"
#include "scheduler/model/Logging.h"

namespace scheduler {

unsigned LateAcceptanceLimits::getHistoryLengthCap(unsigned a_relativeIterationLimit) {
    // The lower bound of the divisor also covers a limit of 0. For a limit of 10000 the cap is
    // 429496, and their product 4294960000 still fits into 32 bits.
    return std::numeric_limits<unsigned>::max() / std::max(a_relativeIterationLimit, 4608u);
}

LateAcceptanceLimits LateAcceptanceLimits::compute(HillClimbingParameters const& a_parameters,
                                                   unsigned a_runNumber) {
    unsigned const cap = getHistoryLengthCap(a_parameters.m_relativeIterationLimit);
    // Computed in double, so a large power cannot wrap around. Growth factor 1.5, run 2 and length
    // 100 give 225.
    double const length = std::floor(std::pow(a_parameters.m_growthFactor, static_cast<double>(a_runNumber)) *
                                     static_cast<double>(a_parameters.m_historyLength));
    LateAcceptanceLimits limits;
    // The negated test also sends NaN to the cap; converting NaN or a value that is too large to
    // unsigned would be undefined.
    if (!(length <= static_cast<double>(cap))) {
        BASE_LOG(getLogger(), warning) << "HillClimbing: restricted historyLength to " << cap;
        limits.m_historyLength = cap;
    } else {
        limits.m_historyLength = static_cast<unsigned>(length);
    }
    if (limits.m_historyLength == 0) {
        BASE_LOG(getLogger(), warning) << "historyLength is zero, this means only non-deteriorating moves are accepted.";
        limits.m_historyLength = 1;
    }
    // Cannot overflow, because the length is at most the cap, which was derived from this same
    // limit.
    limits.m_maxNmbOfNonimprovingMoves = a_parameters.m_relativeIterationLimit * limits.m_historyLength;
    return limits;
}

std::vector<Indicators> buildLateAcceptanceHistory(Indicators const& a_current,
                                                   std::vector<Indicators> const& a_bestIndicatorsHistory,
                                                   unsigned a_length) {
    std::vector<Indicators> history;
    history.reserve(std::max(a_length, 1u));
    history.push_back(a_current);
    // The keeper holds at least one stored entry once a construction completed.
    BASE_ASSERT(a_bestIndicatorsHistory.size() >= 2);
    std::size_t const nmbStored = a_bestIndicatorsHistory.empty() ? 0 : a_bestIndicatorsHistory.size() - 1;
    // Index 0 of the keeper's history is skipped. With stored entries A and B and length 4 the
    // result is current, A, B, A. The test of nmbStored guards the modulo.
    for (std::size_t i = 0; nmbStored != 0 && history.size() < a_length; ++i) {
        history.push_back(a_bestIndicatorsHistory[1 + i % nmbStored]);
    }
    return history;
}

}  // namespace scheduler
