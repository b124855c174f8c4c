#pragma once

#include "scheduler/graph/MoveScratch.h"

namespace scheduler {

class ConjunctiveGraph;

// The insertion moves of an unscheduled operation node that keep the graph
// acyclic and put no node between an acquisition and its release, in order of
// increasing span level: the first one at the lowest positions allowed.
InsertionMoves getFeasibleInsertionMoves(ConjunctiveGraph const& a_cg, unsigned a_nodeIndex);
// The same moves written into a_result, whose memory is reused.
void getFeasibleInsertionMoves(ConjunctiveGraph const& a_cg, unsigned a_nodeIndex, InsertionMoves& a_result);

}  // namespace scheduler
