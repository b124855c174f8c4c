#include "scheduler/graph/ConjunctiveGraph.h"

#include <algorithm>
#include <cstdint>

#include "scheduler/graph/TimeDirection.h"
#include "scheduler/model/Callbacks.h"
#include "scheduler/model/Logging.h"

// The forward pass of ConjunctiveGraph: earliest start dates, kept
// incrementally or computed by a full pass that can rearrange the schedule.

namespace scheduler {

namespace {

// The source of every one of the edges; INVALID_INDEX where they differ or there are none.
unsigned getSharedSource(RowRange<ConjunctiveGraph::GraphEdge const> a_edges) {
    if (a_edges.empty()) {
        return INVALID_INDEX;
    }
    unsigned const source = a_edges.front().m_oppositeNode;
    bool const shared = std::all_of(a_edges.begin(), a_edges.end(),
                                    [source](auto const& a_edge) { return a_edge.m_oppositeNode == source; });
    return shared ? source : INVALID_INDEX;
}

}  // namespace

bool ConjunctiveGraph::isStopRequested(unsigned a_work) const {
    if (m_stopCallbacks == nullptr) {
        return false;
    }
    if (m_stopRequested) {
        return true;
    }
    m_workSinceStopPoll += std::min(a_work, m_stopPollInterval);
    if (m_workSinceStopPoll < m_stopPollInterval) {
        return false;
    }
    m_workSinceStopPoll = 0;
    m_stopRequested = !m_stopCallbacks->shouldContinueComputation();
    return m_stopRequested;
}

// ---------------------------------------------------------------------------
// Topological order and forward pass

std::vector<unsigned> const& ConjunctiveGraph::getTopologicalOrdering() const {
    if (!isCacheValid(TopologicalOrderingBit)) {
        Queue queue(*this, m_queueStorage);
        while (!queue.empty()) {
            queue.pop();
        }
        m_topologicalOrdering.swap(m_queueStorage.m_queue);
        m_validCaches |= TopologicalOrderingBit;
        BASE_ASSERT(!m_topologicalOrdering.empty());
        BASE_ASSERT(m_topologicalOrdering.front() == 0);
        BASE_ASSERT(m_topologicalOrdering.back() == getNmbNodes() - 1);
    }
    return m_topologicalOrdering;
}

std::vector<base::PointInTime> const& ConjunctiveGraph::getEarliestStartDates() const {
    if (!isCacheValid(EarliestStartDatesBit)) {
        if (m_incrementalDates) {
            updateDatesIncrementally();
        } else {
            runForwardPass(false);
        }
    }
    return m_earliestStartDates;
}

// ---------------------------------------------------------------------------
// Incremental forward pass

void ConjunctiveGraph::noteFinalTreeSlotsOf(unsigned a_node) const {
    unsigned const finalNode = getFinalNodeIndex();
    if (a_node == 0) {
        // The start node feeds every slot.
        m_finalDateTree.invalidate();
        return;
    }
    if (a_node == finalNode) {
        return;
    }
    auto const outEdges = getOutgoingEdges(a_node);
    for (unsigned slot = 0; slot < outEdges.size(); ++slot) {
        if (outEdges[slot].m_oppositeNode == finalNode) {
            m_finalDateTree.noteSlot(getFinalSlotFedBy(a_node, slot));
        }
    }
}

inline void ConjunctiveGraph::computeReadyDate(unsigned a_node, base::PointInTime& a_startDate,
                                               Capacity& a_capacity) const {
    auto const inEdges = getIncomingEdges(a_node);
    if (inEdges.empty()) {
        a_startDate = base::PointInTime(0);
        a_capacity = Capacity();
        return;
    }
    std::vector<base::PointInTime> const& esd = m_earliestStartDates;
    base::PointInTime startDate = esd[inEdges.front().m_oppositeNode] + inEdges.front()->getDuration();
    for (GraphEdge const& edge : inEdges.dropFront(1)) {
        base::PointInTime const readyDate = esd[edge.m_oppositeNode] + edge->getDuration();
        if (startDate < readyDate) {
            startDate = readyDate;
        }
    }
    a_startDate = startDate;
    a_capacity = isArtificial(a_node) ? Capacity() : getJobData(getJobIndex(a_node)).m_capacity;
}

void ConjunctiveGraph::computeDates(unsigned a_node, base::PointInTime& a_startDate, Capacity& a_capacity) const {
    if (m_finalDateTree.isUsed() && a_node == getFinalNodeIndex()) {
        // The latest ready date over all slots, as the loop below would find it.
        a_startDate = m_finalDateTree.compute(getIncomingEdges(a_node), m_earliestStartDates);
        a_capacity = Capacity();
        return;
    }
    auto const inEdges = getIncomingEdges(a_node);
    std::vector<base::PointInTime> const& esd = m_earliestStartDates;
    if (inEdges.empty()) {
        a_startDate = base::PointInTime(0);
        a_capacity = Capacity();
        return;
    }
    base::PointInTime startDate = esd[inEdges.front().m_oppositeNode] + inEdges.front()->getDuration();
    auto const otherEdges = inEdges.dropFront(1);
    bool const isOperation = !isArtificial(a_node);
    Capacity capacity;
    if (isOperation) {
        capacity = getJobData(getJobIndex(a_node)).m_capacity;
    }
    // The batch decision of the forward pass (without the search for rearrangements).
    if (isOperation && !getFamilies().empty()) {
        unsigned const predecessor = getSharedSource(otherEdges);
        if (predecessor != INVALID_INDEX && joinsBatch(a_node, predecessor, startDate)) {
            a_capacity = capacity + m_batchCapacities[predecessor];
            a_startDate = esd[predecessor];
            return;
        }
    }
    for (GraphEdge const& edge : otherEdges) {
        base::PointInTime const readyDate = esd[edge.m_oppositeNode] + edge->getDuration();
        if (startDate < readyDate) {
            startDate = readyDate;
        }
    }
    if (isOperation) {
        auto const periods = getPreprocessor().getUnavailabilityPeriodsByBegin(a_node);
        if (!periods.empty()) {
            adjustEarliestStartDate(periods, startDate, getProcessingDuration(a_node));
        }
    }
    a_startDate = startDate;
    a_capacity = capacity;
}

void ConjunctiveGraph::beginDateJournal() const {
    // The journal starts from settled dates.
    getEarliestStartDates();
    m_dateJournal.begin(m_incrementalDates, 2 * std::size_t{getNmbNodes()});
    m_rating.beginTrial(m_dateJournal.isRecording());
}

void ConjunctiveGraph::journalDate(unsigned a_node) const {
    if (m_dateJournal.isRecording()) {
        m_dateJournal.record(a_node, m_earliestStartDates[a_node], m_batchCapacities[a_node]);
    }
}

bool ConjunctiveGraph::restoreJournaledDates() const {
    if (!m_dateJournal.isRecording()) {
        return false;
    }
    // Latest entries first: each node ends with the value it had before its first change.
    std::vector<DateJournal::Entry> const& entries = m_dateJournal.getEntries();
    // Where nothing follows single dates, they are just put back.
    bool const noteChanges = m_rating.tracksNodes() || m_latest.tracksChanges() || m_finalDateTree.isUsed();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (noteChanges && m_earliestStartDates[it->m_nodeIndex] != it->m_startDate) {
            noteEarliestChange(it->m_nodeIndex);
            // The final node's date depends on the dates alone.
            if (m_finalDateTree.isUsed()) {
                noteFinalTreeSlotsOf(it->m_nodeIndex);
            }
        } else if (noteChanges && it->m_startDate.isInfinite() &&
                   (m_batchCapacities[it->m_nodeIndex] == Capacity()) != (it->m_capacity == Capacity())) {
            // Put back as scheduled at infinity, or as not scheduled.
            noteEarliestChange(it->m_nodeIndex);
        }
        m_earliestStartDates[it->m_nodeIndex] = it->m_startDate;
        m_batchCapacities[it->m_nodeIndex] = it->m_capacity;
    }
    m_dateJournal.end();
    // The rating goes back to what it was when the trial began.
    m_rating.undoTrial();
    for (unsigned const node : m_dirtyNodes) {
        m_isDirty[node] = 0;
    }
    m_dirtyNodes.clear();
    // Which dates changed since the last look is no longer known.
    m_dateChanges.clear();
    m_fullyRecomputed = true;
    m_validCaches |= EarliestStartDatesBit;
    return true;
}

