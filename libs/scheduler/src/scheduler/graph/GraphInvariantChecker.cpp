/*
 * Checks that a schedule graph is consistent and collects what it finds as text. The row layout is
 * checked first, because the later checks use a slot's position to tell which job or resource it
 * serves. Then the two ends of each edge are compared, the job and resource chains are walked from
 * the start node to the final node, and a topological pass looks for cycles. The checks share one
 * report, so a single run can list several failures.
 */
#include "scheduler/graph/GraphInvariantChecker.h"

#include "scheduler/graph/TopologicalQueue.h"

namespace scheduler {

// Node 0 is the start node and the last node the final one, with the operations between them: of 5
// nodes, 1 to 3 are operations. The graph must hold at least one node, or m_finalNode would wrap
// around.
GraphInvariantChecker::GraphInvariantChecker(BasicConjunctiveGraph const& a_cg)
    : m_cg(a_cg),
      m_nmbNodes(a_cg.getNmbNodes()),
      m_nmbJobs(a_cg.getNmbJobs()),
      m_nmbResources(a_cg.getNmbResources()),
      m_finalNode(a_cg.getNmbNodes() - 1) {}

// Returns the collected messages; the text is empty when no check failed.
std::string GraphInvariantChecker::run() {
    checkLayout();
    if (m_report.tellp() > 0) {
        return m_report.str();  // the other checks rely on the layout
    }
    // The edge checks come before the chains, because walkChain stops without a message at a
    // broken edge and relies on them to have reported it.
    checkEdgeEnds();
    checkChains();
    checkTopologicalOrder();
    return m_report.str();
}

// Derives the resource from the slot's position alone, not from the edge stored there. With 2 jobs
// and 3 resources, slot 3 of the start node belongs to resource 1, while slots 0 and 1 (jobs) and
// slot 5 (the anchor) give INVALID_INDEX. An operation has its route in slot 0 and its demand k -
// 1 in slot k.
unsigned GraphInvariantChecker::getSlotResource(unsigned a_node, unsigned a_slot) const {
    if (a_node == 0 || a_node == m_finalNode) {
        return a_slot >= m_nmbJobs && a_slot < m_nmbJobs + m_nmbResources ? a_slot - m_nmbJobs : INVALID_INDEX;
    }
    return a_slot == 0 ? INVALID_INDEX : m_cg.getResourceDemands(a_node)[a_slot - 1].m_resourceIndex;
}

void GraphInvariantChecker::checkLayout() {
    // One slot per job, one per resource and one for the anchor edge.
    unsigned const artificialSize = m_nmbJobs + m_nmbResources + 1;
    if (m_cg.getOutgoingEdges(0).size() != artificialSize || !m_cg.getIncomingEdges(0).empty()) {
        fail("start node rows have the wrong sizes");
    }
    if (m_cg.getIncomingEdges(m_finalNode).size() != artificialSize || !m_cg.getOutgoingEdges(m_finalNode).empty()) {
        fail("final node rows have the wrong sizes");
    }
    for (unsigned node = 1; node < m_finalNode; ++node) {
        unsigned const size = m_cg.getNmbRequiredResources(node) + 1;
        if (m_cg.getIncomingEdges(node).size() != size || m_cg.getOutgoingEdges(node).size() != size) {
            fail("node ", node, ": rows must have ", size, " slots");
        }
    }
    // With wrong row sizes the checks below could read past an operation's demands or take the
    // last edge of an empty row.
    if (m_report.tellp() > 0) {
        return;
    }
    for (unsigned node = 0; node < m_nmbNodes; ++node) {
        checkSlotResources(node, m_cg.getIncomingEdges(node), "incoming");
        checkSlotResources(node, m_cg.getOutgoingEdges(node), "outgoing");
    }
    // The anchor is the last slot of the start node's row, behind the job and resource slots.
    auto const anchor = m_cg.getOutgoingEdges(0).back();
    if (anchor.m_oppositeNode != m_finalNode || anchor->getDuration() != base::Duration()) {
        fail("the anchor edge must lead from the start node to the final node with duration 0");
    }
}

// Compares the resource stored in each edge with the one its position stands for. The rows of
// unscheduled nodes are held to this as well, so their edges must keep their resource while they
// are disabled.
void GraphInvariantChecker::checkSlotResources(unsigned a_node, RowRange<BasicConjunctiveGraph::GraphEdge const> a_row, char const* a_side) {
    for (unsigned slot = 0; slot < a_row.size(); ++slot) {
        if (a_row[slot]->m_resourceIndex != getSlotResource(a_node, slot)) {
            fail("node ", a_node, ": ", a_side, " slot ", slot, " carries resource ",
                 toString(a_row[slot]->m_resourceIndex), " instead of ", toString(getSlotResource(a_node, slot)));
        }
    }
}

// The incoming slot at which an edge leaving a_source through a_slot must arrive at a_target.
unsigned GraphInvariantChecker::findArrivalSlot(unsigned a_source, unsigned a_slot, unsigned a_target) const {
    unsigned const resource = getSlotResource(a_source, a_slot);
    // The final node's job slots and its anchor slot all give INVALID_INDEX, so a search by
    // resource would stop at the first of them. An edge from the start node keeps its slot number;
    // one from an operation arrives in the slot of its job.
    if (a_target == m_finalNode && resource == INVALID_INDEX) {
        return a_source == 0 ? a_slot : m_cg.getJobIndex(a_source);
    }
    auto const inEdges = m_cg.getIncomingEdges(a_target);
    // For a route edge into an operation this finds slot 0. INVALID_INDEX comes back when the
    // target does not use the resource.
    for (unsigned slot = 0; slot < inEdges.size(); ++slot) {
        if (getSlotResource(a_target, slot) == resource) {
            return slot;
        }
    }
    return INVALID_INDEX;
}

// Works in three passes: the edges of operations are enabled exactly when the operation is
// scheduled, each outgoing edge has its matching incoming slot, and each incoming slot names a
// possible source.
void GraphInvariantChecker::checkEdgeEnds() {
    for (unsigned node = 1; node < m_finalNode; ++node) {
        bool const scheduled = m_cg.isScheduled(node);
        for (auto const row : {m_cg.getIncomingEdges(node), m_cg.getOutgoingEdges(node)}) {
            for (unsigned slot = 0; slot < row.size(); ++slot) {
                if (row[slot]->isEnabled() != scheduled) {
                    fail("node ", node, (scheduled ? " is scheduled but slot " : " is unscheduled but slot "), slot,
                         (scheduled ? " is disabled" : " is enabled"));
                }
            }
        }
    }
    std::vector<unsigned> arrivals(m_nmbNodes, 0);
    for (unsigned node = 0; node < m_nmbNodes; ++node) {
        if (!m_cg.isScheduled(node)) {
            continue;
        }
        auto const outEdges = m_cg.getOutgoingEdges(node);
        for (unsigned slot = 0; slot < outEdges.size(); ++slot) {
            unsigned const target = outEdges[slot].m_oppositeNode;
            // The range test must come first, since the target is used as a node index right after
            // it. No edge may lead back to the start node.
            if (!m_cg.isValid(target) || target == 0 || !m_cg.isScheduled(target)) {
                fail("edge ", node, "/", slot, " leads to node ", toString(target),
                     ", which is not a scheduled node");
                continue;
            }
            unsigned const arrival = findArrivalSlot(node, slot, target);
            if (arrival == INVALID_INDEX) {
                fail("edge ", node, "/", slot, " leads to node ", target, ", which has no slot of its chain");
                continue;
            }
            // An edge is stored at both ends, so the incoming copy must name this node as its
            // source and carry the same duration.
            auto const& inEdge = m_cg.getIncomingEdges(target)[arrival];
            if (inEdge.m_oppositeNode != node || inEdge->getDuration() != outEdges[slot]->getDuration()) {
                fail("edge ", node, "/", slot, " -> ", target, "/", arrival,
                     " is not matched by the incoming slot (source ", toString(inEdge.m_oppositeNode),
                     ", duration ", inEdge->getDuration(), " against ", outEdges[slot]->getDuration(), ")");
            }
        }
    }
    // The pass above only sees incoming slots that some outgoing edge arrives at; this one also
    // covers slots left with a stale source.
    for (unsigned node = 1; node < m_nmbNodes; ++node) {
        if (!m_cg.isScheduled(node)) {
            continue;
        }
        auto const inEdges = m_cg.getIncomingEdges(node);
        for (unsigned slot = 0; slot < inEdges.size(); ++slot) {
            unsigned const source = inEdges[slot].m_oppositeNode;
            if (!m_cg.isValid(source) || source == m_finalNode || !m_cg.isScheduled(source)) {
                fail("incoming slot ", node, "/", slot, " comes from node ", toString(source),
                     ", which is not a scheduled node");
            }
        }
    }
}

// Follows one chain from the start node's slot; counts visits per node.
void GraphInvariantChecker::walkChain(unsigned a_startSlot, char const* a_kind, unsigned a_index, std::vector<unsigned>& a_visits) {
    // The slot where an edge arrives at an operation is also the slot where the chain leaves it,
    // so one handle is enough to follow the chain.
    EdgeHandle handle(0, a_startSlot);
    // A chain without a repeated node needs fewer steps than there are nodes. The bound ends the
    // walk on a cycle, which then falls through to the failure below the loop.
    for (unsigned steps = 0; steps <= m_nmbNodes; ++steps) {
        unsigned const target = m_cg.getOutgoingEdges(handle.m_nodeIndex)[handle.m_edgeIndex].m_oppositeNode;
        if (!m_cg.isValid(target) || target == 0 || !m_cg.isScheduled(target)) {
            return;  // reported by the edge checks
        }
        if (target == m_finalNode) {
            // A chain must end in the slot number it started from: with 2 jobs, the chain of
            // resource 1 leaves the start node in slot 3 and must arrive in slot 3.
            unsigned const arrival = findArrivalSlot(handle.m_nodeIndex, handle.m_edgeIndex, target);
            if (arrival != a_startSlot) {
                fail(a_kind, " chain ", a_index, " ends in slot ", toString(arrival), " of the final node");
            }
            return;
        }
        unsigned const slot = findArrivalSlot(handle.m_nodeIndex, handle.m_edgeIndex, target);
        if (slot == INVALID_INDEX) {
            return;  // reported by the edge checks
        }
        // Start slots below m_nmbJobs are job chains, whose nodes must be of that job; a resource
        // chain may not use an operation's route slot 0.
        bool const belongs = a_startSlot < m_nmbJobs ? m_cg.getJobIndex(target) == a_index : slot != 0;
        if (!belongs) {
            fail(a_kind, " chain ", a_index, " passes node ", target, ", which does not belong to it");
        }
        ++a_visits[target];
        handle = EdgeHandle(target, slot);
    }
    fail(a_kind, " chain ", a_index, " does not reach the final node");
}

// Walks each chain with fresh counters and compares them with the nodes that should be on it. This
// finds operations that a chain leaves out, which the walk alone cannot notice. A walk that breaks
// off early also shows up here, through the nodes it did not reach.
void GraphInvariantChecker::checkChains() {
    for (unsigned job = 0; job < m_nmbJobs; ++job) {
        std::vector<unsigned> visits(m_nmbNodes, 0);
        walkChain(job, "job", job, visits);
        for (unsigned node = 1; node < m_finalNode; ++node) {
            bool const expected = m_cg.isScheduled(node) && m_cg.getJobIndex(node) == job;
            // Scheduled operations of the job must be passed exactly once, and other operations
            // not at all.
            if (visits[node] != (expected ? 1u : 0u)) {
                fail("job chain ", job, " passes node ", node, " ", visits[node], " times");
            }
        }
    }
    for (unsigned resource = 0; resource < m_nmbResources; ++resource) {
        std::vector<unsigned> visits(m_nmbNodes, 0);
        walkChain(m_nmbJobs + resource, "resource", resource, visits);
        for (unsigned node = 1; node < m_finalNode; ++node) {
            // An unscheduled operation is expected on no resource chain, whatever it demands.
            bool expected = false;
            if (m_cg.isScheduled(node)) {
                for (ResourceDemand const& demand : m_cg.getResourceDemands(node)) {
                    expected = expected || demand.m_resourceIndex == resource;
                }
            }
            if (visits[node] != (expected ? 1u : 0u)) {
                fail("resource chain ", resource, " passes node ", node, " ", visits[node], " times");
            }
        }
    }
}

// Runs the topological queue to its end and looks at the order it leaves behind. Nodes on a cycle
// wait for each other and never enter the order, so it comes out shorter than the number of
// scheduled nodes.
void GraphInvariantChecker::checkTopologicalOrder() {
    TopologicalQueue<BasicConjunctiveGraph> queue(m_cg);
    while (!queue.empty()) {
        queue.pop();
    }
    std::vector<unsigned> const& order = queue.getQueue();
    unsigned nmbScheduled = 0;
    for (unsigned node = 0; node < m_nmbNodes; ++node) {
        nmbScheduled += m_cg.isScheduled(node) ? 1 : 0;
    }
    // The empty test stands before front and back, which need at least one element. The start node
    // must come first and the final node last.
    if (order.size() != nmbScheduled || order.empty() || order.front() != 0 || order.back() != m_finalNode) {
        fail("the topological order holds ", order.size(), " of ", nmbScheduled,
             " scheduled nodes (a cycle, or a chain through an unscheduled node)");
    }
}

// Uses a new checker for each call, so no messages carry over from an earlier graph.
std::string GraphInvariantChecker::check(BasicConjunctiveGraph const& a_cg) { return GraphInvariantChecker(a_cg).run(); }

}  // namespace scheduler
