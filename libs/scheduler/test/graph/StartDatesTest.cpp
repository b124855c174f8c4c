#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/GraphInvariantChecker.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {
namespace {

using base::Duration;
using base::Interval;
using base::PointInTime;
using test::appendToChains;
using test::chainJob;
using test::demand;
using test::operation;
using test::request;

std::vector<int> seconds(std::vector<PointInTime> const& a_dates, std::vector<unsigned> const& a_nodes) {
    std::vector<int> result;
    for (unsigned const node : a_nodes) result.push_back(a_dates[node].getSeconds());
    return result;
}

UnavailabilityPeriod period(int a_begin, int a_end) {
    UnavailabilityPeriod result;
    result.m_interval = Interval(PointInTime(a_begin), PointInTime(a_end));
    return result;
}

// Resource 0 is available from 10 in setup family A (0); B (1) needs 30 after
// A, A needs 20 after B. Nodes: p (B, released at 5), q (B), s (A), final 4.
Request setupRequest() {
    Request r = request({chainJob({operation(5, {demand(0, false, 1)})}, 5), chainJob({operation(5, {demand(0, false, 1)})}),
                         chainJob({operation(5, {demand(0, false, 0)})})},
                        1);
    r.m_scenario.m_resources[0].m_availabilityDate = PointInTime(10);
    r.m_scenario.m_resources[0].m_initialSetupFamilyIndex = 0;
    r.m_scenario.m_setupFamilies.resize(2);
    r.m_scenario.m_setupFamilies[1].m_setupConstraints = {SetupConstraint(0, Duration(30))};
    r.m_scenario.m_setupFamilies[0].m_setupConstraints = {SetupConstraint(1, Duration(20))};
    r.m_parameters.m_startDatePolicy = Parameters::StartDatePolicy::Earliest;
    return r;
}

TEST(StartDates, ConnectComputesReleaseAvailabilityAndSetupDurations) {
    Request const r = setupRequest();
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 2, 3});
    EXPECT_EQ("", GraphInvariantChecker::check(cg));
    EXPECT_EQ(Duration(5), cg.getIncomingEdges(1)[0]->getDuration());   // release date
    EXPECT_EQ(Duration(40), cg.getIncomingEdges(1)[1]->getDuration());  // availability plus setup A -> B
    EXPECT_EQ(Duration(5), cg.getIncomingEdges(2)[1]->getDuration());   // B -> B needs no setup
    EXPECT_EQ(Duration(25), cg.getIncomingEdges(3)[1]->getDuration());  // processing plus setup B -> A
    EXPECT_EQ(Duration(5), cg.getIncomingEdges(4)[3]->getDuration());   // no setup into the final node
    EXPECT_EQ((std::vector<int>{0, 40, 45, 70, 75}), seconds(cg.getEarliestStartDates(), {0, 1, 2, 3, 4}));

    ConjunctiveGraph fresh(p);
    fresh.connect(EdgeHandle(0, 0), EdgeHandle(4, 0));
    EXPECT_EQ(Duration(0), fresh.getIncomingEdges(4)[0]->getDuration());
}

TEST(StartDates, EditsMakeCachesStale) {
    Request const r = setupRequest();
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 2});
    EXPECT_EQ(PointInTime(50), cg.getEarliestStartDates()[4]);
    appendToChains(cg, 3);
    EXPECT_EQ(PointInTime(75), cg.getEarliestStartDates()[4]);
    EXPECT_EQ((std::vector<unsigned>{0, 1, 2, 3, 4}), cg.getTopologicalOrdering());
}

struct AdjustmentCase {
    char const* name;
    std::vector<std::pair<int, int>> periods;  // in the direction's order
    int start;
    int duration;
    int expected;
};

std::vector<Interval> toIntervals(std::vector<std::pair<int, int>> const& a_periods) {
    std::vector<Interval> result;
    for (auto const& period : a_periods) result.emplace_back(PointInTime(period.first), PointInTime(period.second));
    return result;
}

RowRange<Interval const> asRow(std::vector<Interval> const& a_periods) {
    return RowRange<Interval const>(a_periods.data(), a_periods.data() + a_periods.size());
}

