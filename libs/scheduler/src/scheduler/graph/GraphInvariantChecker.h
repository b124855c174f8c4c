#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "scheduler/graph/BasicConjunctiveGraph.h"

namespace scheduler {

// Checks the structure of a schedule graph: slot layout, both ends of every
// enabled edge in step, unscheduled operations fully disabled, every job and
// resource chain running from the start node to the final node through the
// right nodes, and the graph acyclic with a topological order that holds
// exactly the scheduled nodes. Meant for tests, run after every edit.
class GraphInvariantChecker {
public:
    // An empty string for a consistent graph, otherwise one line per violation.
    static std::string check(BasicConjunctiveGraph const& a_cg);

private:
    explicit GraphInvariantChecker(BasicConjunctiveGraph const& a_cg);

    std::string run();
    template <typename... Args>
    void fail(Args const&... a_args) {
        (m_report << ... << a_args);
        m_report << '\n';
    }
    unsigned getSlotResource(unsigned a_node, unsigned a_slot) const;
    void checkLayout();
    void checkSlotResources(unsigned a_node, RowRange<BasicConjunctiveGraph::GraphEdge const> a_row, char const* a_side);
    unsigned findArrivalSlot(unsigned a_source, unsigned a_slot, unsigned a_target) const;
    void checkEdgeEnds();
    void walkChain(unsigned a_startSlot, char const* a_kind, unsigned a_index, std::vector<unsigned>& a_visits);
    void checkChains();
    void checkTopologicalOrder();

    BasicConjunctiveGraph const& m_cg;
    unsigned const m_nmbNodes;
    unsigned const m_nmbJobs;
    unsigned const m_nmbResources;
    unsigned const m_finalNode;
    std::ostringstream m_report;
};

}  // namespace scheduler
