#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/time/PointInTime.h"
#include "scheduler/graph/IncrementalRating.h"
#include "scheduler/graph/RouteMove.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/Indicators.h"

namespace scheduler {

class ConjunctiveGraph;

// Bounds on the rating of trial insertions, so that greedy insertion need not
// date the candidates that are sure to lose.
//
// A candidate inserts a piece of a job: its first node with positions in its
// resource chains, the rest of it without resources. That only adds
// constraints; where no batch can form (a batch member starts with its
// predecessor, which a delay can make earlier) and no sequence-dependent setup
// is shorter through the first node than around it, no date moves earlier.
// The piece's own dates then follow from its sources' dates before the trial
// (the piece does not reach them), and every criterion that cannot improve
// when dates move later is bounded by its value before the trial and what the
// piece adds to it:
// - makespan: the longest path through the piece (its dates plus the longest
//   paths from its targets to the final node, kept from step to step);
// - completion time, tardiness, lateness and waiting ratio: the piece's job
//   completing no earlier than the piece's end, and each job whose operation
//   the piece is put in front of no earlier than that operation's new ready
//   date plus the rest of its route;
// - time-lag criteria: nothing (a lag shrinks when its start moves later);
// - total score and target satisfaction (gains): no more than their value over
//   the earliest start dates plus the piece's own share inside the scheduling
//   horizon, where no job is released before the horizon begins (then a
//   share cannot grow when an operation starts later, and latest start dates
//   are no earlier than earliest ones).
// Candidates are dated smallest bound first. One is left out when its bound is
// worse on the first level than the rating of a candidate dated already, by a
// margin far above the rounding of the bound (10^-12 of the level's summands'
// magnitude); or, where the first level is the makespan alone, when it does
// not beat that makespan and is worse on the second level. Leaving it out
// changes no choice: it loses to that candidate.
class InsertionBound {
public:
    InsertionBound(ConjunctiveGraph const& a_cg, IndicatorComparator const& a_comparator);

    // Whether the bounds hold on a_cg: no batch families.
    static bool isApplicable(ConjunctiveGraph const& a_cg);

    // The candidate of one step that greedy insertion takes: the first of the
    // strictly best in their order (as dating all of them finds it), and none
    // (a_candidates.size()) when no candidate rates better than the worst
    // indicators. a_shouldContinue is asked every few trials; false, with no
    // choice made, when it says no. The graph is unchanged afterwards.
    bool findBest(ConjunctiveGraph& a_cg, std::vector<RouteMove> const& a_candidates,
                  std::function<bool()> const& a_shouldContinue, std::size_t& a_best);
    // The candidates the last findBest dated.
    unsigned getNmbTrials() const { return m_nmbTrials; }
    // One of a_candidates was executed on the graph: the path lengths in front
    // of what it inserted change.
    void noteExecutedOneOf(std::vector<RouteMove> const& a_candidates);

    // Reads what the bounds start from: the graph as it is now. No trial may
    // be made on the graph between this and computeBound.
    void prepare(ConjunctiveGraph const& a_cg);
    // Indicators that the trial of a_move cannot beat: each cost no higher and
    // each gain no lower than the trial's. False where no bound is known.
    bool computeBound(ConjunctiveGraph const& a_cg, RouteMove const& a_move, Indicators& a_bound);

    // Longest path from each scheduled node to the final node (in seconds,
    // over enabled edges), as the graph is now.
    std::vector<std::int64_t> const& getTailLengths(ConjunctiveGraph const& a_cg);
    static constexpr std::int64_t noLength = INT64_MIN;

private:
    // A rated schedule with its levels and their magnitudes.
    struct Reference {
        Indicators m_indicators;
        IndicatorComparator::Rating m_levels;
        IndicatorComparator::Rating m_magnitudes;
    };
    Reference makeReference(Indicators const& a_reference) const;
    // A trial bounded by a_bound (levels a_boundLevels) is worse than
    // a_reference; the bound's magnitudes are computed only where needed.
    bool losesTo(Indicators const& a_bound, IndicatorComparator::Rating const& a_boundLevels,
                 Reference const& a_reference) const;
    void computeTailLengths(ConjunctiveGraph const& a_cg);
    void updateTailLengths(ConjunctiveGraph const& a_cg);
    std::int64_t computeTailLength(ConjunctiveGraph const& a_cg, unsigned a_node) const;
    // Length of the route from the node's start to its job's completion.
    static std::int64_t computeRouteLength(ConjunctiveGraph const& a_cg, unsigned a_node);
    // The job's terms completing no earlier than a_completionTime, added to the bound's sums.
    void addJob(ConjunctiveGraph const& a_cg, unsigned a_job, base::PointInTime a_completionTime);

    IndicatorComparator const& m_comparator;
    bool m_makespanFirst;
    // Scores and target volumes cannot grow when dates move later.
    bool m_gainsBounded;

    std::vector<std::int64_t> m_tailLengths;
    bool m_valid = false;
    // Inserted since the lengths were last brought up to date.
    std::vector<unsigned> m_insertedNodes;
    // Nodes waiting to be recomputed, one bit per place of the graph's order.
    std::vector<std::uint64_t> m_waiting;

    // The graph before the trials: its earliest start dates and kept sums.
    std::vector<base::PointInTime> const* m_dates = nullptr;
    IncrementalRating::EarliestSums m_sums;
    // The sums of one bound under way.
    double m_weightedCompletion = 0.0;
    double m_tardiness = 0.0;
    double m_ratio = 0.0;
    std::int64_t m_maximumLateness = 0;
    std::vector<double> m_volumes;

    // Per candidate of a step: its bound, its rating once dated, and the order of dating.
    std::vector<Indicators> m_bounds;
    std::vector<unsigned char> m_hasBound;
    std::vector<IndicatorComparator::Rating> m_boundLevels;
    std::vector<Indicators> m_ratings;
    std::vector<unsigned char> m_isRated;
    std::vector<std::size_t> m_order;
    unsigned m_nmbTrials = 0;
};

}  // namespace scheduler
