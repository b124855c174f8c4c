/*
 * Builds small requests by hand and checks what the Preprocessor derives from them: node numbers,
 * route edges, movable components, time lags, setup durations and merged unavailability periods.
 * The constructor does all the work, so each test prepares its request, constructs a Preprocessor
 * and then only reads from it. Changing a request afterwards calls for a second Preprocessor, as
 * the score and target checks show. Expected values are node indices, with node 0 as the start
 * node, the operations job by job from 1 and the final node last. Requests that cannot be dated
 * must end in an InvalidRequestException with an exact message.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {
namespace {

using test::chainJob;
using test::demand;
using test::operation;
using test::request;

// Copies the row into a vector, so that it can be compared with an expected list in one step.
std::vector<unsigned> toVector(RowRange<unsigned const> a_row) { return std::vector<unsigned>(a_row.begin(), a_row.end()); }

// Three and two operations plus the start and final nodes make 7. Job 0 begins at node 1 and job 1
// at node 4; the extra last entry 6 is one past the last operation, which is the final node.
// Operation 1 of job 1 is thus node 4 + 1 = 5.
TEST(NodeIndexMapper, NumbersOperationsJobByJob) {
    Request const r = request({chainJob({operation(1), operation(1), operation(1)}), chainJob({operation(1), operation(1)})}, 0);
    Preprocessor const p(r);
    EXPECT_EQ(7u, p.getNmbNodes());
    EXPECT_EQ((std::vector<unsigned>{1, 4, 6}), p.getMapper().getJobStartNodes());
    EXPECT_EQ(5u, p.getNodeIndex(OperationHandle(1, 1)));
    EXPECT_EQ(OperationHandle(0, 2), p.getMapper().getOperationHandle(3));
    EXPECT_EQ(OperationHandle(1, 0), p.getMapper().getOperationHandle(4));
    EXPECT_EQ((std::vector<unsigned>{1, 4}), p.getMapper().getNodesOfStartOperations());
    EXPECT_EQ((std::vector<unsigned>{3, 5}), p.getMapper().getNodesOfFinalOperations());
    EXPECT_EQ(4u, p.getJobData(1).m_firstNodeIndex);
}

TEST(NodeIndexMapper, JobsWithoutOperationsTakeNoNode) {
    Request const r = request({Job(), chainJob({operation(2)}), Job()}, 0);
    Preprocessor const p(r);
    EXPECT_EQ(3u, p.getNmbNodes());
    // Neighbouring entries differ by the job's number of operations. Jobs 0 and 2 are empty, so
    // their entries equal the following one: 1, 1 and 2, 2. An entry alone does not show that a
    // job has a node, hence the INVALID_INDEX in the job data.
    EXPECT_EQ((std::vector<unsigned>{1, 1, 2, 2}), p.getMapper().getJobStartNodes());
    EXPECT_EQ(INVALID_INDEX, p.getJobData(0).m_firstNodeIndex);
    EXPECT_EQ(1u, p.getJobData(1).m_firstNodeIndex);
    EXPECT_EQ((std::vector<unsigned>{1}), p.getMapper().getNodesOfStartOperations());
    EXPECT_EQ((std::vector<unsigned>{1}), p.getMapper().getNodesOfFinalOperations());

    Request const empty = request({Job(), Job()}, 0);
    Preprocessor const q(empty);
    EXPECT_EQ(2u, q.getNmbNodes());
    EXPECT_TRUE(q.getMapper().getNodesOfStartOperations().empty());
    EXPECT_TRUE(q.getMapper().getNodesOfFinalOperations().empty());
}

TEST(Preprocessor, RouteGraphKeepsSuccessorOrderAndSortsPredecessors) {
    Job job;
    // Operation i becomes node i + 1. Operation 1 lists its successors as 5, 3, so node 2 must
    // lead to 6, 4 in that order. Operation 5 follows operations 1, 3 and 4, so node 6 has the
    // predecessors 2, 4, 5 in rising order.
    job.m_operations = {operation(1, {}, {1, 2}), operation(1, {}, {5, 3}), operation(1, {}, {4}),
                        operation(1, {}, {5}),    operation(1, {}, {5}),    operation(1)};
    Request const r = request({job}, 0);
    Preprocessor const p(r);
    auto const& routes = p.getRoutes();
    std::vector<unsigned> successors;
    for (auto const& edge : routes.getOutgoingEdges(2)) successors.push_back(edge.m_oppositeNode);
    EXPECT_EQ((std::vector<unsigned>{6, 4}), successors);
    std::vector<unsigned> predecessors;
    for (auto const& edge : routes.getIncomingEdges(6)) predecessors.push_back(edge.m_oppositeNode);
    EXPECT_EQ((std::vector<unsigned>{2, 4, 5}), predecessors);
    EXPECT_TRUE(routes.getIncomingEdges(0).empty());
    EXPECT_TRUE(routes.getOutgoingEdges(7).empty());
}

// Linear route A, B, C, D: B acquires resource 0, D releases it.
Request acquisitionRoute(bool a_firstDemandsResource) {
    // The flag decides whether A demands resource 1. Without that demand A has no resource chain
    // to move on, and it must drop out of the movable nodes.
    std::vector<ResourceDemand> firstDemands;
    if (a_firstDemandsResource) firstDemands.push_back(demand(1));
    return request({chainJob({operation(1, firstDemands), operation(2, {demand(0, true)}), operation(3, {demand(1)}),
                              operation(4, {demand(2), demand(0)})})},
                   3);
}

// While resource 0 is held from B to D, C cannot be moved by itself, so it belongs to the
// component of B and has an empty one of its own. D releases the resource but is still a separator
// and moves alone. A component is reached through its first node only, which is why the movable
// nodes are A, B and D.
TEST(PreprocessorSearchData, AcquisitionChainIsOneMovableComponent) {
    Request const r = acquisitionRoute(true);
    Preprocessor const p(r);
    unsigned const a = 1, b = 2, c = 3, d = 4;
    EXPECT_TRUE(p.isSeparator(a));
    EXPECT_FALSE(p.isSeparator(b));
    EXPECT_FALSE(p.isSeparator(c));
    EXPECT_TRUE(p.isSeparator(d));
    EXPECT_EQ((std::vector<unsigned>{a, b, d}), p.getMovableNodes());
    EXPECT_EQ((std::vector<unsigned>{b, c}), toVector(p.getMovableComponent(b)));
    EXPECT_EQ((std::vector<unsigned>{b}), toVector(p.getMovableNeighbors(b)));
    EXPECT_TRUE(p.getMovableComponent(c).empty());
    EXPECT_EQ((std::vector<unsigned>{d}), toVector(p.getMovableComponent(d)));
    EXPECT_EQ((std::vector<unsigned>{d}), toVector(p.getMovableNeighbors(d)));
    // B's acquisition (slot 1) is released by D's demand 1 (slot 2).
    ASSERT_EQ(1u, p.getReleasesOfAcquisitionsAt(b).size());
    EXPECT_EQ(EdgeHandle(d, 2), p.getReleasesOfAcquisitionsAt(b)[0]);
    ASSERT_EQ(1u, p.getAcquisitionsOfReleasesAt(d).size());
    EXPECT_EQ(EdgeHandle(b, 1), p.getAcquisitionsOfReleasesAt(d)[0]);
    EXPECT_TRUE(p.getReleasesOfAcquisitionsAt(c).empty());

    Request const withoutResource = acquisitionRoute(false);
    Preprocessor const q(withoutResource);
    EXPECT_EQ((std::vector<unsigned>{b, d}), q.getMovableNodes());
}

TEST(PreprocessorSearchData, OperationWithoutHeldResourceOnAChainBecomesSeparator) {
    // S, X, Y, T on one chain, nothing acquired: X and Y become separators.
    Request const r = request({chainJob({operation(1, {demand(0)}), operation(1, {demand(0)}), operation(1, {demand(1)}),
                                         operation(1, {demand(0)})})},
                              2);
    Preprocessor const p(r);
    // Resource 0 is demanded three times but never held from one operation to the next, so nothing
    // ties the nodes together and each one is a component by itself.
    for (unsigned node = 1; node <= 4; ++node) {
        EXPECT_TRUE(p.isSeparator(node)) << node;
        EXPECT_EQ((std::vector<unsigned>{node}), toVector(p.getMovableComponent(node)));
    }
}

// The first node of a branch stands for the whole branch: X1 brings X2 along, and X2 is not
// movable by itself. Both branches list the same neighbours, themselves included, so either can be
// exchanged for the other. S and T are separators but demand no resource, so they are missing from
// the movable nodes.
TEST(PreprocessorSearchData, AlternativesAreNeighbours) {
    // S -> {X1 -> X2, Y} -> T
    Job job;
    job.m_operations = {operation(0, {}, {1, 3}), operation(1, {demand(0)}, {2}), operation(1, {demand(1)}, {4}),
                        operation(1, {demand(0)}, {4}), operation(0)};
    Request const r = request({job}, 2);
    Preprocessor const p(r);
    unsigned const s = 1, x1 = 2, x2 = 3, y = 4, t = 5;
    EXPECT_TRUE(p.isSeparator(s));
    EXPECT_TRUE(p.isSeparator(t));
    EXPECT_FALSE(p.isSeparator(x1));
    EXPECT_FALSE(p.isSeparator(x2));
    EXPECT_FALSE(p.isSeparator(y));
    EXPECT_EQ((std::vector<unsigned>{x1, y}), p.getMovableNodes());
    EXPECT_EQ((std::vector<unsigned>{x1, x2}), toVector(p.getMovableComponent(x1)));
    EXPECT_EQ((std::vector<unsigned>{y}), toVector(p.getMovableComponent(y)));
    EXPECT_EQ((std::vector<unsigned>{x1, y}), toVector(p.getMovableNeighbors(x1)));
    EXPECT_EQ((std::vector<unsigned>{x1, y}), toVector(p.getMovableNeighbors(y)));
    EXPECT_FALSE(p.isMovable(x2));
    EXPECT_EQ((std::vector<unsigned>{t}), p.getTrailingSeparatorNodes());
}

// Node 2 is followed by node 3, which demands nothing, and so counts as trailing. Node 3 is
// followed by node 4 on resource 0 and does not. Node 5 ends the route.
TEST(PreprocessorSearchData, TrailingSeparatorNodes) {
    // Two empty separators followed by an operation: the first is trailing, the
    // second is not (its successor demands a resource); the final empty one is.
    Request const r = request({chainJob({operation(2, {demand(0)}), operation(0), operation(0), operation(3, {demand(0)}),
                                         operation(0)})},
                              1);
    Preprocessor const p(r);
    EXPECT_EQ((std::vector<unsigned>{2, 5}), p.getTrailingSeparatorNodes());
}

// The cost grows with the square of the share of the span between the two limits that is used up.
// For 900 seconds this is (900 - 600) / (1200 - 600) = 0.5, and 0.25 * 10 gives 2.5. Exactly 600
// is no violation, and from 1200 on the severity stays at 10. Beyond that the exceedance takes
// over: 300 * 300 * 10 = 900000 for 1500 seconds.
TEST(PrecomputedMaxTimeLag, SeverityAndExceedance) {
    PrecomputedMaxTimeLag lag;
    lag.m_maximumDuration = base::Duration(600);
    lag.m_ultimateDuration = base::Duration(1200);
    lag.m_violationCost = 10.0;
    struct Row {
        int duration;
        bool violated;
        double severity;
        double exceedance;
    };
    for (Row const& row : {Row{0, false, 0.0, 0.0}, Row{600, false, 0.0, 0.0}, Row{900, true, 2.5, 0.0},
                           Row{1200, true, 10.0, 0.0}, Row{1500, true, 10.0, 900000.0}}) {
        base::Duration const d(row.duration);
        EXPECT_EQ(row.violated, lag.isViolated(d)) << row.duration;
        EXPECT_DOUBLE_EQ(row.severity, lag.computeViolationSeverity(d)) << row.duration;
        EXPECT_DOUBLE_EQ(row.exceedance, lag.computeViolationExceedance(d)) << row.duration;
    }
    // A difference with an infinite operand is 2147483647 seconds.
    EXPECT_DOUBLE_EQ(2147483647.0 * 2147483647.0 * 10.0,
                     lag.computeViolationExceedance(base::Duration::infinity()));
}

TEST(PreprocessorSearchData, MaxTimeLagsFromOperationsAndFromDates) {
    Job first = chainJob({operation(0), operation(5, {demand(0)}), operation(0)});
    MaximumTimeLag fromOperation;
    fromOperation.m_startOperationIndex = 0;
    fromOperation.m_endOperationIndex = 2;
    fromOperation.m_maximumDuration = base::Duration(600);
    fromOperation.m_ultimateDuration = base::Duration(1200);
    fromOperation.m_violationCost = 10.0;
    first.m_maximumTimeLags = {fromOperation};
    Job second = chainJob({operation(0), operation(0)}, 1000);
    MaximumTimeLag fromDate;
    fromDate.m_startDate = base::PointInTime(1000);
    fromDate.m_endOperationIndex = 0;
    fromDate.m_maximumDuration = base::Duration(50);
    fromDate.m_ultimateDuration = base::Duration::infinity();
    second.m_maximumTimeLags = {fromDate};
    // The job named second comes first in the request, so it takes nodes 1 and 2, and first takes
    // nodes 3 to 5. The lags follow that job order.
    Request const r = request({second, first}, 1);
    Preprocessor const p(r);
    std::vector<PrecomputedMaxTimeLag> const& lags = p.getMaxTimeLags();
    ASSERT_EQ(2u, lags.size());
    EXPECT_EQ(0u, lags[0].m_startNodeIndex);
    EXPECT_EQ(1u, lags[0].m_endNodeIndex);
    // A lag that starts at a date is measured from start node 0, so the date is added to the
    // maximum: 1000 + 50 = 1050. An infinite ultimate duration stays infinite.
    EXPECT_EQ(base::Duration(1050), lags[0].m_maximumDuration);
    EXPECT_TRUE(lags[0].m_ultimateDuration.isInfinite());
    // Operations 0 and 2 of the job starting at node 3 become nodes 3 and 5. The durations are
    // taken over unchanged, since this lag starts at an operation.
    EXPECT_EQ(3u, lags[1].m_startNodeIndex);
    EXPECT_EQ(5u, lags[1].m_endNodeIndex);
    EXPECT_EQ(base::Duration(1200), lags[1].m_ultimateDuration);
    EXPECT_DOUBLE_EQ(10.0, lags[1].m_violationCost);

    Request const withoutLags = request({chainJob({operation(1)})}, 0);
    EXPECT_TRUE(Preprocessor(withoutLags).getMaxTimeLags().empty());
}

TEST(Preprocessor, JobDataSetupDurationsScoresAndTargets) {
    Job late = chainJob({operation(4, {demand(0, false, 1)}), operation(6, {demand(1)})}, 20);
    late.m_dueDate = base::PointInTime(100);
    late.m_weight = 2.0;
    late.m_nmbItems = 3;
    late.m_initiationDate = base::PointInTime(5);
    Job plain = chainJob({operation(1)});
    plain.m_operations[0].m_score = 5e-324;  // the smallest subnormal counts as no score
    Request r = request({late, plain}, 2);
    r.m_scenario.m_setupFamilies.resize(3);
    // Each constraint names the family that comes before, and the outer index is the family being
    // set up. getSetupDuration takes them in the order before, after: (0, 1) gives 7 and (2, 1)
    // gives 9. A pair without a constraint, such as (1, 1), costs nothing.
    r.m_scenario.m_setupFamilies[1].m_setupConstraints = {SetupConstraint(0, base::Duration(7)),
                                                           SetupConstraint(2, base::Duration(9))};
    r.m_scenario.m_setupFamilies[2].m_setupConstraints = {SetupConstraint(2, base::Duration(3))};
    Preprocessor const p(r);
    PrecomputedJobData const& data = p.getJobData(0);
    // The capacity counts one job and its three items. The route duration below is the sum 4 + 6 =
    // 10, without the setup of the first operation.
    EXPECT_EQ(Capacity(1, 3), data.m_capacity);
    EXPECT_EQ(2.0, data.m_weight);
    EXPECT_EQ(base::PointInTime(5), data.m_initiationDate);
    EXPECT_EQ(base::PointInTime(20), data.m_releaseDate);
    EXPECT_EQ(base::PointInTime(100), data.m_dueDate);
    EXPECT_EQ(base::Duration(10), data.m_theoreticalRouteDuration);
    EXPECT_TRUE(p.getJobData(1).m_dueDate.isInfinite());
    EXPECT_FALSE(p.getJobData(1).m_hasDueDate);
    // One job with a due date is enough, although job 1 has none and reports an infinite date.
    EXPECT_TRUE(p.hasDueDates());
    EXPECT_EQ(base::Duration(7), p.getSetupDuration(0, 1));
    EXPECT_EQ(base::Duration(9), p.getSetupDuration(2, 1));
    EXPECT_EQ(base::Duration(3), p.getSetupDuration(2, 2));
    EXPECT_EQ(base::Duration(0), p.getSetupDuration(1, 1));
    EXPECT_EQ(base::Duration(0), p.getSetupDuration(1, 0));
    ASSERT_EQ(1u, p.getSetupFamilies(1).size());
    EXPECT_TRUE(boost::optional<unsigned>(1) == p.getSetupFamilies(1)[0]);
    EXPECT_TRUE(p.getSetupFamilies(0).empty());
    EXPECT_FALSE(p.hasScores());
    EXPECT_FALSE(p.hasTargets());

    // As a double this is twice the smallest subnormal, the next value above the one that counted
    // as no score, so it marks the threshold from the other side.
    r.m_scenario.m_jobs[1].m_operations[0].m_score = 1e-323;
    r.m_scenario.m_targetDemand.m_targets.resize(1);
    r.m_scenario.m_jobs[0].m_operations[1].m_targetContributions = {TargetContribution(0, 1.0)};
    Preprocessor const q(r);
    EXPECT_TRUE(q.hasScores());
    EXPECT_TRUE(q.hasTargets());
}

// The operation needs both resources at once, so the periods of both block it. They are put into
// one list but not joined: 10 to 20, 15 to 50 and 40 to 100 overlap and remain three entries. The
// second list holds the same periods by falling end, 100, 50, 20.
TEST(Preprocessor, MergesUnavailabilityPeriodsOfAllDemandedResources) {
    Request r = request({chainJob({operation(5, {demand(0), demand(1)})})}, 2);
    auto period = [](int a_begin, int a_end) {
        UnavailabilityPeriod result;
        result.m_interval = base::Interval(base::PointInTime(a_begin), base::PointInTime(a_end));
        return result;
    };
    r.m_scenario.m_resources[0].m_unavailabilityPeriods = {period(10, 20), period(40, 100)};
    r.m_scenario.m_resources[1].m_unavailabilityPeriods = {period(15, 50)};
    Preprocessor const p(r);
    auto const byBegin = p.getUnavailabilityPeriodsByBegin(1);
    auto const byEnd = p.getUnavailabilityPeriodsByEndDescending(1);
    ASSERT_EQ(3u, byBegin.size());
    EXPECT_EQ(base::PointInTime(10), byBegin[0].getBegin());
    EXPECT_EQ(base::PointInTime(15), byBegin[1].getBegin());
    EXPECT_EQ(base::PointInTime(40), byBegin[2].getBegin());
    EXPECT_EQ(base::PointInTime(100), byEnd[0].getEnd());
    EXPECT_EQ(base::PointInTime(50), byEnd[1].getEnd());
    EXPECT_EQ(base::PointInTime(20), byEnd[2].getEnd());
}

TEST(Preprocessor, RejectsInfiniteReleaseAndAvailabilityDates) {
    struct Row {
        bool infiniteRelease;
        std::string message;
    };
    // Resource R1 is refused even though the only operation demands resource 0, so the check does
    // not depend on a resource being used.
    for (Row const& row : {Row{true, "Job 'J0' has an infinite release date."},
                           Row{false, "Resource 'R1' has an infinite availability date."}}) {
        Request r = request({chainJob({operation(1, {demand(0)})})}, 2);
        if (row.infiniteRelease) {
            r.m_scenario.m_jobs[0].m_releaseDate = base::PointInTime::infinity();
        } else {
            r.m_scenario.m_resources[1].m_availabilityDate = base::PointInTime::infinity();
        }
        try {
            Preprocessor const p(r);
            // Reached only if the constructor returns. Without this line, a missing exception
            // would let the test pass unnoticed.
            ADD_FAILURE() << "no exception for " << row.message;
        } catch (InvalidRequestException const& e) {
            EXPECT_EQ(row.message, e.what());
        }
    }
}

// A job whose shortest route, started at its release date, would end at the
// infinite point or later cannot be dated; one second earlier it can.
TEST(Preprocessor, RejectsAJobThatCannotEndBeforeTheInfinitePoint) {
    test::ThrowingAssertions const assertions;
    auto make = [](int a_releaseDate) {
        return request({chainJob({operation(5, {demand(0)}), operation(30, {demand(1)})}, a_releaseDate),
                        chainJob({operation(5, {demand(0)})})},
                       2);
    };
    try {
        // The release date is 2147483612, and the two operations take 5 + 30 = 35 seconds, so the
        // job would end exactly at 2147483647, the infinite point itself.
        Preprocessor const p(make(2147483647 - 35));
        ADD_FAILURE() << "no exception";
    } catch (InvalidRequestException const& e) {
        EXPECT_EQ(std::string("Job 'J0' cannot end before the infinite point in time: release date 2147483612 plus "
                              "shortest route duration 35 is not below 2147483647."),
                  e.what());
    }
    // One second earlier the job ends at 2147483611 + 35 = 2147483646, the last finite date. The
    // job is also scheduled in a graph here, to show that the accepted limit holds for real dates
    // and not just for the check.
    Request const last = make(2147483647 - 36);
    Preprocessor const p(last);
    ConjunctiveGraph cg(p);
    test::appendToChains(cg, {1, 2, 3});
    EXPECT_EQ(base::PointInTime(2147483646), cg.getJobCompletionTime(0));
}

}  // namespace
}  // namespace scheduler
