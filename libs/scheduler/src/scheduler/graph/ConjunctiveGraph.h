#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/time/Duration.h"
#include "base/time/Interval.h"
#include "base/time/PointInTime.h"
#include "scheduler/graph/BasicConjunctiveGraph.h"
#include "scheduler/graph/DateJournal.h"
#include "scheduler/graph/DynamicOrdering.h"
#include "scheduler/graph/EdgeHandle.h"
#include "scheduler/graph/FinalDateTree.h"
#include "scheduler/graph/IncrementalRating.h"
#include "scheduler/graph/LatestStartDates.h"
#include "scheduler/graph/Move.h"
#include "scheduler/graph/MoveScratch.h"
#include "scheduler/graph/RearrangementSearch.h"
#include "scheduler/graph/TopologicalQueue.h"
#include "scheduler/graph/TopologicalQueueStorage.h"
#include "scheduler/model/Capacity.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/model/ScheduledJob.h"
#include "scheduler/model/ScheduledSetupInterval.h"
#include "scheduler/model/TargetSatisfaction.h"

namespace scheduler {

class Callbacks;

// The schedule graph with its edge editing and everything computed from it:
// topological order, earliest start dates (forward pass, which also forms the
// batches), latest start dates (backward pass), indicator nodes, critical
// nodes, the rating and the schedule a response reports.
//
// Queries are const and fill caches; connect, invalidate and invalidateCache
// make every cache stale. The passes reuse the graph's own scratch arrays, so
// after the first pass they do not allocate. A graph belongs to one thread.
//
// The parts with state of their own are members: DynamicOrdering,
// FinalDateTree and DateJournal serve the incremental forward pass,
// RearrangementSearch the rearranging one, LatestStartDates the backward pass
// and IncrementalRating the rating. IndicatorCalculator sums the rating
// afresh, CriticalNodes finds indicator and critical nodes and
// ScheduleExtraction reads off the response content. The forward pass itself,
// incremental and full with its rearrangement, is defined in
// ConjunctiveGraphForwardPass.cpp.
class ConjunctiveGraph : public BasicConjunctiveGraph {
public:
    using Queue = TopologicalQueue<ConjunctiveGraph>;

    // The batch decision of the forward pass for one node.
    class RearrangementEvaluation {
    public:
        bool m_createBatch = false;      // the node joins its resource predecessor's batch
        bool m_searchCandidate = false;  // a rearrangement could let it join a predecessor's batch
        EdgeHandle m_batchPredecessor;   // the predecessor's slot on the resource concerned; default when neither flag is set
    };

    // Writes "Initialized ConjunctiveGraph with <N> nodes." at info.
    explicit ConjunctiveGraph(Preprocessor const& a_preprocessor);

    // The duration connect gives an edge from outgoing slot a_from to incoming slot a_to.
    base::Duration computeEdgeDuration(EdgeHandle const& a_from, EdgeHandle const& a_to) const;
    // Edge editing. connect links outgoing slot a_from to incoming slot a_to and
    // computes the edge's duration: the processing duration of the source plus
    // the sequence-dependent setup between two operations on a resource; from
    // the start node the release date (route slot) or the availability date plus
    // the initial setup (resource slot); 0 from the start node to the final node.
    void connect(EdgeHandle const& a_from, EdgeHandle const& a_to);
    // Disables slot a_edgeHandle.m_edgeIndex of the node, incoming and outgoing.
    void invalidate(EdgeHandle const& a_edgeHandle);
    // Makes every cache stale; the next query recomputes everything.
    void invalidateCache() {
        m_validCaches = 0;
        m_incrementalDates = false;
        m_finalDateTree.invalidate();
        m_latest.invalidate();
        m_rating.invalidate();
    }
    // Scratch memory for the moves on this graph.
    MoveScratch& getMoveScratch() const { return m_moveScratch; }

    // The callbacks asked whether to go on inside long steps on this graph (a
    // rearranging pass, a long neighbourhood, a series of samples), once per
    // a_pollInterval units of work; none by default. Copies of the graph ask
    // the same callbacks.
    static constexpr unsigned defaultStopPollInterval = 1u << 16;
    void setStopCallbacks(Callbacks const* a_callbacks, unsigned a_pollInterval = defaultStopPollInterval) {
        m_stopCallbacks = a_callbacks;
        m_stopPollInterval = a_pollInterval;
        m_stopRequested = false;
    }
    // Counts a_work units of work (about one node each) and, once the poll
    // interval is full, asks the callbacks whether to go on: true from the
    // poll that found them asking to stop on, so that every later question
    // sees the stop, whoever made the poll. Without callbacks always false.
    bool isStopRequested(unsigned a_work) const;

