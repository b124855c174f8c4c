#pragma once

#include <vector>

#include <boost/container/small_vector.hpp>

namespace scheduler {

class ConjunctiveGraph;
class Scenario;
class Callbacks;
class Solution;

// Deterministic dispatching along each job's shortest route: the most urgent
// job's next operations, up to and including the next separator, are appended
// at the tails of their resources' chains, until every job is dispatched.
// Alternative routes stay unscheduled. Never asks whether to continue.
class ListScheduler {
public:
    using NodeGroup = boost::container::small_vector<unsigned, 4>;

    ListScheduler(Scenario const& a_scenario, ConjunctiveGraph& a_graph);

    // On the solution's graph, reporting Incomplete after each group and
    // notifying the solution when done.
    static void run(Scenario const& a_scenario, Solution& a_solution);
    // On a bare graph: no reports, no completion notice. Stops early, with
    // false, when a_callbacks (if given) ask to stop.
    static bool run(Scenario const& a_scenario, ConjunctiveGraph& a_graph, Callbacks const* a_callbacks = nullptr);

    // The dispatching loop; a_solution may be null. Polls the solution, or
    // else a_callbacks, every few hundred groups and stops when asked to;
    // true when every job was dispatched.
    bool run(Solution* a_solution, Callbacks const* a_callbacks = nullptr);
    // Jobs with operations left, in index order.
    std::vector<unsigned> getDispatchableJobs() const;
    // The most urgent job's next nodes up to and including the next separator
    // (or the end of its route); empty when every job is dispatched.
    NodeGroup getNextOperationsToBeDispatched();
    // Job a_lhs goes before job a_rhs: an empty separator first, then the
    // smaller rank, then the earlier start of the previously dispatched node.
    bool compareJobs(unsigned a_lhs, unsigned a_rhs) const;

private:
    bool hasOperationsLeft(unsigned a_jobIndex) const {
        return m_jobNextOperation[a_jobIndex] < m_jobOperations[a_jobIndex].size();
    }
    unsigned getNextNode(unsigned a_jobIndex) const;
    bool isEmptySeparator(unsigned a_nodeIndex) const;
    void dispatch(unsigned a_nodeIndex);
    // The selection: a tournament tree over the jobs whose every inner entry is
    // the job of its subtree that compareJobs puts first, the lower index on
    // ties, so the root is what a scan in index order would select. Only the
    // entries of jobs whose comparison data changed are replayed.
    unsigned selectJob();
    void buildSelection();
    void updateSelection(unsigned a_jobIndex);
    unsigned getWinner(unsigned a_lhs, unsigned a_rhs) const;
    unsigned getPreviousNode(unsigned a_jobIndex) const;

    ConjunctiveGraph& m_graph;
    std::vector<std::vector<unsigned>> m_jobOperations;
    std::vector<unsigned> m_jobNextOperation;
    std::vector<unsigned> m_selectionTree;  // entry 1 is the root, the leaves start at m_firstLeaf
    unsigned m_firstLeaf = 0;
    unsigned m_lastSelected;
};

}  // namespace scheduler
