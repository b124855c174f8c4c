#pragma once

#include <vector>

#include "scheduler/model/Indicators.h"

namespace scheduler {

class HillClimbingParameters;

// History length and iteration limit of one late-acceptance run. The history
// grows with the run number by growthFactor; it is capped so that the limit,
// relativeIterationLimit times the length, fits into 32 bits.
class LateAcceptanceLimits {
public:
    unsigned m_historyLength = 1;
    unsigned m_maxNmbOfNonimprovingMoves = 0;

    // floor(growthFactor^run * historyLength), capped at
    // 4294967295 / max(relativeIterationLimit, 4608) with a warning record. A
    // length of 0 (historyLength 0) is taken as 1 with the validation's warning,
    // so the run still searches, accepting only non-deteriorating candidates.
    static LateAcceptanceLimits compute(HillClimbingParameters const& a_parameters, unsigned a_runNumber);
    static unsigned getHistoryLengthCap(unsigned a_relativeIterationLimit);
};

// The initial history of length max(a_length, 1): the current schedule's
// indicators, then the keeper's stored best indicators (its history without the
// leading default entry), cycling.
std::vector<Indicators> buildLateAcceptanceHistory(Indicators const& a_current,
                                                   std::vector<Indicators> const& a_bestIndicatorsHistory,
                                                   unsigned a_length);

}  // namespace scheduler
