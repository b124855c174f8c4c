/*
 * Connects one run's graph with the shared keeper. Each reported change is rated against the run's
 * current indicators for the counters and against its copy of the best for an offer. Only offers,
 * emitted responses and the final merge in the destructor take the keeper's lock, so most of the
 * bookkeeping stays local to the worker. Counters gather here until one of these hands them over.
 */
#include "scheduler/solver/Solution.h"

#include <exception>

#include "base/core/AssertionChecker.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/Logging.h"
#include "scheduler/solver/BestSolutionKeeper.h"

namespace scheduler {

Solution::Solution(Preprocessor const& a_preprocessor, BestSolutionKeeper& a_bestSolutionKeeper)
    : m_cg(a_preprocessor),
      m_bestSolutionKeeper(a_bestSolutionKeeper),
      m_bestIndicators(a_bestSolutionKeeper.getBestIndicators()) {
    m_cg.setStopCallbacks(&a_bestSolutionKeeper.getCallbacks());
}

// The best indicators are not copied, so a new run does not know what other runs have reached. It
// learns the shared best from the keeper's answer to its first offer.
Solution::Solution(Solution const& a_other)
    : m_cg(a_other.m_cg),
      m_bestSolutionKeeper(a_other.m_bestSolutionKeeper),
      m_completedConstruction(a_other.m_completedConstruction) {}

Solution::~Solution() {
    if (!m_pendingStatistics.hasPendingValues()) {
        return;
    }
    // Also runs while an exception unwinds the worker: a failure to merge
    // loses only these counters.
    try {
        m_bestSolutionKeeper.updatePendingStatistics(m_pendingStatistics);
    } catch (std::exception const& a_exception) {
        // Logging may throw as well, and an exception that leaves a destructor during unwinding
        // ends the program.
        try {
            BASE_LOG(getLogger(), error) << "Solution::~Solution(), pending statistics lost: " << a_exception.what();
        } catch (...) {
        }
    } catch (...) {
    }
}

bool Solution::shouldContinueComputation() const { return m_bestSolutionKeeper.shouldContinueComputation(); }

bool Solution::shouldEmit(ResponseType a_type) const { return m_bestSolutionKeeper.shouldEmit(a_type); }

void Solution::emitIfRequested(ResponseType a_type) {
    if (!shouldEmit(a_type)) {
        return;
    }
    // Computed from the run's own graph before the keeper takes its lock, so other workers need
    // not wait for it.
    Indicators const indicators = m_cg.computeIndicators();
    std::vector<TargetSatisfaction> const targetSatisfactions = m_cg.computeTargetSatisfactions();
    std::vector<ScheduledSetupInterval> const setupIntervals = m_cg.computeScheduledSetupIntervals();
    std::vector<ScheduledJob> const jobs = m_cg.computeScheduledJobs();
    m_bestSolutionKeeper.set(a_type, jobs, setupIntervals, targetSatisfactions, indicators, m_pendingStatistics);
}

void Solution::update(Indicators const& a_indicators) {
    IndicatorComparator const& comparator = m_cg.getIndicatorComparator();
    if (m_completedConstruction) {
        // An equal rating cannot beat the run's best, so the offer is skipped and m_indicators
        // stays as it is.
        if (comparator.isSame(m_indicators, a_indicators)) {
            ++m_pendingStatistics.m_nmbMonotonicMoves;
            emitIfRequested(ResponseType::Updated);
            return;
        }
        // Compares with the current schedule, not the best. If lower were better, going from 100
        // to 110 to 105 would count one deteriorating and one improving move, with no offer to the
        // keeper.
        if (comparator.isBetter(a_indicators, m_indicators)) {
            ++m_pendingStatistics.m_nmbImprovingMoves;
        } else {
            ++m_pendingStatistics.m_nmbDeterioratingMoves;
        }
    }
    m_indicators = a_indicators;
    // The local copy filters out hopeless offers without locking. It may lag behind other runs, so
    // the keeper compares again under its lock and returns the shared best, which brings the copy
    // up to date.
    if (comparator.isBetter(a_indicators, m_bestIndicators)) {
        m_bestIndicators =
            m_bestSolutionKeeper.update(m_cg, a_indicators, m_pendingStatistics, m_completedConstruction);
    }
    emitIfRequested(m_completedConstruction ? ResponseType::Updated : ResponseType::Incomplete);
}

void Solution::notifyConstructionCompleted() {
    BASE_ASSERT(!m_completedConstruction);
    m_completedConstruction = true;
    m_indicators = m_cg.computeIndicators();
    BASE_ASSERT(m_pendingStatistics.m_nmbConstructedSolutions == 0);
    // Must be set before the offer below: the keeper merges it first and thereby knows that a
    // construction has completed.
    m_pendingStatistics.m_nmbConstructedSolutions = 1;
    // Offered without asking whether it beats m_bestIndicators, because those may stem from a
    // better rated partial schedule that this one must replace.
    m_bestIndicators = m_bestSolutionKeeper.update(m_cg, m_indicators, m_pendingStatistics, true);
    emitIfRequested(ResponseType::Updated);
}

std::vector<Indicators> Solution::getBestIndicatorsHistory() const {
    return m_bestSolutionKeeper.getBestIndicatorsHistory();
}

}  // namespace scheduler
