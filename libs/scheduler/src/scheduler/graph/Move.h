#pragma once

#include <iosfwd>
#include <memory>

#include "scheduler/graph/InsertionMove.h"
#include "scheduler/graph/NopMove.h"
#include "scheduler/graph/RemovalMove.h"
#include "scheduler/graph/RouteMove.h"

namespace scheduler {

class ConjunctiveGraph;

// Any one move kind behind one value type, for lists of mixed moves and for a
// remembered best move. Move-only; costs one heap object. A moved-from Move
// holds nothing and may only be destroyed or assigned to.
class Move {
public:
    class MoveBase {
    public:
        virtual ~MoveBase();
        // Executes the held move and returns its inverse.
        virtual Move doExecute(ConjunctiveGraph& a_cg) const = 0;
        virtual void toOStream(std::ostream& a_stream) const = 0;
    };

    // Holds one move of kind T (NopMove, RemovalMove, InsertionMove, RouteMove).
    template <typename T>
    class MoveInstance;

    // Holds a NopMove.
    Move();
    Move(NopMove a_move);
    Move(RemovalMove a_move);
    Move(InsertionMove a_move);
    Move(RouteMove a_move);
    Move(Move&& a_other) noexcept;
    Move& operator=(Move&& a_other) noexcept;
    Move(Move const&) = delete;
    Move& operator=(Move const&) = delete;
    ~Move();

    // The held move is a NopMove; false for a moved-from Move.
    bool isNop() const;
    // The held move is a RemovalMove.
    bool isRemoval() const;

    friend Move execute(Move const& a_move, ConjunctiveGraph& a_cg);
    friend std::ostream& operator<<(std::ostream& a_stream, Move const& a_move);

private:
    std::unique_ptr<MoveBase> m_instance;
};

// Executes the held move; the result holds its inverse.
Move execute(Move const& a_move, ConjunctiveGraph& a_cg);

// The held move's text.
std::ostream& operator<<(std::ostream& a_stream, Move const& a_move);

}  // namespace scheduler