    // Scheduled nodes in topological order, node 0 first and the final node last.
    std::vector<unsigned> const& getTopologicalOrdering() const;
    // Earliest start dates; infinite for unscheduled nodes. After an edit only
    // the nodes behind the edited edges are recomputed (see updateDatesIncrementally).
    std::vector<base::PointInTime> const& getEarliestStartDates() const;
    // An order of the scheduled nodes that every enabled edge follows, kept
    // between edits and repaired locally; INVALID_INDEX marks free places (and
    // nodes not scheduled yet have no place). Unlike getTopologicalOrdering it
    // is not the queue order of a forward pass.
    std::vector<unsigned> const& getDynamicOrdering() const {
        if (m_dynamicOrdering.needsUpdate()) {
            m_dynamicOrdering.update(*this, m_queueStorage);
        }
        return m_dynamicOrdering.get();
    }
    unsigned getDynamicPosition(unsigned a_nodeIndex) const {
        getDynamicOrdering();
        return m_dynamicOrdering.getPosition(a_nodeIndex);
    }
    // The same order under the names the neighbourhood code reads an order by.
    unsigned getOrderPosition(unsigned a_nodeIndex) const { return getDynamicPosition(a_nodeIndex); }
    unsigned getNodeAtOrderPosition(unsigned a_position) const { return m_dynamicOrdering.getNode(a_position); }
    unsigned getOrderSize() const { return static_cast<unsigned>(getDynamicOrdering().size()); }
    // Nodes whose earliest start date or batch capacity the last recomputation
    // changed; only meaningful when getEarliestStartDates did not run a full pass
    // since the last call of clearDateChanges (wasFullyRecomputed).
    std::vector<unsigned> const& getDateChanges() const { return m_dateChanges; }
    bool wasFullyRecomputed() const { return m_fullyRecomputed; }
    void clearDateChanges() const {
        m_dateChanges.clear();
        m_fullyRecomputed = false;
    }
    // Date journal of a trial move: from beginDateJournal on, every date and
    // batch capacity the incremental update overwrites is recorded, so that
    // once the trial is undone, restoreJournaledDates puts them back without
    // recomputing. A full pass or an overlong journal drops it; endDateJournal
    // drops it when the trial is kept.
    void beginDateJournal() const;
    void endDateJournal() const {
        m_dateJournal.end();
        m_rating.endTrial();
    }
    // The graph must be as at beginDateJournal. False when there is no journal
    // (the dates are then recomputed on the next query as usual).
    bool restoreJournaledDates() const;
    // The forward pass. With a_routeOnly, operations get their route-ready time
    // only (release dates and route predecessors).
    void updateStartDates(bool a_routeOnly);
    // The forward pass, moving operations behind batch predecessors that still
    // have room (resequencing: from further down the chain; reassignment: an
    // alternative in place of a scheduled operation). Returns the moves that
    // undo those rearrangements, to be executed in list order.
    std::vector<Move> updateStartDates(bool a_resequence, bool a_reassign, bool a_routeOnly);
    // Nothing when both flags are false; otherwise the forward pass above.
    std::vector<Move> rearrange(bool a_resequence, bool a_reassign);
    // Latest start dates that keep every job's end and node 0 at 0. After an
    // edit only the nodes in front of the edited edges and of the changed
    // earliest start dates are recomputed (see LatestStartDates).
    std::vector<base::PointInTime> const& getLatestStartDates() const;

    // Batch capacity left at the node after the forward pass; zero without batch family.
    Capacity getRemainingCapacity(unsigned a_nodeIndex) const;
    // The forward pass's batch decision for node a_nodeIndex over its incoming resource edges.
    RearrangementEvaluation evaluateRearrangement(unsigned a_nodeIndex, RowRange<GraphEdge const> a_resourceEdges,
                                                  Queue const& a_queue) const;
    // The predecessor has capacity left and no resource successor other than
    // the node has been taken from the queue yet.
    bool isBatchPredecessorCandidate(unsigned a_predecessor, unsigned a_nodeIndex, Queue const& a_queue) const;

    // Unavailability rules applied to a latest start date of the node.
    void considerUnavailabilitiesInBackwardPass(unsigned a_nodeIndex, base::PointInTime& a_latestStartDate) const;
    // The rules on their own: periods sorted by begin (forward) or by end from
    // the latest (backward).
    static void adjustEarliestStartDate(RowRange<base::Interval const> a_periods, base::PointInTime& a_startDate,
                                        base::Duration a_processingDuration);
    static void adjustLatestStartDate(RowRange<base::Interval const> a_periods, base::PointInTime& a_startDate,
                                      base::Duration a_processingDuration);

