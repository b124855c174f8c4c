#pragma once

#include "scheduler/graph/RouteMove.h"

namespace scheduler {

class ConjunctiveGraph;
class RandomNumberProvider;

// Takes the movable component of a random movable node's scheduled node out
// and inserts the random node's component at random feasible positions, last
// node first. Returns the route move that undoes it; when some node finds no
// position the graph is restored at once and the result is empty.
RouteMove performRandomMove(RandomNumberProvider& a_randomNumberProvider, ConjunctiveGraph& a_cg);

}  // namespace scheduler
