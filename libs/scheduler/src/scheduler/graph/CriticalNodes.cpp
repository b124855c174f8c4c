/*
 * Finds the nodes the objective hinges on in two stages: one function collects the nodes it reads
 * directly, the other spreads criticality backwards from such nodes along tight edges. The second
 * does not call the first but reads the indicator nodes, latest start dates and topological
 * ordering from the graph, so these must be current beforehand.
 */
#include "scheduler/graph/CriticalNodes.h"

#include "scheduler/graph/ConjunctiveGraph.h"

namespace scheduler {

void CriticalNodes::computeIndicatorNodes(ConjunctiveGraph const& a_cg, std::vector<unsigned>& a_nodes) {
    IndicatorComparator const& comparator = a_cg.getIndicatorComparator();
    bool const dependsOnCompletion = comparator.dependsOnJobCompletionDates();
    bool const dependsOnDueDates = a_cg.hasDueDates() && comparator.dependsOnDueDates();
    unsigned const finalNode = a_cg.getFinalNodeIndex();
    auto const finalEdges = a_cg.getIncomingEdges(finalNode);
    a_nodes.clear();
    for (unsigned job = 0; job < a_cg.getNmbJobs(); ++job) {
        // The final node's incoming row is indexed by job, so slot and job number must stay
        // aligned.
        unsigned const source = finalEdges[job].m_oppositeNode;
        if (source == 0) {
            continue;
        }
        PrecomputedJobData const& jobData = a_cg.getJobData(job);
        // Lateness is strict: with due date 10, completion at 10 adds nothing, completion at 11
        // adds the node.
        if (dependsOnCompletion ||
            (dependsOnDueDates && jobData.m_hasDueDate && jobData.m_dueDate < a_cg.getJobCompletionTime(job))) {
            a_nodes.push_back(source);
        }
    }
    if (comparator.dependsOnArtificialEndNode()) {
        a_nodes.push_back(finalNode);
    }
}

void CriticalNodes::computeCriticalNodes(ConjunctiveGraph const& a_cg, std::vector<std::uint8_t>& a_isCritical) {
    std::vector<base::PointInTime> const& lsd = a_cg.getLatestStartDates();
    std::vector<unsigned> const& indicatorNodes = a_cg.getIndicatorNodes();
    std::vector<unsigned> const& order = a_cg.getTopologicalOrdering();
    a_isCritical.assign(a_cg.getNmbNodes(), 0);
    for (unsigned const node : indicatorNodes) {
        a_isCritical[node] = 1;
    }
    // Walking backwards settles every successor's flag before its predecessors read it, so one
    // pass suffices.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        unsigned const nodeIndex = *it;
        for (ConjunctiveGraph::GraphEdge const& e : a_cg.getOutgoingEdges(nodeIndex)) {
            if (a_isCritical[e.m_oppositeNode] == 0) {
                continue;
            }
            // With start 5 and duration 3, a successor at 8 is tight, one at 9 has slack. Infinite
            // values are caught before the arithmetic on seconds.
            bool const tight = lsd[nodeIndex].isInfinite() || e->getDuration().isInfinite() ||
                               std::int64_t{lsd[nodeIndex].getSeconds()} + e->getDuration().getSeconds() >=
                                   lsd[e.m_oppositeNode].getSeconds();
            if (tight) {
                BASE_ASSERT(lsd[e.m_oppositeNode] == lsd[nodeIndex] + e->getDuration() ||
                            lsd[e.m_oppositeNode] == lsd[nodeIndex]);
                a_isCritical[nodeIndex] = 1;
                break;
            }
        }
    }
}

}  // namespace scheduler
