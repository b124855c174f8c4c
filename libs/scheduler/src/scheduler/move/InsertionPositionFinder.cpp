/*
 * Lists the route moves that insert given nodes, by trying each feasible position of one node and,
 * with that node in place, the positions of the next. find first carries out the removals on a
 * copy of the graph and later drops the candidate that matches the reference insertions;
 * findInsertions searches on the caller's graph. Both hand a single node without removals to
 * findSingle, which makes no trial insertion. Search extends one partial move and appends a copy
 * of it to the result for each complete choice.
 */
#include "scheduler/move/InsertionPositionFinder.h"

#include <algorithm>

#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/move/getFeasibleInsertionMoves.h"

namespace scheduler {

namespace {

// Depth-first search over the feasible positions of the nodes, last node first.
class Search {
public:
    Search(std::vector<RouteMove>& a_result, RouteMove& a_move, ConjunctiveGraph& a_cg,
           std::vector<unsigned> const& a_nodes)
        : m_result(a_result), m_move(a_move), m_cg(a_cg), m_nodes(a_nodes) {}

    // a_nmbLeft counts the nodes still to be placed. With nodes {4, 7} the positions of 7 form the
    // outer level, and those of 4 are looked up afresh for each of them. Each call leaves m_move
    // as it found it.
    void operator()(unsigned a_nmbLeft) {
        // Met only when the node list is empty, since the recursion ends at 1; the recorded move
        // then has no insertions.
        if (a_nmbLeft == 0) {
            m_result.push_back(m_move);
            return;
        }
        unsigned const node = m_nodes[a_nmbLeft - 1];
        for (InsertionMove const& insertion : getFeasibleInsertionMoves(m_cg, node)) {
            m_move.m_insertions.push_back(insertion);
            if (a_nmbLeft == 1) {
                // The last node: no later position depends on this one.
                m_result.push_back(m_move);
            } else {
                // Keeps the node inserted during the nested search and undoes this at the end of
                // the scope, so that the next position is tried on the unchanged graph.
                MoveEnvironment<RemovalMove> environment(m_cg, insertion, false, false);
                (*this)(a_nmbLeft - 1);
            }
            m_move.m_insertions.pop_back();
        }
    }

private:
    // These refer to the caller's objects, which must outlive the search; the graph is modified
    // while it runs.
    std::vector<RouteMove>& m_result;
    RouteMove& m_move;
    ConjunctiveGraph& m_cg;
    std::vector<unsigned> const& m_nodes;
};

// The positions of a single node are read from the graph itself.
std::vector<RouteMove> findSingle(ConjunctiveGraph const& a_cg, unsigned a_node, RouteMove::Removals const& a_removals) {
    std::vector<RouteMove> result;
    InsertionMoves const insertions = getFeasibleInsertionMoves(a_cg, a_node);
    result.reserve(insertions.size());
    for (InsertionMove const& insertion : insertions) {
        RouteMove::Insertions single;
        single.push_back(insertion);
        result.emplace_back(a_removals, single);
    }
    return result;
}

}  // namespace

std::vector<RouteMove> InsertionPositionFinder::find(ConjunctiveGraph const& a_cg,
                                                     std::vector<unsigned> const& a_nodesToInsert,
                                                     RouteMove::Removals const& a_removals) {
    // Removals must be carried out before positions are looked up, so the shortcut is limited to
    // calls without them.
    if (a_removals.empty() && a_nodesToInsert.size() == 1) {
        return findSingle(a_cg, a_nodesToInsert.front(), a_removals);
    }
    std::vector<RouteMove> result;
    ConjunctiveGraph copy(a_cg);
    RouteMove move(a_removals, RouteMove::Insertions());
    RouteMove::Insertions referenceInsertions;
    // Has to come before the search, which must see the graph with the removals done. It is also
    // given referenceInsertions, against which the candidates are compared below.
    detail::execute(a_removals, referenceInsertions, copy);

    Search search(result, move, copy, a_nodesToInsert);
    search(static_cast<unsigned>(a_nodesToInsert.size()));

    result.erase(std::remove_if(result.begin(), result.end(),
                                [&referenceInsertions](RouteMove const& a_candidate) {
                                    return a_candidate.m_insertions == referenceInsertions;
                                }),
                 result.end());
    return result;
}

std::vector<RouteMove> InsertionPositionFinder::findInsertions(ConjunctiveGraph& a_cg,
                                                               std::vector<unsigned> const& a_nodesToInsert) {
    if (a_nodesToInsert.size() == 1) {
        return findSingle(a_cg, a_nodesToInsert.front(), {});
    }
    // Without removals the reference is the empty insertion list, which no
    // candidate with nodes to insert equals.
    std::vector<RouteMove> result;
    RouteMove move;
    Search search(result, move, a_cg, a_nodesToInsert);
    search(static_cast<unsigned>(a_nodesToInsert.size()));
    // For an empty node list the search records one move that does nothing. It equals the empty
    // reference, so it is dropped.
    if (a_nodesToInsert.empty()) {
        result.clear();
    }
    return result;
}

}  // namespace scheduler
