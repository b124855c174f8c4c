#include "scheduler/graph/LatestStartDates.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/ConjunctiveGraph.h"

namespace scheduler {

namespace {

// Order-preserving map of a signed 32-bit count onto unsigned values.
std::uint64_t toSortKey(base::PointInTime a_date) {
    return static_cast<std::uint32_t>(a_date.getSeconds()) ^ 0x80000000u;
}

}  // namespace

void LatestStartDates::resize(ConjunctiveGraph const& a_cg) {
    unsigned const nmbNodes = a_cg.getNmbNodes();
    m_settled.assign(nmbNodes, base::PointInTime::infinity());
    m_reported.assign(nmbNodes, base::PointInTime::infinity());
    m_isTrailingSeparator.assign(nmbNodes, 0);
    for (unsigned const node : a_cg.getTrailingSeparatorNodes()) {
        m_isTrailingSeparator[node] = 1;
    }
    m_dirty.resize(nmbNodes);
    m_visited.assign(nmbNodes, 0);
    m_queued.assign(nmbNodes, 0);
    m_toReport.resize(nmbNodes);
    m_hasBatchFamilies = !a_cg.getFamilies().empty();
    m_incremental = false;
}

bool LatestStartDates::isPinned(ConjunctiveGraph const& a_cg, unsigned a_node) const {
    if (a_node == 0) {
        return true;
    }
    if (a_cg.isArtificial(a_node)) {
        return false;
    }
    return a_cg.getIncomingEdges(a_cg.getFinalNodeIndex())[a_cg.getJobIndex(a_node)].m_oppositeNode == a_node;
}

unsigned LatestStartDates::getBatchPredecessor(ConjunctiveGraph const& a_cg, unsigned a_node) const {
    // Only a batch member starts with the source of an edge that is not 0.
    if (!m_hasBatchFamilies || a_cg.isArtificial(a_node) || !a_cg.getNodeData(a_node).m_batchFamilyIndex) {
        return INVALID_INDEX;
    }
    auto const inEdges = a_cg.getIncomingEdges(a_node);
    if (inEdges.size() < 2) {
        return INVALID_INDEX;
    }
    std::vector<base::PointInTime> const& esd = a_cg.getEarliestStartDates();
    unsigned const source = inEdges[1].m_oppositeNode;
    return esd[source] == esd[a_node] && inEdges[1]->getDuration() != base::Duration() ? source : INVALID_INDEX;
}

unsigned LatestStartDates::getBatchSuccessor(ConjunctiveGraph const& a_cg, unsigned a_node, bool& a_several) const {
    unsigned successor = INVALID_INDEX;
    if (!m_hasBatchFamilies || a_cg.isArtificial(a_node) || !a_cg.getNodeData(a_node).m_batchFamilyIndex) {
        return successor;
    }
    for (auto const& edge : a_cg.getOutgoingEdges(a_node).dropFront(1)) {
        unsigned const target = edge.m_oppositeNode;
        if (target != successor && getBatchPredecessor(a_cg, target) == a_node) {
            if (successor != INVALID_INDEX) {
                a_several = true;
            }
            successor = target;
        }
    }
    return successor;
}

bool LatestStartDates::computeBatchDate(ConjunctiveGraph const& a_cg, unsigned a_node, bool a_inPass,
                                        base::PointInTime& a_date) const {
    std::vector<base::PointInTime> const& esd = a_cg.getEarliestStartDates();
    bool orderIndependent = true;
    base::PointInTime latest = base::PointInTime::infinity();
    for (unsigned p = a_node; p != INVALID_INDEX; p = getBatchPredecessor(a_cg, p)) {
        BASE_ASSERT(esd[a_node] == esd[p]);
        bool several = false;
        getBatchSuccessor(a_cg, p, several);
        orderIndependent = orderIndependent && !several;
        auto const outEdges = a_cg.getOutgoingEdges(p);
        unsigned nmbEdges = outEdges.size();
        if (p != a_node) {
            // A predecessor counts with its date only where it keeps its own;
            // within the pass, where another batch settled it as well.
            base::PointInTime const own =
                a_inPass ? m_settled[p] : isPinned(a_cg, p) ? esd[p] : base::PointInTime::infinity();
            latest = std::min(latest, own);
            nmbEdges = std::min(1u, nmbEdges);
        }
        for (unsigned k = 0; k < nmbEdges; ++k) {
            auto const& edge = outEdges[k];
            unsigned const target = edge.m_oppositeNode;
            // A route successor of a predecessor that starts with the batch may
            // or may not be settled before it.
            orderIndependent = orderIndependent && (p == a_node || esd[a_node] < esd[target]);
            base::PointInTime const candidate =
                esd[target] == esd[p] ? m_settled[target] : m_settled[target] - edge->getDuration();
            latest = std::min(latest, candidate);
        }
    }
    if (latest.isInfinite()) {
        // Everything behind starts only at infinity, where a job may be kept
        // by a resource that never becomes available again: nothing bounds
        // the batch, and it keeps its earliest start date (an infinite one
        // too, which no unavailability period moves).
        a_date = esd[a_node];
        return orderIndependent;
    }
    a_cg.considerUnavailabilitiesInBackwardPass(a_node, latest);
    a_date = latest;
    return orderIndependent;
}

void LatestStartDates::update(ConjunctiveGraph const& a_cg, IndexSet& a_changes) {
    try {
        if (m_incremental && updateIncrementally(a_cg, a_changes)) {
            return;
        }
        runFullPass(a_cg, a_changes);
    } catch (...) {
        invalidate();
        throw;
    }
}

void LatestStartDates::runFullPass(ConjunctiveGraph const& a_cg, IndexSet& a_changes) {
    std::vector<base::PointInTime> const& esd = a_cg.getEarliestStartDates();
    std::vector<unsigned> const& order = a_cg.getTopologicalOrdering();
    unsigned const nmbNodes = a_cg.getNmbNodes();
    m_incremental = false;
    m_dirty.clear();

    // Reversed topological order stably sorted by earliest start date from the
    // latest: sorting the unique keys (date, position) from the largest gives
    // the same order without the buffer of a stable sort.
    m_processingOrder.resize(order.size());
    for (unsigned position = 0; position < order.size(); ++position) {
        m_processingOrder[position] = toSortKey(esd[order[position]]) << 32 | position;
    }
    std::sort(m_processingOrder.begin(), m_processingOrder.end(), std::greater<std::uint64_t>());
    auto nodeAt = [&order](std::uint64_t a_key) { return order[static_cast<std::uint32_t>(a_key)]; };

    m_previous.swap(m_reported);
    std::vector<base::PointInTime>& settled = m_settled;
    settled.assign(nmbNodes, base::PointInTime::infinity());
    unsigned const finalNode = nodeAt(m_processingOrder.front());
    BASE_ASSERT(finalNode == a_cg.getNmbNodes() - 1);
    settled[finalNode] = esd[finalNode];
    for (auto const& edge : a_cg.getIncomingEdges(finalNode)) {
        if (edge->m_resourceIndex == INVALID_INDEX) {
            settled[edge.m_oppositeNode] = esd[edge.m_oppositeNode];
        }
    }

    bool orderDependent = false;
    for (std::uint64_t const key : m_processingOrder) {
        unsigned const node = nodeAt(key);
        if (!settled[node].isInfinite()) {
            continue;
        }
        base::PointInTime date;
        orderDependent = !computeBatchDate(a_cg, node, true, date) || orderDependent;
        settled[node] = date;
        BASE_ASSERT(settled[node] >= esd[node]);
        for (unsigned p = getBatchPredecessor(a_cg, node); p != INVALID_INDEX; p = getBatchPredecessor(a_cg, p)) {
            settled[p] = date;
        }
    }

    m_reported = settled;
    for (unsigned const node : a_cg.getTrailingSeparatorNodes()) {
        if (a_cg.isScheduled(node)) {
            m_reported[node] = computeReportedDate(a_cg, node);
        }
    }
    BASE_ASSERT(m_reported[0] == base::PointInTime(0));

    if (m_previous.size() != nmbNodes) {
        for (unsigned node = 0; node < nmbNodes; ++node) {
            a_changes.insert(node);
        }
    } else {
        for (unsigned node = 0; node < nmbNodes; ++node) {
            if (m_reported[node] != m_previous[node]) {
                a_changes.insert(node);
            }
        }
    }
    m_incremental = !orderDependent;
}

base::PointInTime LatestStartDates::computeReportedDate(ConjunctiveGraph const& a_cg, unsigned a_node) const {
    auto const inEdges = a_cg.getIncomingEdges(a_node);
    BASE_ASSERT(inEdges.size() == 1);
    // A trailing separator in front of this one reports its own date already.
    unsigned const predecessor = inEdges.front().m_oppositeNode;
    base::PointInTime const date = m_isTrailingSeparator[predecessor] != 0 && predecessor < a_node
                                       ? m_reported[predecessor]
                                       : m_settled[predecessor];
    return date + inEdges.front()->getDuration();
}

bool LatestStartDates::updateIncrementally(ConjunctiveGraph const& a_cg, IndexSet& a_changes) {
    a_cg.getDynamicOrdering();
    if (m_stamp == std::numeric_limits<unsigned>::max()) {
        std::fill(m_visited.begin(), m_visited.end(), 0u);
        std::fill(m_queued.begin(), m_queued.end(), 0u);
        m_stamp = 0;
    }
    ++m_stamp;
    m_heap.clear();
    m_toReport.clear();
    for (unsigned const node : m_dirty.getIndices()) {
        if (m_isTrailingSeparator[node] != 0) {
            m_toReport.insert(node);
        }
        // Its sources read its date and, through the batch rules, its earliest
        // start date; no date depends on the final node's (see enqueue).
        if (!enqueue(a_cg, node, a_changes)) {
            return false;
        }
        if (node == a_cg.getFinalNodeIndex()) {
            continue;
        }
        for (auto const& edge : a_cg.getIncomingEdges(node)) {
            if (!enqueue(a_cg, edge.m_oppositeNode, a_changes)) {
                return false;
            }
        }
    }
    m_dirty.clear();
    std::vector<base::PointInTime> const& esd = a_cg.getEarliestStartDates();
    while (!m_heap.empty()) {
        std::pop_heap(m_heap.begin(), m_heap.end());
        unsigned const node = a_cg.getNodeAtOrderPosition(static_cast<std::uint32_t>(m_heap.back()));
        m_heap.pop_back();
        base::PointInTime date;
        if (!computeBatchDate(a_cg, node, false, date)) {
            return false;
        }
        BASE_ASSERT(date >= esd[node]);
        if (!setDate(a_cg, node, date, a_changes)) {
            return false;
        }
        for (unsigned p = getBatchPredecessor(a_cg, node); p != INVALID_INDEX; p = getBatchPredecessor(a_cg, p)) {
            if (!setDate(a_cg, p, date, a_changes)) {
                return false;
            }
        }
    }
    // In any order: a trailing separator whose date changes reports again
    // the one behind it that reads it.
    for (unsigned const node : m_toReport.getIndices()) {
        report(a_cg, node, a_changes);
    }
    m_incremental = true;
    return true;
}

bool LatestStartDates::enqueue(ConjunctiveGraph const& a_cg, unsigned a_node, IndexSet& a_changes) {
    // Once per update: the batch it belongs to is settled after everything it reads.
    if (a_node == 0 || m_visited[a_node] == m_stamp) {
        return true;
    }
    m_visited[a_node] = m_stamp;
    std::vector<base::PointInTime> const& esd = a_cg.getEarliestStartDates();
    if (!a_cg.isScheduled(a_node)) {
        return setDate(a_cg, a_node, base::PointInTime::infinity(), a_changes);
    }
    if (a_node == a_cg.getFinalNodeIndex()) {
        // No operation's date depends on it: an operation that is not the last
        // of its job reaches the final node through its route successor, whose
        // date is not later, by an edge not shorter than its own edges to it.
        if (m_settled[a_node] != esd[a_node]) {
            m_settled[a_node] = esd[a_node];
            m_reported[a_node] = esd[a_node];
            a_changes.insert(a_node);
        }
        return true;
    }
    // The batch's last member, then back to the last one that does not keep its own date.
    bool several = false;
    unsigned last = a_node;
    for (unsigned next = getBatchSuccessor(a_cg, last, several); next != INVALID_INDEX;
         next = getBatchSuccessor(a_cg, last, several)) {
        last = next;
    }
    if (several) {
        return false;
    }
    bool nodeKeepsItsDate = false;
    unsigned settler = last;
    for (; settler != INVALID_INDEX && isPinned(a_cg, settler); settler = getBatchPredecessor(a_cg, settler)) {
        nodeKeepsItsDate = nodeKeepsItsDate || settler == a_node;
    }
    if (nodeKeepsItsDate) {
        return setDate(a_cg, a_node, esd[a_node], a_changes);
    }
    if (settler != INVALID_INDEX) {
        push(a_cg, settler);
    }
    return true;
}

void LatestStartDates::push(ConjunctiveGraph const& a_cg, unsigned a_node) {
    if (m_queued[a_node] == m_stamp) {
        return;
    }
    m_queued[a_node] = m_stamp;
    if (m_heap.capacity() < m_queued.size()) {
        m_heap.reserve(m_queued.size());
    }
    m_heap.push_back(toSortKey(a_cg.getEarliestStartDates()[a_node]) << 32 | a_cg.getDynamicPosition(a_node));
    std::push_heap(m_heap.begin(), m_heap.end());
}

bool LatestStartDates::setDate(ConjunctiveGraph const& a_cg, unsigned a_node, base::PointInTime a_date,
                               IndexSet& a_changes) {
    if (m_settled[a_node] == a_date) {
        return true;
    }
    m_settled[a_node] = a_date;
    if (m_isTrailingSeparator[a_node] != 0) {
        m_toReport.insert(a_node);
    } else if (m_reported[a_node] != a_date) {
        m_reported[a_node] = a_date;
        a_changes.insert(a_node);
    }
    if (a_cg.isArtificial(a_node) || !a_cg.isScheduled(a_node)) {
        return true;
    }
    unsigned const routeSuccessor = a_cg.getOutgoingEdges(a_node).front().m_oppositeNode;
    if (m_isTrailingSeparator[routeSuccessor] != 0) {
        m_toReport.insert(routeSuccessor);
    }
    for (auto const& edge : a_cg.getIncomingEdges(a_node)) {
        if (!enqueue(a_cg, edge.m_oppositeNode, a_changes)) {
            return false;
        }
    }
    return true;
}

void LatestStartDates::report(ConjunctiveGraph const& a_cg, unsigned a_node, IndexSet& a_changes) {
    base::PointInTime const date =
        a_cg.isScheduled(a_node) ? computeReportedDate(a_cg, a_node) : base::PointInTime::infinity();
    if (date == m_reported[a_node]) {
        return;
    }
    m_reported[a_node] = date;
    a_changes.insert(a_node);
    // A trailing separator behind reads this date.
    unsigned const routeSuccessor = a_cg.getOutgoingEdges(a_node).front().m_oppositeNode;
    if (m_isTrailingSeparator[routeSuccessor] != 0 && routeSuccessor > a_node) {
        report(a_cg, routeSuccessor, a_changes);
    }
}

}  // namespace scheduler
