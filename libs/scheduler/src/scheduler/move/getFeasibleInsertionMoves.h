#pragma once

#include <boost/container/small_vector.hpp>

#include "scheduler/move/InsertionMove.h"

namespace scheduler {

class ConjunctiveGraph;

using InsertionMoves = boost::container::small_vector<InsertionMove, 4>;

// The insertion moves of an unscheduled operation node that keep the graph
// acyclic and put no node between an acquisition and its release, in order of
// increasing span level: the first one at the lowest positions allowed.
InsertionMoves getFeasibleInsertionMoves(ConjunctiveGraph const& a_cg, unsigned a_nodeIndex);

}  // namespace scheduler
