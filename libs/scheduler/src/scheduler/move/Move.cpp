/*
 * Wraps four kinds of move in one movable type. MoveInstance stores the concrete move and passes
 * execution and printing on to the functions for its type, while Move owns it through a pointer to
 * MoveBase. Executing a Move yields another Move, built from whatever the concrete execute
 * returns.
 */
#include "scheduler/move/Move.h"

#include <ostream>
#include <utility>

#include "base/AssertionChecker.h"

namespace scheduler {

template <typename T>
class Move::MoveInstance final : public Move::MoveBase {
public:
    explicit MoveInstance(T&& a_move) : m_move(std::move(a_move)) {}

    // The type of m_move selects the execute overload, and the type of its result selects the Move
    // constructor.
    Move doExecute(ConjunctiveGraph& a_cg) const override { return Move(execute(m_move, a_cg)); }
    void toOStream(std::ostream& a_stream) const override { a_stream << m_move; }

    T m_move;
};

Move::MoveBase::~MoveBase() = default;

// Even a default Move holds an instance, so m_instance is null only after a move has been moved
// from.
Move::Move() : Move(NopMove()) {}
Move::Move(NopMove a_move) : m_instance(std::make_unique<MoveInstance<NopMove>>(std::move(a_move))) {}
Move::Move(RemovalMove a_move) : m_instance(std::make_unique<MoveInstance<RemovalMove>>(std::move(a_move))) {}
Move::Move(InsertionMove a_move) : m_instance(std::make_unique<MoveInstance<InsertionMove>>(std::move(a_move))) {}
Move::Move(RouteMove a_move) : m_instance(std::make_unique<MoveInstance<RouteMove>>(std::move(a_move))) {}
Move::Move(Move&& a_other) noexcept = default;
Move& Move::operator=(Move&& a_other) noexcept = default;
Move::~Move() = default;

// Looks at the stored type alone: a RouteMove without removals and insertions is not a nop here.
bool Move::isNop() const { return dynamic_cast<MoveInstance<NopMove> const*>(m_instance.get()) != nullptr; }

Move execute(Move const& a_move, ConjunctiveGraph& a_cg) {
    // A moved-from Move must not be executed, though printing one is allowed and writes nothing.
    BASE_ASSERT(a_move.m_instance);
    return a_move.m_instance->doExecute(a_cg);
}

std::ostream& operator<<(std::ostream& a_stream, Move const& a_move) {
    if (a_move.m_instance) {
        a_move.m_instance->toOStream(a_stream);
    }
    return a_stream;
}

}  // namespace scheduler
