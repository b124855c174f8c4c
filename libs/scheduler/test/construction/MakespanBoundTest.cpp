// Greedy insertion skips the candidates whose makespan bound loses: the bounds
// never exceed a trial's makespan, the path lengths kept from step to step
// equal a fresh computation, and the contenders of each step give the same
// best move as all candidates, over greedy constructions of random requests.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../construction/RandomRequests.h"
#include "../move/NeighbourhoodRequests.h"
#include "../search/JobShopFixture.h"
#include "scheduler/construction/GreedyJobInsertionRules.h"
#include "scheduler/construction/MakespanBound.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/move/InsertionPositionFinder.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/move/MoveEvaluator.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {
namespace {

// Gives moves a readable form for comparison; the route moves below are converted to Move when
// they are printed.
std::string text(Move const& a_move) {
    std::ostringstream stream;
    stream << a_move;
    return stream.str();
}

// The parameter of the suite: a seed goes in, a request comes out. A plain function pointer
// suffices, as the builders carry no state.
struct BoundCase {
    std::string m_name;
    Request (*m_make)(unsigned);
};

// Prints the case by name in GoogleTest's messages; being found depends on sharing a namespace
// with BoundCase.
void PrintTo(BoundCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

// Adapters to the signature of BoundCase::m_make. They fix the sizes, so that the seed is the only
// thing that varies within a case.
Request requestWithSetups(unsigned a_seed) { return test::randomRequest(a_seed); }
Request requestWithAlternatives(unsigned a_seed) { return test::randomNeighbourhoodRequest(a_seed, 6); }
Request jobShopRequest(unsigned a_seed) { return test::randomJobShop(12, 4, a_seed); }

class MakespanBoundCase : public ::testing::TestWithParam<BoundCase> {};

// Replays a greedy construction step by step: collect candidates, check each bound against its
// trial, compare the best of the contenders with the best of all, execute that move and go on with
// the next pieces.
TEST_P(MakespanBoundCase, NeverExceedsATrialAndKeepsTheBestMove) {
    // Both counters are checked at the end, since a run in which each request was skipped or no
    // candidate was dropped would prove nothing.
    unsigned nmbApplicable = 0;
    unsigned nmbSkipped = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Request const request = GetParam().m_make(seed);
        Preprocessor const preprocessor(request);
        ConjunctiveGraph cg(preprocessor);
        IndicatorComparator const comparator(
            GreedyJobInsertionRules::getTieBreakingObjectiveFunction(request.m_objectiveFunction));
        // Depends on the objective as well as on the graph, so the comparator tested must be the
        // one used for the evaluations below.
        if (!MakespanBound::isApplicable(cg, comparator)) {
            continue;
        }
        ++nmbApplicable;
        // One object per request: it keeps path lengths between steps and would be wrong for
        // another graph.
        MakespanBound bound;
        auto const& routes = cg.getRoutes();
        // Each job in index order, piece by piece as greedy insertion takes them.
        for (unsigned job = 0; job < cg.getNmbJobs(); ++job) {
            unsigned const first = cg.getJobData(job).m_firstNodeIndex;
            // A job without operations has no first node and is passed over.
            if (first == INVALID_INDEX) {
                continue;
            }
            // The first step offers just the first node as a piece; later steps may offer several
            // pieces, one per branch of the route.
            std::vector<std::vector<unsigned>> pieces{{first}};
            while (!pieces.empty()) {
                std::vector<RouteMove> candidates;
                for (std::vector<unsigned> const& piece : pieces) {
                    std::vector<RouteMove> found = InsertionPositionFinder::find(cg, piece, {});
                    candidates.insert(candidates.end(), found.begin(), found.end());
                }
                ASSERT_FALSE(candidates.empty());
                for (RouteMove const& candidate : candidates) {
                    // Computed while the candidate is not yet in the graph. The trial on the next
                    // line inserts it for the rest of the loop body, so the two lines cannot be
                    // swapped.
                    std::int64_t const candidateBound = bound.computeBound(cg, candidate);
                    MoveEnvironment<RouteMove> trial(cg, candidate, false, false);
                    base::PointInTime const makespan = cg.computeMakespan();
                    // Skips the pairs that cannot be compared in seconds: a candidate for which no
                    // bound is given, and a trial that never ends.
                    if (candidateBound != MakespanBound::noBound && !makespan.isInfinite()) {
                        ASSERT_LE(candidateBound, makespan.getSeconds()) << "seed " << seed << ", " << Move(candidate);
                    }
                }
                std::vector<RouteMove> contenders;
                // Fills contenders with the candidates that can still win. Dropping one is allowed
                // only if it cannot be the best move, which the two evaluations below verify.
                bound.keepContenders(cg, comparator, candidates, contenders);
                nmbSkipped += static_cast<unsigned>(candidates.size() - contenders.size());
                MoveEvaluator all(cg, comparator, false, false, false);
                all.evaluate(candidates);
                // Sees only the contenders. It must return the same move as the evaluation of the
                // full list, also when several moves are equally good, so the selection must not
                // disturb how ties are settled.
                MoveEvaluator some(cg, comparator, false, false, false);
                some.evaluate(contenders);
                ASSERT_EQ(text(all.getBest()), text(some.getBest())) << "seed " << seed;
                // Executing comes before the notification, because the bound brings its kept
                // lengths up to date with the graph as it is after the move.
                execute(all.getBest(), cg);
                bound.noteExecutedOneOf(candidates);
                // Starts without kept lengths and so computes them anew, which makes it the
                // reference for the updated ones.
                MakespanBound fresh;
                ASSERT_EQ(fresh.getTailLengths(cg), bound.getTailLengths(cg)) << "seed " << seed;

                // The walk goes on from the end of the last piece whichever candidate was
                // executed, so it counts on the pieces of one step ending at the same node. At the
                // end of the route there are no outgoing edges, pieces stays empty and the loop
                // ends.
                unsigned const last = pieces.back().back();
                pieces.clear();
                for (auto const& edge : routes.getOutgoingEdges(last)) {
                    std::vector<unsigned> piece{edge.m_oppositeNode};
                    // A piece runs up to and including the next separator, or to the end of the
                    // route. If node 5 is no separator and its successor 6 is one, the piece is 5,
                    // 6. Past the first node only the first outgoing edge is followed.
                    while (!cg.getNodeData(piece.back()).m_isSeparator &&
                           routes.getOutgoingEdges(piece.back()).size() != 0) {
                        piece.push_back(routes.getOutgoingEdges(piece.back()).front().m_oppositeNode);
                    }
                    pieces.push_back(piece);
                }
            }
        }
    }
    // More than 10 of the 30 requests have to be applicable in each of the cases.
    EXPECT_GT(nmbApplicable, 10u);
    EXPECT_GT(nmbSkipped, 0u);
}

// Each case runs as a test of its own, named by the lambda, so GoogleTest needs the names to be
// distinct and free of blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(RandomRequests, MakespanBoundCase,
                         ::testing::Values(BoundCase{"setups", &requestWithSetups},
                                           BoundCase{"alternatives", &requestWithAlternatives},
                                           BoundCase{"jobShop", &jobShopRequest}),
                         [](::testing::TestParamInfo<BoundCase> const& a_info) { return a_info.param.m_name; });