std::vector<AdjustmentCase> const forwardCases = {
    {"inside", {{10, 20}}, 12, 5, 20},
    {"running into", {{10, 20}}, 8, 5, 20},
    {"ending exactly at the begin", {{10, 20}}, 5, 5, 5},
    {"starting exactly at the end", {{10, 20}}, 20, 5, 20},
    {"wholly before", {{0, 10}}, 50, 5, 50},
    {"wholly before, then overlapping", {{0, 10}, {40, 60}}, 50, 5, 60},
    {"pushed into the next period", {{10, 20}, {22, 30}}, 12, 5, 30},
    {"cleared before a later period", {{10, 20}, {40, 50}}, 12, 5, 20},
    {"zero duration at the begin", {{10, 20}}, 10, 0, 20},
    {"no periods", {}, 7, 5, 7},
};

TEST(Unavailability, ForwardRule) {
    for (AdjustmentCase const& row : forwardCases) {
        std::vector<Interval> const periods = toIntervals(row.periods);
        PointInTime start(row.start);
        ConjunctiveGraph::adjustEarliestStartDate(asRow(periods), start, Duration(row.duration));
        EXPECT_EQ(row.expected, start.getSeconds()) << row.name;
    }
}

TEST(Unavailability, BackwardRule) {
    std::vector<AdjustmentCase> const cases = {
        {"running over the end", {{10, 20}}, 18, 5, 5},
        {"inside", {{10, 20}}, 12, 5, 5},
        {"ending exactly at the begin", {{10, 20}}, 5, 5, 5},
        {"starting exactly at the end", {{10, 20}}, 20, 5, 20},
        {"period wholly after", {{30, 40}}, 5, 5, 5},
        {"period wholly before", {{0, 10}}, 50, 5, 50},
        {"pushed into the previous period", {{22, 30}, {10, 20}}, 24, 5, 5},
    };
    for (AdjustmentCase const& row : cases) {
        std::vector<Interval> const periods = toIntervals(row.periods);
        PointInTime start(row.start);
        ConjunctiveGraph::adjustLatestStartDate(asRow(periods), start, Duration(row.duration));
        EXPECT_EQ(row.expected, start.getSeconds()) << row.name;
    }
    std::vector<Interval> const periods = toIntervals({{10, 20}});
    PointInTime start(12);
    EXPECT_THROW(ConjunctiveGraph::adjustLatestStartDate(asRow(periods), start, Duration::infinity()),
                 PointInTime::OverflowException);
}

// Mirroring time (x -> M - x) turns every forward case into a backward one:
// the backward rule on the mirrored periods gives the mirrored forward result.
TEST(Unavailability, BackwardRuleIsTheMirroredForwardRule) {
    int const mirror = 1000;
    for (AdjustmentCase const& row : forwardCases) {
        std::vector<Interval> const periods = toIntervals(row.periods);
        PointInTime forward(row.start);
        ConjunctiveGraph::adjustEarliestStartDate(asRow(periods), forward, Duration(row.duration));

        std::vector<Interval> mirrored;
        for (Interval const& p : periods) {
            mirrored.emplace_back(PointInTime(mirror - p.getEnd().getSeconds()), PointInTime(mirror - p.getBegin().getSeconds()));
        }
        PointInTime backward(mirror - row.start - row.duration);
        ConjunctiveGraph::adjustLatestStartDate(asRow(mirrored), backward, Duration(row.duration));
        EXPECT_EQ(forward.getSeconds(), mirror - backward.getSeconds() - row.duration) << row.name;
    }
}

// Job 0: a (resource 0, 3 s) then a2 (resource 1, 2 s); job 1: c (resource 1,
// 10 s) before a2. Nodes a 1, a2 2, c 3, final 4.
Request slackRequest(std::vector<UnavailabilityPeriod> a_periodsOfResource0) {
    Request r = request({chainJob({operation(3, {demand(0)}), operation(2, {demand(1)})}), chainJob({operation(10, {demand(1)})})},
                        2);
    r.m_scenario.m_resources[0].m_unavailabilityPeriods = std::move(a_periodsOfResource0);
    return r;
}

TEST(StartDates, LatestStartDatesKeepJobEndsAndShiftTheRestRight) {
    struct Row {
        char const* name;
        std::vector<UnavailabilityPeriod> periods;
        int latestOfA;
    };
    for (Row const& row : {Row{"ends when its successor starts", {}, 7}, Row{"moved before a period", {period(8, 9)}, 5}}) {
        Request const r = slackRequest(row.periods);
        Preprocessor const p(r);
        ConjunctiveGraph cg(p);
        appendToChains(cg, {1, 3, 2});
        EXPECT_EQ((std::vector<int>{0, 0, 10, 0, 12}), seconds(cg.getEarliestStartDates(), {0, 1, 2, 3, 4})) << row.name;
        EXPECT_EQ((std::vector<int>{0, row.latestOfA, 10, 0, 12}), seconds(cg.getLatestStartDates(), {0, 1, 2, 3, 4}))
            << row.name;
    }
}

