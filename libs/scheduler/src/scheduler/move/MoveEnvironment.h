#pragma once

#include <utility>
#include <vector>

#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/Move.h"

namespace scheduler {

// A trial change of a graph: executes the trial move (or takes over the undo
// move of one its owner executed), rearranges, and undoes both on destruction
// unless committed. U is the type of the undo move.
template <class U>
class MoveEnvironment {
public:
    template <class M>
    MoveEnvironment(ConjunctiveGraph& a_cg, M const& a_move, bool a_performResequencing, bool a_performReassignment)
        : m_cg(a_cg), m_undoMove(executeWithoutJournal(a_move, a_cg)) {
        m_rearrangementUndoMoves = m_cg.rearrange(a_performResequencing, a_performReassignment);
        m_active = true;
    }
    // The trial is already in the graph; a_undoMove takes it back.
    static MoveEnvironment fromExecuted(ConjunctiveGraph& a_cg, U a_undoMove, bool a_performResequencing,
                                        bool a_performReassignment) {
        return MoveEnvironment(a_cg, std::move(a_undoMove), a_performResequencing, a_performReassignment,
                               Executed());
    }
    MoveEnvironment(MoveEnvironment const&) = delete;
    MoveEnvironment& operator=(MoveEnvironment const&) = delete;
    MoveEnvironment& operator=(MoveEnvironment&&) = delete;

    ~MoveEnvironment() {
        if (!m_active) {
            return;
        }
        m_active = false;
        for (Move const& move : m_rearrangementUndoMoves) {
            execute(move, m_cg);
        }
        execute(m_undoMove, m_cg);
        m_cg.restoreJournaledDates();
    }

    void commit() {
        m_active = false;
        m_cg.endDateJournal();
    }
    std::vector<Move> const& getRearrangementUndoMoves() const { return m_rearrangementUndoMoves; }
    U const& getUndoMove() const { return m_undoMove; }

private:
    struct Executed {};
    // The trial's edits are not journaled: a journal begun earlier ends first.
    template <class M>
    static U executeWithoutJournal(M const& a_move, ConjunctiveGraph& a_cg) {
        a_cg.endDateJournal();
        return execute(a_move, a_cg);
    }
    MoveEnvironment(ConjunctiveGraph& a_cg, U a_undoMove, bool a_performResequencing, bool a_performReassignment,
                    Executed)
        : m_cg(a_cg), m_undoMove(std::move(a_undoMove)) {
        m_rearrangementUndoMoves = m_cg.rearrange(a_performResequencing, a_performReassignment);
        m_active = true;
    }
    // Guaranteed elision makes fromExecuted work without moving an environment.
    MoveEnvironment(MoveEnvironment&&) = delete;

    ConjunctiveGraph& m_cg;
    U m_undoMove;
    std::vector<Move> m_rearrangementUndoMoves;
    bool m_active = false;
};

}  // namespace scheduler