// Sets the criteria named by pointers to members and leaves the others undefined, so a row of the
// table states its objective completely. If a criterion is listed twice, the later entry wins.
ObjectiveFunction objective(std::vector<std::pair<CriterionImpact ObjectiveFunction::*, CriterionImpact>> a_criteria) {
    ObjectiveFunction function = getUndefinedObjectiveFunction();
    for (auto const& criterion : a_criteria) {
        function.*criterion.first = criterion.second;
    }
    return function;
}

TEST(MakespanBound, AppliesOnlyWhereAShorterMakespanWinsFirstAndNoBatchCanForm) {
    Request const plain = test::randomJobShop(3, 2, 1);
    Request withBatches = plain;
    withBatches.m_scenario.m_batchFamilies.emplace_back();
    withBatches.m_scenario.m_batchFamilies.back().m_identifier = "B";
    // m_request is a reference, so the requests must outlive the rows; both are locals declared
    // before the table.
    struct Row {
        char const* m_name;
        Request const& m_request;
        ObjectiveFunction m_objective;
        bool m_applicable;
    };
    // The bound needs the makespan alone on the first level with a positive weight. Weight -1.0
    // would reward a longer makespan, and in a sum on level 0 less tardiness could outweigh a
    // longer makespan; a criterion on level 1 does no harm. The last row has a suitable objective
    // and fails because of the batch family alone.
    Row const rows[] = {
        {"makespan first", plain, objective({{&ObjectiveFunction::m_makespan, CriterionImpact(0, 1.0)}}), true},
        {"makespan first, then tardiness", plain,
         objective({{&ObjectiveFunction::m_makespan, CriterionImpact(0, 2.0)},
                    {&ObjectiveFunction::m_totalWeightedTardiness, CriterionImpact(1, 1.0)}}),
         true},
        {"longer makespan better", plain, objective({{&ObjectiveFunction::m_makespan, CriterionImpact(0, -1.0)}}),
         false},
        {"makespan summed with tardiness", plain,
         objective({{&ObjectiveFunction::m_makespan, CriterionImpact(0, 1.0)},
                    {&ObjectiveFunction::m_totalWeightedTardiness, CriterionImpact(0, 1.0)}}),
         false},
        {"tardiness first", plain,
         objective({{&ObjectiveFunction::m_totalWeightedTardiness, CriterionImpact(0, 1.0)},
                    {&ObjectiveFunction::m_makespan, CriterionImpact(1, 1.0)}}),
         false},
        {"batch families", withBatches, objective({{&ObjectiveFunction::m_makespan, CriterionImpact(0, 1.0)}}),
         false},
    };
    for (Row const& row : rows) {
        Preprocessor const preprocessor(row.m_request);
        ConjunctiveGraph const cg(preprocessor);
        // The row's objective goes straight into the comparator, without added tie-breakers, so
        // the answer depends only on the criteria that the row lists.
        EXPECT_EQ(row.m_applicable, MakespanBound::isApplicable(cg, IndicatorComparator(row.m_objective))) << row.m_name;
    }
}

}  // namespace
}  // namespace scheduler
