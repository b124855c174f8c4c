/*
 * Walks the graph back through the undo moves, collecting the move that reverts each, then
 * executes those in reverse order, so responses show the schedules from oldest to newest.
 */
#include "scheduler/search/emitRearrangements.h"

#include <algorithm>

#include "scheduler/solver/Solution.h"

namespace scheduler {

void emitRearrangements(Solution& a_solution, std::vector<Move> const& a_rearrangementUndoMoves) {
    if (!a_solution.shouldEmit(ResponseType::Intermediate)) {
        return;
    }
    std::vector<Move> redoMoves;
    redoMoves.reserve(a_rearrangementUndoMoves.size());
    for (Move const& move : a_rearrangementUndoMoves) {
        redoMoves.push_back(execute(move, a_solution.m_cg));
    }
    std::reverse(redoMoves.begin(), redoMoves.end());
    for (Move const& move : redoMoves) {
        // An insertion is replayed without a response of its own.
        if (move.isRemoval()) {
            a_solution.emitIfRequested(ResponseType::Intermediate);
        }
        execute(move, a_solution.m_cg);
    }
}

}  // namespace scheduler