void ConjunctiveGraph::updateDatesIncrementally() const {
    getDynamicOrdering();
    auto noteChange = [this](unsigned a_node) {
        if (m_fullyRecomputed) {
            return;
        }
        if (m_dateChanges.size() >= getNmbNodes()) {
            m_dateChanges.clear();
            m_fullyRecomputed = true;
            return;
        }
        m_dateChanges.push_back(a_node);
    };
    // The nodes waiting to be recomputed, as one bit per place of the dynamic
    // order: every node waits behind the one being recomputed, so a scan from
    // the front takes them in order. All bits are clear between updates.
    std::vector<std::uint64_t>& waiting = m_waitingPlaces;
    std::size_t const nmbWords = (m_dynamicOrdering.get().size() + 63) / 64;
    if (waiting.size() != nmbWords) {
        waiting.assign(nmbWords, 0);
    }
    std::size_t firstWord = nmbWords;
    // Nodes waiting: the scan ends with the last of them, not at the end of the order.
    std::size_t nmbWaiting = 0;
    // The final node stands last in the order and has no successors: it waits
    // outside the bits and comes after all of them, so that the scan does not
    // run on to the end of the order for it.
    unsigned const finalNode = getFinalNodeIndex();
    bool finalWaiting = false;
    auto push = [this, &waiting, &firstWord, &nmbWaiting, &finalWaiting, finalNode](unsigned a_node) {
        if (a_node == finalNode) {
            finalWaiting = true;
            return;
        }
        unsigned const position = m_dynamicOrdering.getPosition(a_node);
        waiting[position / 64] |= std::uint64_t{1} << (position % 64);
        firstWord = std::min<std::size_t>(firstWord, position / 64);
        ++nmbWaiting;
    };
    try {
        for (unsigned const node : m_dirtyNodes) {
            if (isScheduled(node)) {
                push(node);
                continue;
            }
            // Taken out: no date, no batch.
            m_isDirty[node] = 0;
            if (!m_earliestStartDates[node].isInfinite() || m_batchCapacities[node] != Capacity()) {
                journalDate(node);
                // Also at an infinite date: it is no longer scheduled.
                noteEarliestChange(node);
                m_earliestStartDates[node] = base::PointInTime::infinity();
                m_batchCapacities[node] = Capacity();
                noteChange(node);
                noteFinalSlotsOf(node);
            }
        }
        m_dirtyNodes.clear();
        // In order: the waiting nodes of the bits, then the final node.
        std::size_t word = firstWord;
        for (;;) {
            while (nmbWaiting != 0 && waiting[word] == 0) {
                ++word;
            }
            unsigned node = finalNode;
            if (nmbWaiting != 0) {
                auto const bit = static_cast<unsigned>(__builtin_ctzll(waiting[word]));
                waiting[word] &= waiting[word] - 1;
                --nmbWaiting;
                node = m_dynamicOrdering.getNode(word * 64 + bit);
            } else if (finalWaiting) {
                finalWaiting = false;
            } else {
                break;
            }
            m_isDirty[node] = 0;
            base::PointInTime startDate;
            Capacity capacity;
            if (m_readyDatesOnly && !(node == finalNode && m_finalDateTree.isUsed())) {
                computeReadyDate(node, startDate, capacity);
            } else {
                computeDates(node, startDate, capacity);
            }
            if (startDate == m_earliestStartDates[node] && capacity == m_batchCapacities[node]) {
                continue;
            }
            journalDate(node);
            if (startDate != m_earliestStartDates[node]) {
                noteEarliestChange(node);
            } else if (startDate.isInfinite()) {
                // Scheduled at infinity (or no longer): only the capacity shows it.
                noteEarliestChange(node);
            }
            m_earliestStartDates[node] = startDate;
            m_batchCapacities[node] = capacity;
            noteChange(node);
            unsigned slot = 0;
            for (GraphEdge const& edge : getOutgoingEdges(node)) {
                unsigned const target = edge.m_oppositeNode;
                if (target == finalNode) {
                    noteFinalSlot(getFinalSlotFedBy(node, slot));
                }
                if (!m_isDirty[target]) {
                    m_isDirty[target] = 1;
                    push(target);
                }
                ++slot;
            }
        }
    } catch (...) {
        m_isDirty[finalNode] = 0;
        m_finalDateTree.invalidate();
        // The dates are partly updated: the next query makes a full pass.
        for (std::size_t word = 0; word < nmbWords; ++word) {
            for (std::uint64_t bits = waiting[word]; bits != 0; bits &= bits - 1) {
                m_isDirty[m_dynamicOrdering.getNode(word * 64 + static_cast<unsigned>(__builtin_ctzll(bits)))] = 0;
            }
            waiting[word] = 0;
        }
        for (unsigned const node : m_dirtyNodes) {
            m_isDirty[node] = 0;
        }
        m_dirtyNodes.clear();
        m_incrementalDates = false;
        m_dateJournal.drop();
        throw;
    }
    m_validCaches |= EarliestStartDatesBit;
}

