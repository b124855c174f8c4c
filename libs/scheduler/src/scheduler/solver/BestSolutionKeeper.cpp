/*
 * Keeps one incumbent for several workers and turns it, or a run's current schedule, into
 * responses. A run's offer first merges its counters into the shared statistics, then is compared
 * with the last history entry, and on success replaces the graph copy and extends the history.
 * These steps share one mutex section, so graph, history and statistics agree whenever another
 * worker looks. The callbacks' set is called inside that section, so a callback must not call back
 * into a method that locks: std::mutex is not recursive.
 */
#include "scheduler/solver/BestSolutionKeeper.h"

#include <cstdint>
#include <utility>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/Callbacks.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/solver/PendingStatistics.h"

namespace scheduler {

BestSolutionKeeper::BestSolutionKeeper(IndicatorComparator const& a_indicatorComparator,
                                       Indicators const& a_utopiaIndicators, Callbacks& a_callbacks)
    : m_startTime(std::chrono::steady_clock::now()),
      m_indicatorComparator(a_indicatorComparator),
      m_utopiaIndicators(a_utopiaIndicators),
      m_callbacks(a_callbacks),
      m_bestIndicatorsHistory(1, Indicators()) {}

BestSolutionKeeper::~BestSolutionKeeper() = default;

Indicators BestSolutionKeeper::update(ConjunctiveGraph const& a_cg, Indicators const& a_indicators,
                                      PendingStatistics& a_pendingStatistics, bool a_completedConstruction) {
    // The caller passes indicators it has already computed; they must belong to a_cg in its
    // present state, or the history would describe another schedule than the stored graph.
    BASE_ASSERT(a_indicators == a_cg.computeIndicators());
    // A partial schedule may rate better than any complete one; only complete
    // schedules are bounded by the utopia indicators.
    BASE_ASSERT(!a_completedConstruction ||
                !m_indicatorComparator.isBetter(a_cg.computeIndicators(), a_cg.getUtopiaIndicators()));

    std::lock_guard<std::mutex> const lock(m_mutex);
    // Merging comes before the check below. A run that has just completed brings its construction
    // count along, so its own offer already sees completedConstruction() as true and can be
    // emitted as Initial.
    a_pendingStatistics.update(m_statistics);
    // If run A has completed and run B still constructs, B's partial offer ends here. B's counters
    // are merged all the same, and B receives the shared best.
    if (m_statistics.completedConstruction() && !a_completedConstruction) {
        return m_bestIndicatorsHistory.back();
    }

    // The comparison is skipped because a partial schedule may rate better than the complete one
    // that has to replace it. The history can therefore get worse at this one entry.
    bool const replacesPartial = m_bestGraph && !m_bestGraphIsComplete && a_completedConstruction;
    if (!m_bestGraph || replacesPartial) {
        // The first incumbent, or the first complete one: taken without comparison.
        if (m_bestGraph) {
            *m_bestGraph = a_cg;
        } else {
            // Only the first incumbent allocates a graph object; later ones are assigned into it.
            m_bestGraph = std::make_unique<ConjunctiveGraph>(a_cg);
        }
        m_bestGraphIsComplete = a_completedConstruction;
        // The graph and the last history entry must change together, since getBestSolution reads
        // the indicators from the history and the jobs from the graph.
        m_bestIndicatorsHistory.push_back(a_indicators);
        m_statistics.m_elapsedSeconds = getElapsedSeconds();
        // A partial first incumbent is stored silently; Initial waits for the complete one that
        // replaces it.
        if (m_statistics.completedConstruction() && m_callbacks.shouldEmit(ResponseType::Initial)) {
            m_callbacks.set(getBestSolution(ResponseType::Initial));
        }
    } else if (m_indicatorComparator.isBetter(a_indicators, m_bestIndicatorsHistory.back())) {
        // Counts replacements won by comparison only, so neither the first incumbent nor the first
        // complete one adds to it.
        ++m_statistics.m_nmbImprovements;
        *m_bestGraph = a_cg;
        m_bestGraphIsComplete = a_completedConstruction;
        m_statistics.m_elapsedSeconds = getElapsedSeconds();
        m_bestIndicatorsHistory.push_back(a_indicators);
        // Among partial schedules the callbacks are asked about Improved too, but getBestSolution
        // then types the response Incomplete.
        if (m_callbacks.shouldEmit(ResponseType::Improved)) {
            m_callbacks.set(getBestSolution(ResponseType::Improved));
        }
    }
    return m_bestIndicatorsHistory.back();
}

void BestSolutionKeeper::set(ResponseType a_type, std::vector<ScheduledJob> const& a_jobs,
                             std::vector<ScheduledSetupInterval> const& a_setupIntervals,
                             std::vector<TargetSatisfaction> const& a_targetSatisfactions,
                             Indicators const& a_indicators, PendingStatistics& a_pendingStatistics) {
    // The copies are made before the lock is taken, so large job lists do not hold up other
    // workers. Only the statistics need the lock.
    Response response;
    response.m_type = a_type;
    response.m_indicators = a_indicators;
    response.m_utopiaIndicators = m_utopiaIndicators;
    response.m_jobs = a_jobs;
    response.m_setupIntervals = a_setupIntervals;
    response.m_targetSatisfactions = a_targetSatisfactions;

    std::lock_guard<std::mutex> const lock(m_mutex);
    a_pendingStatistics.update(m_statistics);
    m_statistics.m_elapsedSeconds = getElapsedSeconds();
    // Taken after the merge, so the response includes the calling run's latest counters.
    response.m_statistics = m_statistics;
    m_callbacks.set(std::move(response));
}

Response BestSolutionKeeper::getBestSolution(ResponseType a_type) const {
    Response response;
    response.m_type = m_statistics.completedConstruction() ? a_type : ResponseType::Incomplete;
    response.m_indicators = m_bestIndicatorsHistory.back();
    response.m_utopiaIndicators = m_utopiaIndicators;
    response.m_statistics = m_statistics;
    response.m_statistics.m_elapsedSeconds = getElapsedSeconds();
    // With no incumbent, the response carries the default indicators from the history and leaves
    // the three lists as a new Response has them.
    if (m_bestGraph) {
        response.m_jobs = m_bestGraph->computeScheduledJobs();
        response.m_setupIntervals = m_bestGraph->computeScheduledSetupIntervals();
        response.m_targetSatisfactions = m_bestGraph->computeTargetSatisfactions();
    }
    return response;
}

Indicators BestSolutionKeeper::getBestIndicators() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_bestIndicatorsHistory.back();
}

