/*
 * Edits the edges of a schedule graph and serves dates, critical nodes and ratings from caches.
 * connect and invalidate write the edge rows and pass through noteEdit, which drops the cached
 * results but records the touched nodes, so that later passes can update dates instead of starting
 * over. The getters test their bit in m_validCaches, compute when it is unset and then set it,
 * even though they are const. Latest dates and ratings build on the earliest dates, which are
 * therefore brought up to date first. An edit that went past noteEdit would leave outdated results
 * in use.
 */
#include "scheduler/graph/ConjunctiveGraph.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "scheduler/graph/CriticalNodes.h"
#include "scheduler/graph/IndicatorCalculator.h"
#include "scheduler/graph/ScheduleExtraction.h"
#include "scheduler/graph/TimeDirection.h"
#include "scheduler/model/Logging.h"

namespace scheduler {

namespace {

// A date as the duration since time 0; a negative date raises Duration::OverflowException.
base::Duration durationSinceEpoch(base::PointInTime a_date) {
    return a_date.isInfinite() ? base::Duration::infinity() : base::Duration(a_date.getSeconds());
}

}  // namespace

ConjunctiveGraph::ConjunctiveGraph(Preprocessor const& a_preprocessor) : BasicConjunctiveGraph(a_preprocessor) {
    // The passes hand the queue's array over as the topological order and take
    // the previous order's array as the next queue; both hold every node.
    unsigned const nmbNodes = getNmbNodes();
    m_topologicalOrdering.reserve(nmbNodes);
    m_queueStorage.m_queue.reserve(nmbNodes);
    // A full pass swaps the dates and capacities with the previous ones: both
    // hold every node.
    m_earliestStartDates.reserve(nmbNodes);
    m_previousEarliestStartDates.reserve(nmbNodes);
    m_batchCapacities.reserve(nmbNodes);
    m_previousBatchCapacities.reserve(nmbNodes);
    // A flag is set exactly while its node is in m_dirtyNodes, so a node enters that list once at
    // most and the reserved space suffices.
    m_isDirty.assign(nmbNodes, 0);
    m_dirtyNodes.reserve(nmbNodes);
    // One bit for each of 2n + 2 places, rounded up to whole words: 100 nodes make 202 places and
    // take 4 words.
    m_waitingPlaces.reserve((2 * nmbNodes + 2 + 63) / 64);
    m_dateChanges.reserve(nmbNodes);
    m_dynamicOrdering.reserve(nmbNodes);
    m_finalDateTree.resize(static_cast<unsigned>(getIncomingEdges(getFinalNodeIndex()).size()));
    m_latest.resize(*this);
    m_rating.resize(*this);
    // Holds only if there are no batch families and no node has an unavailability period. The loop
    // ends at the first node that has one.
    m_readyDatesOnly = getFamilies().empty();
    for (unsigned node = 0; node < nmbNodes && m_readyDatesOnly; ++node) {
        m_readyDatesOnly = getPreprocessor().getUnavailabilityPeriodsByBegin(node).empty();
    }
    BASE_LOG(getLogger(), info) << "Initialized ConjunctiveGraph with " << getNmbNodes() << " nodes.";
}

// ---------------------------------------------------------------------------
// Edge editing

base::Duration ConjunctiveGraph::computeEdgeDuration(EdgeHandle const& a_from, EdgeHandle const& a_to) const {
    unsigned const source = a_from.m_nodeIndex;
    unsigned const target = a_to.m_nodeIndex;
    // Edges from the start node carry dates rather than processing times, because the distance
    // from time 0 is the earliest date the target may start.
    if (source == 0) {
        if (isArtificial(target)) {
            return base::Duration();
        }
        if (a_to.m_edgeIndex == 0) {
            return durationSinceEpoch(getJobData(getJobIndex(target)).m_releaseDate);
        }
        // The slot of the target tells the resource, as its index was fixed at construction. A
        // resource available at 100 whose initial setup family needs 20 to change over gives 120;
        // if either family is unknown, it stays at 100.
        Resource const& resource = getResource(getIncomingEdges(target)[a_to.m_edgeIndex]->m_resourceIndex);
        base::Duration duration = durationSinceEpoch(resource.m_availabilityDate);
        boost::optional<unsigned> const& family = getSetupFamily(a_to);
        if (resource.m_initialSetupFamilyIndex && family) {
            duration = duration + getSetupDuration(*resource.m_initialSetupFamilyIndex, *family);
        }
        return duration;
    }
    base::Duration duration = getProcessingDuration(source);
    // Setup time applies only between two operations on a resource slot. With 30 of processing and
    // 5 of setup, the resource edge lasts 35, while the route edge and the edge to the final node
    // last 30.
    if (a_from.m_edgeIndex >= 1 && !isArtificial(source) && !isArtificial(target) &&
        getPreprocessor().getNmbSetupFamilies() != 0) {
        BASE_ASSERT(a_to.m_edgeIndex >= 1);
        boost::optional<unsigned> const& sourceFamily = getSetupFamily(a_from);
        boost::optional<unsigned> const& targetFamily = getSetupFamily(a_to);
        if (sourceFamily && targetFamily) {
            duration = duration + getSetupDuration(*sourceFamily, *targetFamily);
        }
    }
    return duration;
}

// Writes both copies of the edge with one duration. The former neighbours of the two slots are not
// touched and still point here, so the caller has to reconnect or invalidate them as well.
void ConjunctiveGraph::connect(EdgeHandle const& a_from, EdgeHandle const& a_to) {
    auto outEdges = getMutableOutgoingEdges(a_from.m_nodeIndex);
    auto inEdges = getMutableIncomingEdges(a_to.m_nodeIndex);
    BASE_ASSERT(a_from.m_edgeIndex < outEdges.size());
    BASE_ASSERT(a_to.m_edgeIndex < inEdges.size());
    base::Duration const duration = computeEdgeDuration(a_from, a_to);
    GraphEdge& outEdge = outEdges[a_from.m_edgeIndex];
    GraphEdge& inEdge = inEdges[a_to.m_edgeIndex];
    outEdge.m_oppositeNode = a_to.m_nodeIndex;
    outEdge->m_duration = duration;
    inEdge.m_oppositeNode = a_from.m_nodeIndex;
    inEdge->m_duration = duration;
    // The final node's incoming slots are tracked one by one, so a changed slot is reported in
    // addition to the node. invalidate does the same.
    if (a_to.m_nodeIndex == getFinalNodeIndex()) {
        noteFinalSlot(a_to.m_edgeIndex);
    }
    noteEdit(a_from.m_nodeIndex, a_to.m_nodeIndex);
}

void ConjunctiveGraph::noteEdit(unsigned a_from, unsigned a_to) {
    // One edge can shift dates, critical nodes and ratings throughout the graph, so no cached
    // result survives an edit.
    m_validCaches = 0;
    // invalidate passes INVALID_INDEX, since it disables slots of one node without naming a second
    // end.
    if (a_from != INVALID_INDEX) {
        m_latest.noteChange(a_from);
    }
    m_latest.noteChange(a_to);
    // Only the target is marked: a changed edge acts directly on the start of the node it enters,
    // and nodes further on are affected only through that one.
    if (m_incrementalDates) {
        if (!m_isDirty[a_to]) {
            m_isDirty[a_to] = 1;
            m_dirtyNodes.push_back(a_to);
        }
    }
    // Only a new edge can contradict the stored order. Taking edges away leaves a topological
    // order valid, so invalidate has nothing to report here.
    if (a_from != INVALID_INDEX) {
        m_dynamicOrdering.noteEdge(a_from, a_to, getNmbNodes());
    }
}

void ConjunctiveGraph::invalidate(EdgeHandle const& a_edgeHandle) {
    auto inEdges = getMutableIncomingEdges(a_edgeHandle.m_nodeIndex);
    auto outEdges = getMutableOutgoingEdges(a_edgeHandle.m_nodeIndex);
    BASE_ASSERT(a_edgeHandle.m_edgeIndex < inEdges.size() || a_edgeHandle.m_edgeIndex < outEdges.size());
    // The start node has no incoming row and the final node no outgoing one, so each side is
    // checked by itself. For an operation, slot 2 is disabled in both rows at once. The opposite
    // nodes stay in place, so the duration must be checked before a neighbour is relied on.
    if (a_edgeHandle.m_edgeIndex < inEdges.size()) {
        inEdges[a_edgeHandle.m_edgeIndex]->m_duration = base::Duration::infinity();
        if (a_edgeHandle.m_nodeIndex == getFinalNodeIndex()) {
            noteFinalSlot(a_edgeHandle.m_edgeIndex);
        }
    }
    if (a_edgeHandle.m_edgeIndex < outEdges.size()) {
        outEdges[a_edgeHandle.m_edgeIndex]->m_duration = base::Duration::infinity();
    }
    // The copies held by the neighbours are not changed by this call; only this node is noted as
    // edited.
    noteEdit(INVALID_INDEX, a_edgeHandle.m_nodeIndex);
}

// ---------------------------------------------------------------------------
// Unavailability periods in the backward pass

void ConjunctiveGraph::adjustLatestStartDate(RowRange<base::Interval const> a_periods, base::PointInTime& a_startDate,
                                             base::Duration a_processingDuration) {
    // The backward adjustment expects the periods with the latest end first, for instance ends of
    // 50, 30 and 10. Equal ends are accepted, because the comparison is strict.
    BASE_ASSERT(std::is_sorted(a_periods.begin(), a_periods.end(), [](base::Interval const& a, base::Interval const& b) {
        return a.getEnd() > b.getEnd();
    }));
    adjustStartDateForUnavailabilities<false>(a_periods, a_startDate, a_processingDuration);
}

void ConjunctiveGraph::considerUnavailabilitiesInBackwardPass(unsigned a_nodeIndex,
                                                             base::PointInTime& a_latestStartDate) const {
    // The start and final node are not operations, so no periods or processing time are looked up
    // for them and their date stays as given.
    if (isArtificial(a_nodeIndex)) {
        return;
    }
    auto const periods = getPreprocessor().getUnavailabilityPeriodsByEndDescending(a_nodeIndex);
    // The date is changed in place and stays untouched if the node has no unavailability periods.
    if (!periods.empty()) {
        adjustLatestStartDate(periods, a_latestStartDate, getProcessingDuration(a_nodeIndex));
    }
}

// ---------------------------------------------------------------------------
// Backward pass

std::vector<base::PointInTime> const& ConjunctiveGraph::getLatestStartDates() const {
    if (!isCacheValid(LatestStartDatesBit)) {
        // Called for its effect only: pending edits have to reach the earliest dates before the
        // latest ones are updated.
        getEarliestStartDates();
        try {
            m_latest.update(*this, m_rating.getLatestChanges());
        } catch (...) {
            // The update reports the changed dates to the rating as it goes. After an exception
            // that report may be incomplete, so the rating must not build on it. The cache bit is
            // still unset, and the next call tries again.
            m_rating.invalidate();
            throw;
        }
        m_validCaches |= LatestStartDatesBit;
    }
    return m_latest.get();
}

// ---------------------------------------------------------------------------
// Job completion, indicator nodes, critical nodes

base::PointInTime ConjunctiveGraph::getJobCompletionTime(unsigned a_jobIndex) const {
    std::vector<base::PointInTime> const& esd = getEarliestStartDates();
    auto const incomingEdgesOfFinalNode = getIncomingEdges(getFinalNodeIndex());
    BASE_ASSERT(a_jobIndex < incomingEdgesOfFinalNode.size());
    GraphEdge const& finalEdge = incomingEdgesOfFinalNode[a_jobIndex];
    // The job's slot at the final node leads back to its last operation: a start at 40 and an edge
    // of 15 give 55. In the empty schedule the slot leads back to the start node, and the edge
    // holds the release date.
    return esd[finalEdge.m_oppositeNode] + finalEdge->getDuration();
}

std::vector<unsigned> const& ConjunctiveGraph::getIndicatorNodes() const {
    if (!isCacheValid(IndicatorNodesBit)) {
        CriticalNodes::computeIndicatorNodes(*this, m_indicatorNodes);
        m_validCaches |= IndicatorNodesBit;
    }
    return m_indicatorNodes;
}

bool ConjunctiveGraph::isCritical(unsigned a_nodeIndex) const {
    if (!isCacheValid(CriticalNodesBit)) {
        // The flags of all nodes are filled by the first query after an edit; further queries only
        // read them. The index must be that of an existing node.
        CriticalNodes::computeCriticalNodes(*this, m_criticalNodes);
        m_validCaches |= CriticalNodesBit;
    }
    return m_criticalNodes[a_nodeIndex] != 0;
}

// ---------------------------------------------------------------------------
// Rating

Indicators ConjunctiveGraph::computeIndicators() const {
    switch (getParameters().m_startDatePolicy) {
        case Parameters::StartDatePolicy::Earliest:
            return computeIndicators(false, true);
        case Parameters::StartDatePolicy::Latest:
            return computeIndicators(false, false);
        case Parameters::StartDatePolicy::ELBest:
            break;
    }
    Indicators earliestBased = computeIndicators(false, true);
    Indicators latestBased = computeIndicators(false, false);
    // If neither rating is better, the latest dates win. getPolicyDependentStartDates makes the
    // same choice, and the two must stay alike so that the reported dates belong to the reported
    // indicators.
    return getIndicatorComparator().isBetter(earliestBased, latestBased) ? earliestBased : latestBased;
}

base::PointInTime ConjunctiveGraph::computeMakespan() const {
    // Without maximum time lags every policy rates the earliest start dates.
    if (getParameters().m_startDatePolicy != Parameters::StartDatePolicy::Earliest && !getMaxTimeLags().empty()) {
        // Infinity stands for no answer here, not for a late schedule: the policy may end up
        // rating other dates. MakespanBound::keepContenders then keeps all its candidates.
        return base::PointInTime::infinity();
    }
    return getEarliestStartDates()[getFinalNodeIndex()];
}

Indicators ConjunctiveGraph::computeIndicators(bool a_utopia, bool a_earliest) const {
    // Utopia ratings bypass m_rating, which rates the real schedule from step to step.
    if (a_utopia) {
        return computeIndicatorsAfresh(a_utopia, a_earliest);
    }
    getEarliestStartDates();
    return m_rating.rate(*this, a_earliest);
}

Indicators ConjunctiveGraph::computeIndicatorsAfresh(bool a_utopia, bool a_earliest) const {
    return IndicatorCalculator::computeIndicators(*this, a_utopia, a_earliest);
}

Indicators ConjunctiveGraph::computeEarliestStartDateRelatedUtopiaIndicators() const {
    // The pass leaves utopia dates where the earliest start dates are kept. They are rated while
    // still in place, and the bit is cleared afterwards so that the next getter computes the real
    // dates again. Asking for the earliest dates in between could replace them too soon.
    runForwardPass(true);
    Indicators const indicators = computeIndicators(true, true);
    m_validCaches &= static_cast<std::uint8_t>(~EarliestStartDatesBit);
    return indicators;
}

// Returns a reference to a cached vector, so a caller that goes on to edit the graph must copy the
// dates first.
std::vector<base::PointInTime> const& ConjunctiveGraph::getPolicyDependentStartDates() const {
    switch (getParameters().m_startDatePolicy) {
        case Parameters::StartDatePolicy::Earliest:
            return getEarliestStartDates();
        case Parameters::StartDatePolicy::Latest:
            return getLatestStartDates();
        case Parameters::StartDatePolicy::ELBest:
            break;
    }
    bool const earliestIsBetter =
        getIndicatorComparator().isBetter(computeIndicators(false, true), computeIndicators(false, false));
    return earliestIsBetter ? getEarliestStartDates() : getLatestStartDates();
}

// The result lives in a member that the next call overwrites, so two results cannot be held by
// reference at the same time.
std::vector<double> const& ConjunctiveGraph::computeScheduledTargetVolumes(
    std::vector<base::PointInTime> const& a_startDates) const {
    IndicatorCalculator::computeScheduledTargetVolumes(*this, a_startDates, m_targetVolumes);
    return m_targetVolumes;
}

// ---------------------------------------------------------------------------
// Schedule extraction

std::vector<TargetSatisfaction> ConjunctiveGraph::computeTargetSatisfactions() const {
    // Taken as a copy, so the dates stay fixed whatever the extraction makes the graph compute.
    std::vector<base::PointInTime> const dates = getPolicyDependentStartDates();
    return computeTargetSatisfactions(dates);
}

std::vector<TargetSatisfaction> ConjunctiveGraph::computeTargetSatisfactions(
    std::vector<base::PointInTime> const& a_startDates) const {
    return ScheduleExtraction::computeTargetSatisfactions(*this, a_startDates);
}

std::vector<ScheduledJob> ConjunctiveGraph::computeScheduledJobs() const {
    return ScheduleExtraction::computeScheduledJobs(*this);
}

std::vector<ScheduledSetupInterval> ConjunctiveGraph::computeScheduledSetupIntervals() const {
    return ScheduleExtraction::computeScheduledSetupIntervals(*this);
}

void ConjunctiveGraph::logStartDates() const {
    // The dates are computed only when trace records are written at all.
    if (!getLogger().open_record(boost::log::keywords::severity = base::log::Severity::trace)) {
        return;
    }
    BASE_LOG(getLogger(), trace) << "Graph: " << '\n' << static_cast<BasicConjunctiveGraph const&>(*this);
    BASE_LOG(getLogger(), trace) << "StartDates (NodeInde, Earliest, Latest) ";
    std::vector<base::PointInTime> const& esd = getEarliestStartDates();
    std::vector<base::PointInTime> const& lsd = getLatestStartDates();
    // Both vectors are indexed by node, including the start node 0 and the final node.
    for (unsigned i = 0; i < getNmbNodes(); ++i) {
        BASE_LOG(getLogger(), trace) << i << ", " << esd[i] << ", " << lsd[i];
    }
}

}  // namespace scheduler