TEST(StartDates, UnavailabilityInTheForwardPass) {
    // a (8 s) then b (5 s, released at 3) on resource 0, unavailable from 10 to 20.
    Request r = request({chainJob({operation(8, {demand(0)})}), chainJob({operation(5, {demand(0)})}, 3)}, 1);
    r.m_scenario.m_resources[0].m_unavailabilityPeriods = {period(10, 20)};
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 2});
    EXPECT_EQ((std::vector<int>{0, 20, 25}), seconds(cg.getEarliestStartDates(), {1, 2, 3}));

    // A period that ends before the operation is ready does not move it back.
    Request late = request({chainJob({operation(5, {demand(0)})}, 50)}, 1);
    late.m_scenario.m_resources[0].m_unavailabilityPeriods = {period(0, 10)};
    Preprocessor const q(late);
    ConjunctiveGraph lg(q);
    appendToChains(lg, 1);
    EXPECT_EQ(PointInTime(50), lg.getEarliestStartDates()[1]);
    EXPECT_EQ(PointInTime(50), lg.getLatestStartDates()[1]);
}

TEST(StartDates, BatchesStartTogetherWithinCapacity) {
    struct Row {
        char const* name;
        unsigned maxJobs;
        unsigned maxItems;
        unsigned itemsOfSecond;
        int releaseOfSecond;
        std::vector<int> expected;  // x, y, z
    };
    for (Row const& row : {Row{"two jobs per batch", 2, 100, 1, 0, {0, 0, 5}},
                           Row{"one job per batch", 1, 100, 1, 0, {0, 5, 10}},
                           Row{"too many items", 2, 3, 3, 0, {0, 5, 10}},
                           Row{"second ready after the first starts", 2, 100, 1, 1, {0, 5, 5}}}) {
        Request r = request({chainJob({operation(5, {demand(0)})}), chainJob({operation(5, {demand(0)})}, row.releaseOfSecond),
                             chainJob({operation(5, {demand(0)})})},
                            1);
        r.m_scenario.m_jobs[1].m_nmbItems = row.itemsOfSecond;
        r.m_scenario.m_batchFamilies.resize(1);
        r.m_scenario.m_batchFamilies[0].m_maxNmbJobsPerBatch = row.maxJobs;
        r.m_scenario.m_batchFamilies[0].m_maxNmbItemsPerBatch = row.maxItems;
        for (Job& job : r.m_scenario.m_jobs) job.m_operations[0].m_batchFamilyIndex = 0;
        Preprocessor const p(r);
        ConjunctiveGraph cg(p);
        appendToChains(cg, {1, 2, 3});
        EXPECT_EQ(row.expected, seconds(cg.getEarliestStartDates(), {1, 2, 3})) << row.name;
        if (row.expected[1] == 0) {
            EXPECT_EQ(Capacity(1, 99), cg.getRemainingCapacity(1)) << row.name;
            EXPECT_EQ(Capacity(0, 98), cg.getRemainingCapacity(2)) << row.name;
        }
    }
}

TEST(StartDates, BatchDecisionNamesThePredecessorThatCouldTakeMore) {
    // x (family 0, room for two jobs) then y without family on resource 0.
    Request r = request({chainJob({operation(5, {demand(0)})}), chainJob({operation(5, {demand(0)})})}, 1);
    r.m_scenario.m_batchFamilies.resize(1);
    r.m_scenario.m_batchFamilies[0].m_maxNmbJobsPerBatch = 2;
    r.m_scenario.m_jobs[0].m_operations[0].m_batchFamilyIndex = 0;
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 2});
    EXPECT_EQ(PointInTime(5), cg.getEarliestStartDates()[2]);
    ConjunctiveGraph::Queue queue(cg);
    queue.pop();  // start node
    queue.pop();  // x
    ConjunctiveGraph::RearrangementEvaluation const evaluation =
        cg.evaluateRearrangement(2, cg.getIncomingEdges(2).dropFront(1), queue);
    EXPECT_FALSE(evaluation.m_createBatch);
    EXPECT_TRUE(evaluation.m_searchCandidate);
    EXPECT_EQ(EdgeHandle(1, 1), evaluation.m_batchPredecessor);
    EXPECT_TRUE(cg.isBatchPredecessorCandidate(1, 2, queue));
    EXPECT_FALSE(cg.isBatchPredecessorCandidate(0, 1, queue));  // the start node has no batch capacity
}

