#include "scheduler/graph/Move.h"

#include <ostream>
#include <utility>

#include "base/core/AssertionChecker.h"

namespace scheduler {

template <typename T>
class Move::MoveInstance final : public Move::MoveBase {
public:
    // Copied in: the moves keep their lists inline, so a copy costs what a move
    // does, and gcc 12 reports a false out-of-bounds read when it inlines the
    // small vector's move construction here.
    explicit MoveInstance(T const& a_move) : m_move(a_move) {}

    Move doExecute(ConjunctiveGraph& a_cg) const override { return Move(execute(m_move, a_cg)); }
    void toOStream(std::ostream& a_stream) const override { a_stream << m_move; }

    T m_move;
};

Move::MoveBase::~MoveBase() = default;

Move::Move() : Move(NopMove()) {}
Move::Move(NopMove a_move) : m_instance(std::make_unique<MoveInstance<NopMove>>(a_move)) {}
Move::Move(RemovalMove a_move) : m_instance(std::make_unique<MoveInstance<RemovalMove>>(a_move)) {}
Move::Move(InsertionMove a_move) : m_instance(std::make_unique<MoveInstance<InsertionMove>>(a_move)) {}
Move::Move(RouteMove a_move) : m_instance(std::make_unique<MoveInstance<RouteMove>>(a_move)) {}
Move::Move(Move&& a_other) noexcept = default;
Move& Move::operator=(Move&& a_other) noexcept = default;
Move::~Move() = default;

bool Move::isNop() const { return dynamic_cast<MoveInstance<NopMove> const*>(m_instance.get()) != nullptr; }

bool Move::isRemoval() const {
    return dynamic_cast<MoveInstance<RemovalMove> const*>(m_instance.get()) != nullptr;
}

Move execute(Move const& a_move, ConjunctiveGraph& a_cg) {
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