void ConjunctiveGraph::updateStartDates(bool a_routeOnly) { runForwardPass(a_routeOnly); }

std::vector<Move> ConjunctiveGraph::updateStartDates(bool a_resequence, bool a_reassign, bool a_routeOnly) {
    std::vector<Move> undoMoves;
    runForwardPass(a_routeOnly, a_resequence, a_reassign, &undoMoves);
    std::reverse(undoMoves.begin(), undoMoves.end());
    return undoMoves;
}

std::vector<Move> ConjunctiveGraph::rearrange(bool a_resequence, bool a_reassign) {
    // Without batch families the pass finds nothing to rearrange: the dates
    // are left to the next query, which updates them incrementally.
    if ((!a_resequence && !a_reassign) || getFamilies().empty()) {
        return {};
    }
    return updateStartDates(a_resequence, a_reassign, false);
}

void ConjunctiveGraph::beginFullPass() const {
    // A pass that failed left dates that no one noted: what the rating and the
    // latest start dates derived is built anew.
    if (m_inFullPass) {
        m_rating.invalidate();
        m_latest.invalidate();
    }
    m_inFullPass = true;
    m_previousEarliestStartDates.swap(m_earliestStartDates);
    m_previousBatchCapacities.swap(m_batchCapacities);
}

void ConjunctiveGraph::endFullPass() const {
    m_inFullPass = false;
    if (m_previousEarliestStartDates.size() != m_earliestStartDates.size() ||
        m_previousBatchCapacities.size() != m_batchCapacities.size()) {
        m_rating.invalidate();
        m_latest.invalidate();
        return;
    }
    for (unsigned node = 0; node < m_earliestStartDates.size(); ++node) {
        if (m_earliestStartDates[node] != m_previousEarliestStartDates[node]) {
            noteEarliestChange(node);
            noteFinalSlotsOf(node);
        } else if (m_earliestStartDates[node].isInfinite() &&
                   (m_batchCapacities[node] == Capacity()) != (m_previousBatchCapacities[node] == Capacity())) {
            // Scheduled at infinity, or no longer: only a scheduled node has a capacity.
            noteEarliestChange(node);
        }
    }
}