    // End of the job's last scheduled operation, infinite where it starts only
    // at infinity; for a job without scheduled operations the duration of its
    // start-to-final edge.
    base::PointInTime getJobCompletionTime(unsigned a_jobIndex) const;
    // Nodes whose start dates the objective depends on.
    std::vector<unsigned> const& getIndicatorNodes() const;
    // On a tight path of latest start dates to an indicator node.
    bool isCritical(unsigned a_nodeIndex) const;

    // Rating under the request's start-date policy.
    Indicators computeIndicators() const;
    // The makespan computeIndicators() would report, without rating the jobs;
    // infinite where the policy may rate latest start dates that differ.
    base::PointInTime computeMakespan() const;
    // Rating over earliest (a_earliest or a_utopia or no time lags) or latest
    // start dates; a_utopia leaves score and target satisfaction 0. Without
    // a_utopia the rating is kept from call to call and only the jobs, nodes
    // and time lags whose dates changed are rated again (IncrementalRating).
    Indicators computeIndicators(bool a_utopia, bool a_earliest) const;
    // The same rating summed afresh over every job, node and time lag.
    Indicators computeIndicatorsAfresh(bool a_utopia, bool a_earliest) const;
    // The kept sums of the terms the earliest start dates decide.
    IncrementalRating::EarliestSums getEarliestRatingSums() const {
        getEarliestStartDates();
        return m_rating.getEarliestSums(*this);
    }
    Indicators computeUtopiaIndicators() const { return computeIndicators(true, true); }
    // Rating over route-only start dates; the earliest start dates are stale afterwards.
    Indicators computeEarliestStartDateRelatedUtopiaIndicators() const;
    // The start dates the policy reports.
    std::vector<base::PointInTime> const& getPolicyDependentStartDates() const;
    // Volume per target over the given start dates. The result lives in the
    // graph's scratch memory until the next call.
    std::vector<double> const& computeScheduledTargetVolumes(std::vector<base::PointInTime> const& a_startDates) const;

    // Response content over the policy's start dates.
    std::vector<TargetSatisfaction> computeTargetSatisfactions() const;
    std::vector<TargetSatisfaction> computeTargetSatisfactions(std::vector<base::PointInTime> const& a_startDates) const;
    std::vector<ScheduledJob> computeScheduledJobs() const;
    std::vector<ScheduledSetupInterval> computeScheduledSetupIntervals() const;

    // Trace records of the graph and both start dates of every node.
    void logStartDates() const;

private:
    enum CacheBit : std::uint8_t {
        TopologicalOrderingBit = 1,
        IndicatorNodesBit = 2,
        EarliestStartDatesBit = 4,
        LatestStartDatesBit = 8,
        CriticalNodesBit = 16,
    };
    bool isCacheValid(CacheBit a_bit) const { return (m_validCaches & a_bit) != 0; }

