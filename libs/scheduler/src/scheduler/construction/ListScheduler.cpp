/*
 * Builds a schedule by repeatedly choosing one job and appending the next stretch of its route to
 * the ends of the resource chains. The constructor turns routes into node indices. After that, run
 * alternates between getNextOperationsToBeDispatched, which picks a job through the tournament
 * tree and advances its position, and dispatch, which inserts the nodes. Insertions feed back into
 * the choice, since selectJob reads the resulting start dates and replays the tree entries they
 * affect. A group that was taken must therefore be dispatched before the next one is requested.
 */
#include "scheduler/construction/ListScheduler.h"

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/InsertionMove.h"
#include "scheduler/model/Callbacks.h"
#include "scheduler/model/OperationHandle.h"
#include "scheduler/model/Scenario.h"
#include "scheduler/model/indices.h"
#include "scheduler/solver/Solution.h"

namespace scheduler {

ListScheduler::ListScheduler(Scenario const& a_scenario, ConjunctiveGraph& a_graph)
    : m_graph(a_graph), m_jobNextOperation(a_scenario.m_jobs.size(), 0), m_lastSelected(INVALID_INDEX) {
    m_jobOperations.reserve(a_scenario.m_jobs.size());
    for (unsigned jobIndex = 0; jobIndex < a_scenario.m_jobs.size(); ++jobIndex) {
        Job const& job = a_scenario.m_jobs[jobIndex];
        std::vector<unsigned> nodes;
        // A job without operations still gets an empty route, which keeps m_jobOperations indexed
        // by job; such a job is never selected.
        if (!job.m_operations.empty()) {
            for (unsigned const operationIndex : job.getShortestPath()) {
                nodes.push_back(m_graph.getNodeIndex(OperationHandle(jobIndex, operationIndex)));
            }
        }
        m_jobOperations.push_back(std::move(nodes));
    }
}

void ListScheduler::run(Scenario const& a_scenario, Solution& a_solution) {
    ListScheduler(a_scenario, a_solution.m_cg).run(&a_solution);
}

bool ListScheduler::run(Scenario const& a_scenario, ConjunctiveGraph& a_graph, Callbacks const* a_callbacks) {
    return ListScheduler(a_scenario, a_graph).run(nullptr, a_callbacks);
}

bool ListScheduler::run(Solution* a_solution, Callbacks const* a_callbacks) {
    // A poll every so many groups: often enough for a time limit at any size,
    // and none at all on small requests.
    constexpr unsigned pollInterval = 256;
    unsigned nmbGroups = 0;
    NodeGroup group = getNextOperationsToBeDispatched();
    while (!group.empty()) {
        // The counter rises before the test, so the first poll comes with group 256, after 255
        // groups were dispatched. On a stop, the group in hand is not inserted although its job's
        // position has already advanced: the graph stays partial and no completion notice is sent.
        if (++nmbGroups % pollInterval == 0 &&
            (a_solution != nullptr ? !a_solution->shouldContinueComputation()
                                   : a_callbacks != nullptr && !a_callbacks->shouldContinueComputation())) {
            return false;
        }
        for (unsigned const node : group) {
            dispatch(node);
        }
        group = getNextOperationsToBeDispatched();
        if (a_solution != nullptr) {
            a_solution->emitIfRequested(ResponseType::Incomplete);
        }
    }
    if (a_solution != nullptr) {
        a_solution->notifyConstructionCompleted();
    }
    return true;
}

void ListScheduler::dispatch(unsigned a_nodeIndex) {
    unsigned const finalNode = m_graph.getFinalNodeIndex();
    unsigned const nmbJobs = m_graph.getNmbJobs();
    auto const inEdges = m_graph.getIncomingEdges(a_nodeIndex);
    InsertionMove move;
    move.m_nodeIndex = a_nodeIndex;
    for (unsigned slot = 1; slot < inEdges.size(); ++slot) {
        unsigned const resource = inEdges[slot]->m_resourceIndex;
        // The final node's incoming slots hold the jobs first and then the resources: with 10
        // jobs, resource 3 is slot 13. Its predecessor there is the current tail of the chain. The
        // tail is read afresh for each node, because the previous node of the same group may have
        // just become it.
        EdgeHandle const position = EdgeHandle(finalNode, nmbJobs + resource).getPredecessor(m_graph);
        BASE_ASSERT(position.m_nodeIndex == 0 ||
                    m_graph.getNodeData(position.m_nodeIndex).m_rank <= m_graph.getNodeData(a_nodeIndex).m_rank);
        move.m_insertionPosition.push_back(position);
    }
    execute(move, m_graph);
}

std::vector<unsigned> ListScheduler::getDispatchableJobs() const {
    std::vector<unsigned> jobs;
    for (unsigned jobIndex = 0; jobIndex < m_jobOperations.size(); ++jobIndex) {
        if (hasOperationsLeft(jobIndex)) {
            jobs.push_back(jobIndex);
        }
    }
    return jobs;
}

// INVALID_INDEX marks a job that is finished or a leaf without a job, and loses to any job. It
// must be ruled out before compareJobs, which needs a next node on both sides.
unsigned ListScheduler::getWinner(unsigned a_lhs, unsigned a_rhs) const {
    if (a_lhs == INVALID_INDEX) {
        return a_rhs;
    }
    if (a_rhs == INVALID_INDEX) {
        return a_lhs;
    }
    // a_lhs has the lower index: a_rhs wins only when strictly more urgent.
    return compareJobs(a_rhs, a_lhs) ? a_rhs : a_lhs;
}

// The leaf count is rounded up to a power of two so that halving an entry gives its parent. Five
// jobs give m_firstLeaf 8 and 16 entries, with jobs at 8 to 12 and 13 to 15 invalid. Inner entries
// are filled from the highest down, so both children are ready before their parent. With a single
// job the leaf is itself the root, entry 1.
void ListScheduler::buildSelection() {
    auto const nmbJobs = static_cast<unsigned>(m_jobOperations.size());
    m_firstLeaf = 1;
    while (m_firstLeaf < nmbJobs) {
        m_firstLeaf *= 2;
    }
    m_selectionTree.assign(2 * m_firstLeaf, INVALID_INDEX);
    for (unsigned jobIndex = 0; jobIndex < nmbJobs; ++jobIndex) {
        if (hasOperationsLeft(jobIndex)) {
            m_selectionTree[m_firstLeaf + jobIndex] = jobIndex;
        }
    }
    for (unsigned entry = m_firstLeaf - 1; entry >= 1; --entry) {
        m_selectionTree[entry] = getWinner(m_selectionTree[2 * entry], m_selectionTree[2 * entry + 1]);
    }
}

// Replays only the path from the job's leaf to the root: with m_firstLeaf 8, job 3 touches entries
// 11, 5, 2 and 1.
void ListScheduler::updateSelection(unsigned a_jobIndex) {
    unsigned entry = m_firstLeaf + a_jobIndex;
    m_selectionTree[entry] = hasOperationsLeft(a_jobIndex) ? a_jobIndex : INVALID_INDEX;
    for (entry /= 2; entry >= 1; entry /= 2) {
        m_selectionTree[entry] = getWinner(m_selectionTree[2 * entry], m_selectionTree[2 * entry + 1]);
    }
}

// Before a job's first dispatch this yields node 0, whose start date then stands in for the
// missing predecessor in compareJobs.
unsigned ListScheduler::getPreviousNode(unsigned a_jobIndex) const {
    unsigned const next = m_jobNextOperation[a_jobIndex];
    return next == 0 ? 0u : m_jobOperations[a_jobIndex][next - 1];
}

unsigned ListScheduler::selectJob() {
    if (m_jobOperations.empty()) {
        return INVALID_INDEX;
    }
    // Bring the start dates up to date and learn which of them changed.
    m_graph.getEarliestStartDates();
    if (m_selectionTree.empty() || m_graph.wasFullyRecomputed()) {
        buildSelection();
    } else {
        for (unsigned const node : m_graph.getDateChanges()) {
            if (m_graph.isArtificial(node)) {
                continue;
            }
            unsigned const job = m_graph.getJobIndex(node);
            // compareJobs reads one date per job, that of its previous node, so changes at its
            // other nodes cannot alter the selection. The job selected last needs a replay
            // whatever its dates, as its next node has moved on.
            if (job != m_lastSelected && hasOperationsLeft(job) && getPreviousNode(job) == node) {
                updateSelection(job);
            }
        }
        if (m_lastSelected != INVALID_INDEX) {
            updateSelection(m_lastSelected);
        }
    }
    // Cleared once the tree reflects the changes, so the next call sees those that came after.
    m_graph.clearDateChanges();
    return m_selectionTree[1];
}

ListScheduler::NodeGroup ListScheduler::getNextOperationsToBeDispatched() {
    NodeGroup group;
    unsigned const selected = selectJob();
    if (selected == INVALID_INDEX) {
        return group;
    }
    m_lastSelected = selected;
    std::vector<unsigned> const& route = m_jobOperations[selected];
    unsigned& next = m_jobNextOperation[selected];
    // The selected job has operations left, so the group holds at least one node. A route a, b, s,
    // c with separator s yields a, b, s first and c the next time.
    do {
        BASE_ASSERT(next < route.size());
        group.push_back(route[next]);
        ++next;
    } while (!m_graph.getNodeData(group.back()).m_isSeparator && next < route.size());
    return group;
}

unsigned ListScheduler::getNextNode(unsigned a_jobIndex) const {
    unsigned const index = m_jobNextOperation[a_jobIndex];
    BASE_ASSERT(index < m_jobOperations[a_jobIndex].size());
    return m_jobOperations[a_jobIndex][index];
}

bool ListScheduler::isEmptySeparator(unsigned a_nodeIndex) const {
    return m_graph.getNodeData(a_nodeIndex).m_isSeparator && m_graph.getNmbRequiredResources(a_nodeIndex) == 0;
}

// Both jobs must have operations left. The order is strict: full ties return false both ways,
// which getWinner relies on to keep the lower index.
bool ListScheduler::compareJobs(unsigned a_lhs, unsigned a_rhs) const {
    unsigned const lhsNode = getNextNode(a_lhs);
    unsigned const rhsNode = getNextNode(a_rhs);
    bool const lhsEmptySeparator = isEmptySeparator(lhsNode);
    if (lhsEmptySeparator != isEmptySeparator(rhsNode)) {
        return lhsEmptySeparator;
    }
    unsigned const lhsRank = m_graph.getNodeData(lhsNode).m_rank;
    unsigned const rhsRank = m_graph.getNodeData(rhsNode).m_rank;
    // Rank outweighs time: a job at rank 2 whose previous node starts at 100 goes before one at
    // rank 3 whose previous node starts at 50. This suits dispatch, which expects ranks not to
    // fall along a resource chain.
    if (lhsRank != rhsRank) {
        return lhsRank < rhsRank;
    }
    std::vector<base::PointInTime> const& esd = m_graph.getEarliestStartDates();
    unsigned const lhsPredecessor = getPreviousNode(a_lhs);
    unsigned const rhsPredecessor = getPreviousNode(a_rhs);
    BASE_ASSERT(lhsPredecessor < esd.size());
    BASE_ASSERT(rhsPredecessor < esd.size());
    return esd[lhsPredecessor] < esd[rhsPredecessor];
}

}  // namespace scheduler