void ConjunctiveGraph::runForwardPass(bool a_routeOnly, bool a_resequence, bool a_reassign,
                                      std::vector<Move>* a_undoMoves) const {
    bool const rearranging = a_undoMoves != nullptr && (a_resequence || a_reassign);
    m_dateJournal.drop();
    m_finalDateTree.invalidate();
    // Until the pass completes, the dates are no base for an incremental update.
    m_incrementalDates = false;
    // A pass ends: every rearrangement fills batch capacity, so more than one
    // per node means something keeps undoing the batches.
    unsigned const maxNmbRearrangements = getNmbNodes();
    unsigned nmbRearrangements = 0;
    unsigned const nmbNodes = getNmbNodes();
    beginFullPass();
    m_earliestStartDates.assign(nmbNodes, base::PointInTime::infinity());
    m_earliestStartDates[0] = base::PointInTime(0);
    m_batchCapacities.assign(nmbNodes, Capacity());
    bool const hasBatchFamilies = !getFamilies().empty();
    Queue queue(*this, m_queueStorage);
    if (rearranging) {
        m_rearrangementSearch.start(*this, a_resequence, a_reassign);
    }
    // Asked to stop: the pass ends as a plain pass, without further searches.
    bool stopRequested = false;
    while (!queue.empty()) {
        unsigned const node = queue.top();
        if (rearranging && !stopRequested) {
            stopRequested = isStopRequested(1);
        }
        auto const inEdges = getIncomingEdges(node);
        base::PointInTime& startDate = m_earliestStartDates[node];
        if (!inEdges.empty()) {
            startDate = m_earliestStartDates[inEdges.front().m_oppositeNode] + inEdges.front()->getDuration();
        }
        bool const isOperation = !isArtificial(node);
        if (!(a_routeOnly && isOperation)) {
            auto const otherEdges = inEdges.dropFront(1);
            // Without batch families no node has batch capacity: nothing to evaluate.
            RearrangementEvaluation const evaluation =
                hasBatchFamilies ? evaluateRearrangement(node, otherEdges, queue) : RearrangementEvaluation();
            if (evaluation.m_searchCandidate && rearranging && !stopRequested) {
                BASE_ASSERT(!evaluation.m_createBatch);
                if (nmbRearrangements < maxNmbRearrangements) {
                    RearrangementSearch::Candidate candidate;
                    if (a_resequence) {
                        candidate = m_rearrangementSearch.findResequencingCandidate(
                            *this, m_earliestStartDates, queue, evaluation.m_batchPredecessor, m_workSinceStopPoll);
                    }
                    if (a_reassign && !candidate.isValid()) {
                        candidate = m_rearrangementSearch.findReassignmentCandidate(
                            *this, m_earliestStartDates, queue, evaluation.m_batchPredecessor, m_workSinceStopPoll);
                    }
                    if (candidate.isValid()) {
                        ++nmbRearrangements;
                        // Only the rearranging pass gets here, from the non-const updateStartDates.
                        const_cast<ConjunctiveGraph&>(*this).rearrange(candidate, evaluation.m_batchPredecessor, queue,
                                                                       *a_undoMoves);
                        continue;
                    }
                } else if (nmbRearrangements++ == maxNmbRearrangements) {
                    BASE_LOG(getLogger(), warning) << "Stopped rearranging after " << maxNmbRearrangements
                                                   << " rearrangements in one pass.";
                }
            }
            if (isOperation) {
                m_batchCapacities[node] = getJobData(getJobIndex(node)).m_capacity;
            }
            if (evaluation.m_createBatch) {
                unsigned const predecessor = evaluation.m_batchPredecessor.m_nodeIndex;
                m_batchCapacities[node] += m_batchCapacities[predecessor];
                startDate = m_earliestStartDates[predecessor];
            } else {
                for (GraphEdge const& edge : otherEdges) {
                    base::PointInTime const readyDate = m_earliestStartDates[edge.m_oppositeNode] + edge->getDuration();
                    if (startDate < readyDate) {
                        startDate = readyDate;
                    }
                }
                considerUnavailabilitiesInForwardPass(node);
            }
        }
        if (rearranging) {
            m_rearrangementSearch.noteSettled(*this, node);
        }
        queue.pop();
    }
    endFullPass();
    m_rearrangementSearch.stop();
    m_topologicalOrdering.swap(m_queueStorage.m_queue);
    m_validCaches |= EarliestStartDatesBit | TopologicalOrderingBit;
    // Route-only dates are no base for later updates; full ones are.
    for (unsigned const node : m_dirtyNodes) {
        m_isDirty[node] = 0;
    }
    m_dirtyNodes.clear();
    m_incrementalDates = !a_routeOnly;
    m_dateChanges.clear();
    m_fullyRecomputed = true;
    if (rearranging) {
        // The rearrangements edited the graph: the order is built anew when needed.
        m_dynamicOrdering.invalidate();
    }
}

