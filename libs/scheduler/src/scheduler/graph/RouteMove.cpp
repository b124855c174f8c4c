/*
 * Applies a route move to the graph and collects its inverse along the way. Each single step
 * returns its own inverse, and both lists are reversed so that undoing starts with the latest
 * step.
 */
#include "scheduler/graph/RouteMove.h"

#include <algorithm>
#include <ostream>

namespace scheduler {

namespace detail {

void execute(RouteMove::Removals const& a_removals, RouteMove::Insertions& a_insertions, ConjunctiveGraph& a_cg) {
    a_insertions.clear();
    a_insertions.reserve(a_removals.size());
    for (RemovalMove const& removal : a_removals) {
        a_insertions.emplace_back();
        a_insertions.back() = execute(removal, a_cg);
    }
    // If 5 is removed before 7, the recorded place of 5 may name 7 as predecessor, so 7 has to be
    // back first.
    std::reverse(a_insertions.begin(), a_insertions.end());
}

}  // namespace detail

RouteMove execute(RouteMove const& a_move, ConjunctiveGraph& a_cg) {
    RouteMove inverse;
    // Removals come first because the insertion positions refer to the graph without the removed
    // nodes.
    detail::execute(a_move.m_removals, inverse.m_insertions, a_cg);
    inverse.m_removals.reserve(a_move.m_insertions.size());
    for (InsertionMove const& insertion : a_move.m_insertions) {
        inverse.m_removals.push_back(execute(insertion, a_cg));
    }
    // A later insertion may sit behind an earlier one, so it has to leave first.
    std::reverse(inverse.m_removals.begin(), inverse.m_removals.end());
    return inverse;
}

std::ostream& operator<<(std::ostream& a_stream, RouteMove const& a_move) {
    a_stream << "[RM removals: ";
    for (RemovalMove const& removal : a_move.m_removals) {
        a_stream << removal.m_nodeIndex << ' ';
    }
    a_stream << ", insertions: ";
    for (InsertionMove const& insertion : a_move.m_insertions) {
        a_stream << insertion << ' ';
    }
    return a_stream << ']';
}

}  // namespace scheduler
