#pragma once

#include <vector>

#include "scheduler/graph/Move.h"

namespace scheduler {

class Solution;

// When the callbacks want Intermediate responses, replays a rearrangement on
// the solution's graph and emits one response in front of each step; the
// graph holds the rearranged schedule again afterwards.
void emitRearrangements(Solution& a_solution, std::vector<Move> const& a_rearrangementUndoMoves);

}  // namespace scheduler
