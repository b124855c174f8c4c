#pragma once

#include <cstdint>
#include <vector>

#include "scheduler/move/RouteMove.h"

namespace scheduler {

class ConjunctiveGraph;
class IndicatorComparator;

// Lower bounds on the makespan of trial insertions, so that greedy insertion
// need not date the candidates that are sure to lose on the makespan.
//
// Inserting one node x adds the path through x: x starts no earlier than its
// sources' dates plus their edges (and its unavailability periods), and the
// final node comes no earlier than x's start plus the longest path from x to
// the final node. None of x's sources can be reached from x and none of its
// targets reaches x, so the sources keep their dates and the targets the
// lengths of their paths: both can be read from the graph before the trial.
// That needs every edge to delay its target by at least its duration, which
// batches break (a batch member starts with its predecessor): without batch
// families only.
class MakespanBound {
public:
    // Whether the bounds decide under a_comparator on a_cg: the objective
    // rates a shorter makespan better before anything else, and no node can
    // join a batch.
    static bool isApplicable(ConjunctiveGraph const& a_cg, IndicatorComparator const& a_comparator);

    // The candidates of one step that may still be best, in their order:
    // those whose bound is not worse than the makespan of the candidate with
    // the smallest bound. Evaluating only these picks the same move as
    // evaluating all of them (a candidate with a worse makespan never
    // decides the choice). The graph is unchanged afterwards.
    void keepContenders(ConjunctiveGraph& a_cg, IndicatorComparator const& a_comparator,
                        std::vector<RouteMove> const& a_candidates, std::vector<RouteMove>& a_contenders);
    // One of a_candidates was executed on the graph: the path lengths in
    // front of what it inserted change.
    void noteExecutedOneOf(std::vector<RouteMove> const& a_candidates);

    // The bound of a single insertion without removals, which is executed and
    // undone to read its edges; no bound (the smallest value) for other moves.
    std::int64_t computeBound(ConjunctiveGraph& a_cg, RouteMove const& a_move);
    static constexpr std::int64_t noBound = INT64_MIN;

    // Longest path from each scheduled node to the final node (in seconds,
    // over enabled edges), as the graph is now.
    std::vector<std::int64_t> const& getTailLengths(ConjunctiveGraph const& a_cg);

private:
    void computeTailLengths(ConjunctiveGraph const& a_cg);
    void updateTailLengths(ConjunctiveGraph const& a_cg);
    std::int64_t computeTailLength(ConjunctiveGraph const& a_cg, unsigned a_node) const;

    std::vector<std::int64_t> m_tailLengths;
    bool m_valid = false;
    // Inserted since the lengths were last brought up to date.
    std::vector<unsigned> m_insertedNodes;
    // Nodes waiting to be recomputed, one bit per place of the graph's order.
    std::vector<std::uint64_t> m_waiting;
    std::vector<std::int64_t> m_bounds;
};

}  // namespace scheduler
