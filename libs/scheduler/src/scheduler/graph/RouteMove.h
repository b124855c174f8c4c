#pragma once

#include <iosfwd>

#include <boost/container/small_vector.hpp>

#include "scheduler/graph/InsertionMove.h"
#include "scheduler/graph/RemovalMove.h"

namespace scheduler {

class ConjunctiveGraph;

// Takes a group of nodes out and then puts nodes back, as one move with one
// inverse. Later insertions may name positions behind nodes inserted earlier
// in the same list.
class RouteMove {
public:
    using Removals = boost::container::small_vector<RemovalMove, 4>;
    using Insertions = boost::container::small_vector<InsertionMove, 4>;

    Removals m_removals;      // in execution order
    Insertions m_insertions;  // in execution order, after all removals

    RouteMove() = default;
    RouteMove(Removals const& a_removals, Insertions const& a_insertions)
        : m_removals(a_removals), m_insertions(a_insertions) {}

    bool operator==(RouteMove const& a_other) const {
        return m_removals == a_other.m_removals && m_insertions == a_other.m_insertions;
    }
    bool operator!=(RouteMove const& a_other) const { return !(*this == a_other); }
};

// Executes the removals, then the insertions. The inverse first removes the
// inserted nodes, last inserted first, then reinserts the removed ones, last
// removed first.
RouteMove execute(RouteMove const& a_move, ConjunctiveGraph& a_cg);

namespace detail {

// The removal half of a route move: executes the removals in order and leaves
// their inverses in a_insertions in reverse order (a_insertions is cleared first).
void execute(RouteMove::Removals const& a_removals, RouteMove::Insertions& a_insertions, ConjunctiveGraph& a_cg);

}  // namespace detail

// "[RM removals: 5 7 , insertions: InsertionMove[5 E(3, 1)] ]"
std::ostream& operator<<(std::ostream& a_stream, RouteMove const& a_move);

}  // namespace scheduler
