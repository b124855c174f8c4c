#pragma once

#include <vector>

#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/model/ResponseType.h"
#include "scheduler/solver/PendingStatistics.h"

namespace scheduler {

class BestSolutionKeeper;
class Preprocessor;

// One run's schedule: its graph, the indicators of the current schedule, the
// run's copy of the best indicators, whether the construction has completed,
// and counters not yet handed to the keeper. The construction heuristics and
// the local searches work on the members directly; everything they report
// goes through update, emitIfRequested and notifyConstructionCompleted.
// A Solution belongs to one worker thread.
class Solution {
public:
    // The empty schedule of the request.
    Solution(Preprocessor const& a_preprocessor, BestSolutionKeeper& a_bestSolutionKeeper);
    // Copies the graph and the construction flag; indicators start again at
    // the worst values and the counters at 0.
    Solution(Solution const& a_other);
    Solution& operator=(Solution const&) = delete;
    // Hands pending counters to the keeper; never throws.
    ~Solution();

    bool shouldContinueComputation() const;
    bool shouldEmit(ResponseType a_type) const;
    // Reports the current schedule when the callbacks want the type; nothing is
    // computed otherwise.
    void emitIfRequested(ResponseType a_type);
    // Records the indicators of the changed schedule, counts the change once
    // the construction has completed, offers the schedule to the keeper when it
    // beats the run's best, and reports it (Updated, or Incomplete during the
    // construction).
    void update(Indicators const& a_indicators);
    // Called once, when the construction heuristic has scheduled every job.
    void notifyConstructionCompleted();
    bool isConstructionCompleted() const { return m_completedConstruction; }
    std::vector<Indicators> getBestIndicatorsHistory() const;

    ConjunctiveGraph m_cg;
    BestSolutionKeeper& m_bestSolutionKeeper;
    bool m_completedConstruction = false;
    Indicators m_indicators;
    Indicators m_bestIndicators;
    PendingStatistics m_pendingStatistics;
};

}  // namespace scheduler