    // Cache bookkeeping of an edit: the nodes whose dates must be recomputed
    // and the edges the dynamic order must follow.
    void noteEdit(unsigned a_from, unsigned a_to);
    // Recomputes the earliest start dates of the dirty nodes and, in dynamic
    // order, of everything behind them whose dates change; the forward pass's
    // rules for one node without rearrangement.
    void updateDatesIncrementally() const;
    // The forward pass's date and batch capacity of one scheduled node, given
    // final dates of its sources (no rearrangement).
    void computeDates(unsigned a_node, base::PointInTime& a_startDate, Capacity& a_capacity) const;
    // computeDates where no batch can form and no unavailability period
    // applies (m_readyDatesOnly) and the final node's date is not read from
    // its max-tree: the latest ready date over the incoming edges.
    void computeReadyDate(unsigned a_node, base::PointInTime& a_startDate, Capacity& a_capacity) const;
    // The final node's slots fed by a node whose date changed: the job the
    // node ends, if any, and the slots of the final date tree.
    void noteFinalSlotsOf(unsigned a_node) const {
        if (!isArtificial(a_node)) {
            auto const outEdges = getOutgoingEdges(a_node);
            if (!outEdges.empty() && outEdges.front().m_oppositeNode == getFinalNodeIndex()) {
                m_rating.noteCompletionChange(getJobIndex(a_node));
            }
        }
        if (m_finalDateTree.isUsed()) {
            noteFinalTreeSlotsOf(a_node);
        }
    }
    void noteFinalTreeSlotsOf(unsigned a_node) const;
    // The final node's incoming slot that outgoing slot a_slot of operation
    // a_node feeds, as the final node's row is laid out: the route slot feeds
    // the job's slot, a resource slot the resource's slot behind the job slots.
    unsigned getFinalSlotFedBy(unsigned a_node, unsigned a_slot) const {
        return a_slot == 0 ? getJobIndex(a_node) : getNmbJobs() + getOutgoingEdges(a_node)[a_slot]->m_resourceIndex;
    }
    // Unavailability rules applied to the cached earliest start date of the node.
    void considerUnavailabilitiesInForwardPass(unsigned a_nodeIndex) const;
    // The forward pass's rule for a node whose resource edges all come from
    // a_predecessor: it joins the predecessor's batch when both have the same
    // batch family, the predecessor starts no earlier than a_readyDate (the
    // node's route ready date) and its batch has room for the node's job.
    // Inline: the passes ask it for every node they date.
    inline bool joinsBatch(unsigned a_node, unsigned a_predecessor, base::PointInTime a_readyDate) const;
    // A full pass keeps the dates it replaces, to note those it changed.
    void beginFullPass() const;
    void endFullPass() const;
    // The rearranging pass edits the graph; it is reached only through the
    // non-const updateStartDates with a list for the undo moves.
    void runForwardPass(bool a_routeOnly, bool a_resequence = false, bool a_reassign = false,
                        std::vector<Move>* a_undoMoves = nullptr) const;
    // The earliest start date of a_node changed, or whether it is scheduled.
    void noteEarliestChange(unsigned a_node) const {
        m_rating.noteEarliestChange(a_node);
        m_latest.noteChange(a_node);
    }
    // The edge of incoming slot a_slot of the final node or its source's date
    // changed: the slot's ready date and, for a job's slot, the job's
    // completion time must be computed again.
    void noteFinalSlot(unsigned a_slot) const {
        m_finalDateTree.noteSlot(a_slot);
        if (a_slot < getNmbJobs()) {
            m_rating.noteCompletionChange(a_slot);
        }
    }
    // Takes the candidate out and puts the operation it names behind the batch
    // predecessor, noting the moves that undo it.
    void rearrange(RearrangementSearch::Candidate const& a_candidate, EdgeHandle const& a_batchPredecessor,
                   Queue& a_queue, std::vector<Move>& a_undoMoves);

    mutable std::vector<unsigned> m_topologicalOrdering;
    mutable std::vector<Capacity> m_batchCapacities;
    mutable std::vector<unsigned> m_indicatorNodes;
    mutable std::vector<base::PointInTime> m_earliestStartDates;
    mutable LatestStartDates m_latest;
    mutable IncrementalRating m_rating;
    // The earliest start dates and batch capacities before a full pass, to
    // note the nodes it changed.
    mutable std::vector<base::PointInTime> m_previousEarliestStartDates;
    mutable std::vector<Capacity> m_previousBatchCapacities;
    mutable bool m_inFullPass = false;
    mutable std::vector<std::uint8_t> m_criticalNodes;
    mutable std::uint8_t m_validCaches = 0;
    // No batch families and no unavailability periods: a node's earliest start
    // date is the latest ready date over its incoming edges.
    bool m_readyDatesOnly = false;

    // Incremental recomputation: m_incrementalDates holds when the earliest
    // start dates and batch capacities are those of the graph before the edits
    // that marked m_dirtyNodes (a full pass without the route-only flag or an
    // incremental update ran last).
    mutable bool m_incrementalDates = false;
    mutable std::vector<unsigned> m_dirtyNodes;
    mutable std::vector<unsigned char> m_isDirty;
    // One bit per place of the dynamic order: the nodes waiting to be
    // recomputed, all clear between updates.
    mutable std::vector<std::uint64_t> m_waitingPlaces;
    mutable std::vector<unsigned> m_dateChanges;
    mutable bool m_fullyRecomputed = false;
    // The dates a trial move overwrote, from beginDateJournal on.
    mutable DateJournal m_dateJournal;
    // Records the node's date and batch capacity before they are overwritten.
    void journalDate(unsigned a_node) const;
    // The final node's date, recomputed only for the slots noted since.
    mutable FinalDateTree m_finalDateTree;
    // The dynamic order, repaired on the next query after edits.
    mutable DynamicOrdering m_dynamicOrdering;

    // The candidate search of a rearranging pass and its index.
    mutable RearrangementSearch m_rearrangementSearch;

    Callbacks const* m_stopCallbacks = nullptr;
    unsigned m_stopPollInterval = defaultStopPollInterval;
    mutable unsigned m_workSinceStopPoll = 0;
    mutable bool m_stopRequested = false;

    // Scratch memory of the passes and the rating, reused from call to call.
    mutable TopologicalQueueStorage m_queueStorage;
    mutable std::vector<double> m_targetVolumes;
    mutable MoveScratch m_moveScratch;
};

}  // namespace scheduler