// ---------------------------------------------------------------------------
// Rearrangement

void ConjunctiveGraph::rearrange(RearrangementSearch::Candidate const& a_candidate,
                                 EdgeHandle const& a_batchPredecessor, Queue& a_queue, std::vector<Move>& a_undoMoves) {
    BASE_ASSERT(!isArtificial(a_candidate.m_nodeToBeDeleted));
    BASE_ASSERT(!isArtificial(a_candidate.m_nodeToBeInserted));
    unsigned const deleted = a_candidate.m_nodeToBeDeleted;
    // Bridged over the deleted node, its route successor may follow a settled node.
    unsigned const routeSuccessor = getOutgoingEdges(deleted).front().m_oppositeNode;
    if (a_queue.isPending(deleted)) {
        a_queue.removeFromPending(deleted);
    }
    {
        auto const inEdges = getIncomingEdges(deleted);
        auto const outEdges = getOutgoingEdges(deleted);
        for (unsigned k = 1; k < inEdges.size() && k < outEdges.size(); ++k) {
            if (a_queue.isSettled(inEdges[k].m_oppositeNode)) {
                a_queue.stopWaiting(outEdges[k].m_oppositeNode);
            }
        }
    }
    a_undoMoves.push_back(execute(Move(RemovalMove(deleted)), *this));
    // A pending node may have its ready date already: unscheduled, it has none.
    m_earliestStartDates[deleted] = base::PointInTime::infinity();
    m_batchCapacities[deleted] = Capacity();
    // The inserted node goes directly behind the predecessor in each of its resource chains.
    unsigned const inserted = a_candidate.m_nodeToBeInserted;
    unsigned const predecessor = a_batchPredecessor.m_nodeIndex;
    InsertionMove insertion;
    insertion.m_nodeIndex = inserted;
    for (GraphEdge const& edge : getOutgoingEdges(inserted).dropFront(1)) {
        insertion.m_insertionPosition.push_back(EdgeHandle(*this, predecessor, edge->m_resourceIndex));
    }
    a_undoMoves.emplace_back(execute(insertion, *this));
    a_queue.setTop(inserted);
    if (m_rearrangementSearch.isIndexing()) {
        m_rearrangementSearch.noteFrontier(*this, routeSuccessor);
        m_rearrangementSearch.noteFrontier(*this, inserted);
    }
    BASE_ASSERT(a_undoMoves.size() <= 2 * getNmbNodes());
}

