#pragma once

#include <vector>

#include "scheduler/graph/RouteMove.h"

namespace scheduler {

class ConjunctiveGraph;

// The neighbourhood of route moves that perform the given removals and then
// insert the given nodes one after the other, last node of the list first,
// each at one of its feasible positions in the graph the earlier steps left.
// The move that would put every removed node back where it was is left out.
class InsertionPositionFinder {
public:
    // Trials are made on a private copy; a_cg is not changed. The result is in
    // depth-first order of the candidates of each node.
    static std::vector<RouteMove> find(ConjunctiveGraph const& a_cg, std::vector<unsigned> const& a_nodesToInsert,
                                       RouteMove::Removals const& a_removals);
    // The same neighbourhood without removals, tried out on a_cg itself and
    // undone trial by trial, so that no copy of the graph is made; a_cg has
    // the same edges afterwards.
    static std::vector<RouteMove> findInsertions(ConjunctiveGraph& a_cg, std::vector<unsigned> const& a_nodesToInsert);
};

}  // namespace scheduler
