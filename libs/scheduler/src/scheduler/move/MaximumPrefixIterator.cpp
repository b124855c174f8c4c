/*
 * Steps a set of positions, one per resource chain, towards the terminal prefix. The constructor
 * refuses a start that is at or past its end on some chain; then it, like advance, calls
 * stepForward until no position lies behind an open acquisition. stepForward takes the smallest
 * span ahead from getNextSpan as its level and moves the positions up to it, and an infinite level
 * ends the walk. Spans are memoized in the graph's scratch memory, so the graph must not change
 * while an iterator is in use.
 */
#include "scheduler/move/MaximumPrefixIterator.h"

#include <algorithm>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/ConjunctiveGraph.h"

namespace scheduler {

namespace {

// A fresh memo: no span computed (stamps instead of clearing every entry).
std::vector<base::PointInTime>& getSpanMemo(ConjunctiveGraph const& a_cg) {
    MoveScratch& scratch = a_cg.getMoveScratch();
    // A new stamp makes all spans of earlier iterators count as not computed, so the old values
    // can stay in the vector.
    scratch.nextSpanStamp(a_cg.getNmbNodes());
    scratch.m_spans.resize(a_cg.getNmbNodes());
    return scratch.m_spans;
}

}  // namespace

MaximumPrefixIterator::MaximumPrefixIterator(ConjunctiveGraph const& a_cg, Prefix const& a_startPrefix,
                                             Prefix const& a_terminalPrefix)
    : m_cg(a_cg),
      m_currentPrefix(a_startPrefix),
      m_terminalPrefix(a_terminalPrefix),
      m_spans(getSpanMemo(a_cg)) {
    // Entry i of both prefixes must belong to the same chain, since they are compared pair by
    // pair.
    BASE_ASSERT(m_currentPrefix.size() == m_terminalPrefix.size());
    std::vector<base::PointInTime> const& esd = m_cg.getEarliestStartDates();
    for (unsigned i = 0; i < m_currentPrefix.size(); ++i) {
        EdgeHandle const current = m_currentPrefix[i];
        EdgeHandle const terminal = m_terminalPrefix[i];
        base::PointInTime const currentDate = esd[current.m_nodeIndex];
        base::PointInTime const terminalDate = esd[terminal.m_nodeIndex];
        // Relies on start dates not decreasing along a chain: an earlier date puts the position in
        // front of the terminal one, a later date behind it, and only equal dates need a walk
        // along the chain.
        if (currentDate < terminalDate) {
            continue;
        }
        if (terminalDate < currentDate) {
            m_valid = false;
            return;
        }
        // Equal dates: the current position must not be at or behind the terminal one.
        for (EdgeHandle h = terminal;; h = h.getSuccessor(m_cg)) {
            // The walk begins at the terminal position itself, so a start equal to it, which
            // leaves nothing to visit, is refused in the first round.
            if (h == current) {
                m_valid = false;
                return;
            }
            if (h.m_nodeIndex == m_cg.getFinalNodeIndex()) {
                break;
            }
            unsigned const node = h.getSuccessor(m_cg).m_nodeIndex;
            if (m_cg.isArtificial(node) || esd[node] != currentDate) {
                break;
            }
        }
    }
    // The start prefix may itself lie behind an open acquisition, so the first usable position has
    // to be searched for.
    while (m_valid && existOpenAcquisitions()) {
        stepForward();
    }
}

// Call it only while isValid() is true: after a start refused by the constructor, the assertion in
// getNextSpan may not hold.
void MaximumPrefixIterator::advance() {
    stepForward();
    while (m_valid && existOpenAcquisitions()) {
        stepForward();
    }
}

base::PointInTime MaximumPrefixIterator::getNextSpan() const {
    base::PointInTime result = base::PointInTime::infinity();
    for (unsigned i = 0; i < m_currentPrefix.size(); ++i) {
        // Holds for every start the constructor accepts, because stepForward stops short of the
        // terminal position.
        BASE_ASSERT(m_currentPrefix[i] != m_terminalPrefix[i]);
        EdgeHandle const successor = m_currentPrefix[i].getSuccessor(m_cg);
        // A position directly in front of its terminal one has used up its chain and offers no
        // level.
        if (successor != m_terminalPrefix[i]) {
            result = std::min(result, getSpan(successor.m_nodeIndex));
        }
    }
    return result;
}

// Suppose the spans ahead are 5 and 9 on one chain and 7 on another. The first step has level 5
// and moves the first chain by one node, the second has level 7 and moves the other chain, and the
// third has level 9 and moves the first chain again.
void MaximumPrefixIterator::stepForward() {
    base::PointInTime const level = getNextSpan();
    if (level.isInfinite()) {
        m_valid = false;
        return;
    }
    for (unsigned i = 0; i < m_currentPrefix.size(); ++i) {
        for (EdgeHandle h = m_currentPrefix[i]; h != m_terminalPrefix[i]; h = h.getSuccessor(m_cg)) {
            // Including equality takes all chains past a shared node in the same step. A position
            // in front of that node on one chain and behind it on another could close a cycle.
            if (getSpan(h.m_nodeIndex) <= level) {
                m_currentPrefix[i] = h;
            } else if (h.m_nodeIndex != 0) {
                // Spans do not decrease along a chain of operations, so no later node can be
                // within the level. Node 0 is exempt: its span may exceed the level while nodes
                // behind it are still within it.
                break;
            }
        }
    }
}

// The span is the larger of the node's own end, which is its start date plus its longest outgoing
// edge, and the spans of its predecessors. A node starting at 4 with a longest edge of 3 ends at
// 7, but a predecessor with span 9 raises its span to 9. Artificial predecessors are left out.
base::PointInTime MaximumPrefixIterator::getSpan(unsigned a_nodeIndex) const {
    MoveScratch& scratch = m_cg.getMoveScratch();
    std::vector<unsigned> const& stamps = scratch.m_spanStamps;
    unsigned const stamp = scratch.m_spanStamp;
    // Whether the memo holds the node's span for this iterator; a span may be
    // infinite (a node that starts only at infinity).
    auto isComputed = [&](unsigned a_node) { return stamps[a_node] == stamp; };
    // The memo's value; infinite when not computed for this iterator.
    auto memo = [&](unsigned a_node) { return isComputed(a_node) ? m_spans[a_node] : base::PointInTime::infinity(); };
    if (isComputed(a_nodeIndex)) {
        return m_spans[a_nodeIndex];
    }
    std::vector<base::PointInTime> const& esd = m_cg.getEarliestStartDates();
    auto ownSpan = [&](unsigned a_node) {
        base::Duration longest;
        for (auto const& edge : m_cg.getOutgoingEdges(a_node)) {
            longest = std::max(longest, edge->getDuration());
        }
        return esd[a_node] + longest;
    };
    if (m_cg.hasLocalSpans()) {
        // No predecessor ends later than the node itself.
        m_spans[a_nodeIndex] = ownSpan(a_nodeIndex);
        scratch.m_spanStamps[a_nodeIndex] = stamp;
        return m_spans[a_nodeIndex];
    }
    std::vector<MoveScratch::SpanTask>& stack = scratch.m_spanStack;
    stack.clear();
    stack.push_back(MoveScratch::SpanTask{a_nodeIndex, false});
    while (!stack.empty()) {
        MoveScratch::SpanTask& task = stack.back();
        // Copied because the push_back below may reallocate the stack and invalidate task; for the
        // same reason m_expanded is set before anything is pushed.
        unsigned const node = task.m_nodeIndex;
        // Several successors may queue the same node before it is computed, so the surplus entries
        // are dropped here.
        if (isComputed(node)) {
            stack.pop_back();
            continue;
        }
        bool const artificial = m_cg.isArtificial(node);
        if (!task.m_expanded && !artificial) {
            // Predecessors first; everything queued now is done when the node is met again.
            task.m_expanded = true;
            for (auto const& edge : m_cg.getIncomingEdges(node)) {
                unsigned const predecessor = edge.m_oppositeNode;
                if (!m_cg.isArtificial(predecessor) && !isComputed(predecessor)) {
                    stack.push_back(MoveScratch::SpanTask{predecessor, false});
                }
            }
            continue;
        }
        base::PointInTime span = ownSpan(node);
        if (!artificial) {
            for (auto const& edge : m_cg.getIncomingEdges(node)) {
                unsigned const predecessor = edge.m_oppositeNode;
                if (!m_cg.isArtificial(predecessor)) {
                    // Still not computed here means infinite.
                    span = std::max(span, memo(predecessor));
                }
            }
        }
        m_spans[node] = span;
        // The stamp alone marks the value as computed, so it is set for an infinite span too.
        scratch.m_spanStamps[node] = stamp;
        stack.pop_back();
    }
    return m_spans[a_nodeIndex];
}

// A position is blocked only if the node acquires the very resource of the chain it lies on;
// holding another resource does not matter. The position names an outgoing edge, whereas a release
// names an incoming edge of the releasing node, so the two resources are read from different edge
// lists.
bool MaximumPrefixIterator::existOpenAcquisitions() const {
    for (EdgeHandle const& position : m_currentPrefix) {
        unsigned const node = position.m_nodeIndex;
        unsigned const resource = m_cg.getOutgoingEdges(node)[position.m_edgeIndex]->m_resourceIndex;
        for (EdgeHandle const& release : m_cg.getReleasesOfAcquisitionsAt(node)) {
            if (m_cg.getIncomingEdges(release.m_nodeIndex)[release.m_edgeIndex]->m_resourceIndex == resource) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace scheduler