Capacity ConjunctiveGraph::getRemainingCapacity(unsigned a_nodeIndex) const {
    boost::optional<unsigned> const& family = getNodeData(a_nodeIndex).m_batchFamilyIndex;
    if (!family) {
        return Capacity();
    }
    return Capacity::createBatchFamilyCapacity(getFamilies()[*family]) - m_batchCapacities[a_nodeIndex];
}

ConjunctiveGraph::RearrangementEvaluation ConjunctiveGraph::evaluateRearrangement(
    unsigned a_nodeIndex, RowRange<GraphEdge const> a_resourceEdges, Queue const& a_queue) const {
    RearrangementEvaluation result;
    if (isArtificial(a_nodeIndex) || a_resourceEdges.empty()) {
        return result;
    }
    unsigned const predecessor = getSharedSource(a_resourceEdges);
    if (predecessor != INVALID_INDEX) {
        result.m_createBatch = joinsBatch(a_nodeIndex, predecessor, m_earliestStartDates[a_nodeIndex]);
        if (!result.m_createBatch) {
            result.m_searchCandidate = isBatchPredecessorCandidate(predecessor, a_nodeIndex, a_queue);
        }
        if (result.m_createBatch || result.m_searchCandidate) {
            result.m_batchPredecessor = EdgeHandle(*this, predecessor, a_resourceEdges.front()->m_resourceIndex);
        }
        return result;
    }
    for (GraphEdge const& edge : a_resourceEdges) {
        if (isBatchPredecessorCandidate(edge.m_oppositeNode, a_nodeIndex, a_queue)) {
            result.m_searchCandidate = true;
            result.m_batchPredecessor = EdgeHandle(*this, edge.m_oppositeNode, edge->m_resourceIndex);
            return result;
        }
    }
    return result;
}