// Returns a copy made under the lock; a reference would be read after the lock is gone, while
// update may be growing the vector.
std::vector<Indicators> BestSolutionKeeper::getBestIndicatorsHistory() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_bestIndicatorsHistory;
}

void BestSolutionKeeper::setComputationCompleted(bool a_completedComputation) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_statistics.m_completedComputation = a_completedComputation;
}

// Reads the statistics and the incumbent unlocked, so it must run after the last worker has ended,
// as in SchedulingAlgorithm::schedule.
void BestSolutionKeeper::emitFinalResponse() {
    if (m_statistics.completedConstruction() && m_callbacks.shouldEmit(ResponseType::Final)) {
        m_callbacks.set(getBestSolution(ResponseType::Final));
    }
}

void BestSolutionKeeper::updatePendingStatistics(PendingStatistics& a_pendingStatistics) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    a_pendingStatistics.update(m_statistics);
}

// Takes no lock, so several workers can be inside the callbacks' polling methods at once, even
// while another is in set.
bool BestSolutionKeeper::shouldContinueComputation() const { return m_callbacks.shouldContinueComputation(); }

bool BestSolutionKeeper::shouldEmit(ResponseType a_type) const { return m_callbacks.shouldEmit(a_type); }

// The steady clock never runs backwards, so later calls never give smaller values. For example,
// 1500000000 nanoseconds give 1.5.
double BestSolutionKeeper::getElapsedSeconds() const {
    std::int64_t const nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_startTime).count();
    return static_cast<double>(nanoseconds) / 1e9;
}

}  // namespace scheduler