TEST(StartDates, BatchPartnersShareLatestStartDates) {
    // x and y form a batch on resource 0 and are followed by operations of
    // different lengths on resource 1 and 2; the batch starts as late as the
    // tighter follower allows.
    Request r = request({chainJob({operation(5, {demand(0)}), operation(1, {demand(1)})}),
                         chainJob({operation(5, {demand(0)}), operation(1, {demand(2)})}),
                         chainJob({operation(20, {demand(1)})})},
                        3);
    r.m_scenario.m_batchFamilies.resize(1);
    r.m_scenario.m_jobs[0].m_operations[0].m_batchFamilyIndex = 0;
    r.m_scenario.m_jobs[1].m_operations[0].m_batchFamilyIndex = 0;
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    // Nodes: x 1, x2 2, y 3, y2 4, w 5, final 6. Resource 1: w before x2.
    appendToChains(cg, {1, 3, 5, 2, 4});
    EXPECT_EQ((std::vector<int>{0, 20, 0, 5, 0, 21}), seconds(cg.getEarliestStartDates(), {1, 2, 3, 4, 5, 6}));
    // y2 ends job 1 at 5 and keeps 5, so the batch may not start after 0.
    EXPECT_EQ((std::vector<int>{0, 20, 0, 5, 0, 21}), seconds(cg.getLatestStartDates(), {1, 2, 3, 4, 5, 6}));
}

TEST(StartDates, RouteOnlyPassIgnoresResourceSequences) {
    Request const r = request({chainJob({operation(5, {demand(0)})}), chainJob({operation(5, {demand(0)})})}, 1);
    Preprocessor const p(r);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 2});
    cg.updateStartDates(true);
    EXPECT_EQ((std::vector<int>{0, 0, 5}), seconds(cg.getEarliestStartDates(), {1, 2, 3}));
    cg.updateStartDates(false);
    EXPECT_EQ((std::vector<int>{0, 5, 10}), seconds(cg.getEarliestStartDates(), {1, 2, 3}));
    EXPECT_EQ(PointInTime(5), cg.computeEarliestStartDateRelatedUtopiaIndicators().m_makespan);
    EXPECT_EQ(PointInTime(10), cg.getEarliestStartDates()[3]);
}

// A two-machine flow shop and its mirror image (routes and machine sequences
// reversed). Every job end of the original is tight, so its latest start dates
// are the mirrored earliest start dates of the mirror image.
TEST(StartDates, LatestStartDatesEqualMirroredEarliestStartDatesOfTheMirrorImage) {
    // Original: job 0 = M0 (3 s), M1 (2 s); job 1 = M0 (1 s), M1 (4 s); both machines job 0 first.
    Request const original = request({chainJob({operation(3, {demand(0)}), operation(2, {demand(1)})}),
                                      chainJob({operation(1, {demand(0)}), operation(4, {demand(1)})})},
                                     2);
    Preprocessor const p(original);
    ConjunctiveGraph cg(p);
    appendToChains(cg, {1, 3, 2, 4});
    // Mirror image: job 0 = M1 (2 s), M0 (3 s); job 1 = M1 (4 s), M0 (1 s); both machines job 1 first.
    Request const mirror = request({chainJob({operation(2, {demand(1)}), operation(3, {demand(0)})}),
                                    chainJob({operation(4, {demand(1)}), operation(1, {demand(0)})})},
                                   2);
    Preprocessor const q(mirror);
    ConjunctiveGraph mirrored(q);
    appendToChains(mirrored, {3, 1, 4, 2});

    int const makespan = cg.getEarliestStartDates()[5].getSeconds();
    ASSERT_EQ(makespan, mirrored.getEarliestStartDates()[5].getSeconds());
    // Original node n and its mirror node: operation k of a job of two is operation 1 - k.
    std::vector<unsigned> const mirrorNode = {0, 2, 1, 4, 3, 5};
    for (unsigned node = 1; node <= 4; ++node) {
        int const duration = cg.getProcessingDuration(node).getSeconds();
        EXPECT_EQ(makespan - mirrored.getEarliestStartDates()[mirrorNode[node]].getSeconds() - duration,
                  cg.getLatestStartDates()[node].getSeconds())
            << "node " << node;
    }
}

}  // namespace
}  // namespace scheduler