bool ConjunctiveGraph::joinsBatch(unsigned a_node, unsigned a_predecessor, base::PointInTime a_readyDate) const {
    boost::optional<unsigned> const& family = getNodeData(a_node).m_batchFamilyIndex;
    boost::optional<unsigned> const& predecessorFamily = getNodeData(a_predecessor).m_batchFamilyIndex;
    return family && predecessorFamily && *family == *predecessorFamily &&
           m_earliestStartDates[a_predecessor] >= a_readyDate &&
           getJobData(getJobIndex(a_node)).m_capacity <= getRemainingCapacity(a_predecessor);
}

bool ConjunctiveGraph::isBatchPredecessorCandidate(unsigned a_predecessor, unsigned a_nodeIndex,
                                                   Queue const& a_queue) const {
    Capacity const remaining = getRemainingCapacity(a_predecessor);
    if (remaining.m_nmbJobs == 0 || remaining.m_nmbItems == 0) {
        return false;
    }
    for (GraphEdge const& edge : getOutgoingEdges(a_predecessor)) {
        if (edge->m_resourceIndex != INVALID_INDEX && edge.m_oppositeNode != a_nodeIndex &&
            a_queue.isSettled(edge.m_oppositeNode)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Unavailability periods in the forward pass

void ConjunctiveGraph::adjustEarliestStartDate(RowRange<base::Interval const> a_periods, base::PointInTime& a_startDate,
                                               base::Duration a_processingDuration) {
    BASE_ASSERT(std::is_sorted(a_periods.begin(), a_periods.end(), [](base::Interval const& a, base::Interval const& b) {
        return a.getBegin() < b.getBegin();
    }));
    adjustStartDateForUnavailabilities<true>(a_periods, a_startDate, a_processingDuration);
}

void ConjunctiveGraph::considerUnavailabilitiesInForwardPass(unsigned a_nodeIndex) const {
    if (isArtificial(a_nodeIndex)) {
        return;
    }
    auto const periods = getPreprocessor().getUnavailabilityPeriodsByBegin(a_nodeIndex);
    if (!periods.empty()) {
        adjustEarliestStartDate(periods, m_earliestStartDates[a_nodeIndex], getProcessingDuration(a_nodeIndex));
    }
}

}  // namespace scheduler
