#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "scheduler/model/Indicators.h"
#include "scheduler/model/Response.h"
#include "scheduler/model/ResponseType.h"
#include "scheduler/model/ScheduledJob.h"
#include "scheduler/model/ScheduledSetupInterval.h"
#include "scheduler/model/Statistics.h"
#include "scheduler/model/TargetSatisfaction.h"

namespace scheduler {

class Callbacks;
class ConjunctiveGraph;
class IndicatorComparator;
class PendingStatistics;

// The incumbent shared by all runs of one scheduling call: a copy of the best
// schedule graph, the history of best indicators and the statistics. The only
// place where responses are built and handed to the callbacks. One mutex
// guards the statistics, the incumbent and the history, and every call of the
// callbacks' set during the run, so responses never interleave.
//
// Incumbent rules: the first offered solution is stored; later ones replace it
// only when strictly better, except that a completed construction always
// replaces a partial incumbent (stored while no construction had completed).
// Once a construction has been counted, partial schedules are ignored.
class BestSolutionKeeper {
public:
    // Starts the clock of every response's elapsedSeconds.
    BestSolutionKeeper(IndicatorComparator const& a_indicatorComparator, Indicators const& a_utopiaIndicators,
                       Callbacks& a_callbacks);
    BestSolutionKeeper(BestSolutionKeeper const&) = delete;
    BestSolutionKeeper& operator=(BestSolutionKeeper const&) = delete;
    ~BestSolutionKeeper();

    // Offers a run's schedule as incumbent; emits Initial for the first
    // complete incumbent and Improved for strictly better ones, when wanted.
    // Returns the best indicators after the call.
    Indicators update(ConjunctiveGraph const& a_cg, Indicators const& a_indicators,
                      PendingStatistics& a_pendingStatistics, bool a_completedConstruction);
    // Hands a response about a run's current schedule to the callbacks.
    void set(ResponseType a_type, std::vector<ScheduledJob> const& a_jobs,
             std::vector<ScheduledSetupInterval> const& a_setupIntervals,
             std::vector<TargetSatisfaction> const& a_targetSatisfactions, Indicators const& a_indicators,
             PendingStatistics& a_pendingStatistics);

    // The incumbent's response: typed a_type once a construction has been
    // counted, Incomplete before. Takes no lock: called under the lock from
    // update, and by the driver after all workers have ended.
    Response getBestSolution(ResponseType a_type) const;
    Indicators getBestIndicators() const;
    // The default Indicators first, then one entry per stored incumbent.
    std::vector<Indicators> getBestIndicatorsHistory() const;
    void setComputationCompleted(bool a_completedComputation);
    // Emits Final when a construction has been counted and the callbacks want it. No lock.
    void emitFinalResponse();
    void updatePendingStatistics(PendingStatistics& a_pendingStatistics);

    bool shouldContinueComputation() const;
    bool shouldEmit(ResponseType a_type) const;
    // The callbacks the runs' graphs ask inside long steps (no lock).
    Callbacks const& getCallbacks() const { return m_callbacks; }
    double getElapsedSeconds() const;

private:
    std::chrono::steady_clock::time_point m_startTime;
    IndicatorComparator const& m_indicatorComparator;
    Indicators m_utopiaIndicators;
    Statistics m_statistics;
    Callbacks& m_callbacks;
    std::unique_ptr<ConjunctiveGraph> m_bestGraph;
    bool m_bestGraphIsComplete = false;  // m_bestGraph came from a completed construction
    std::vector<Indicators> m_bestIndicatorsHistory;
    mutable std::mutex m_mutex;
};

}  // namespace scheduler
