/*
 * Checks how production target rows become the target demand of the scheduler request. The tests
 * start from a request built in memory or, in one case, read from a configuration file, pass it to
 * TransformationImpl and inspect the result through getSchedulerRequest(). The translation runs
 * inside the constructor, so a request must be complete beforehand and a refusal surfaces there as
 * an exception. For the same reason a log capture has to be opened before the object is built.
 */
#include <gtest/gtest.h>

#include "SiteFixture.h"
#include "SiteRows.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/TransformationImpl.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;
using Type = InputProductionTarget::ProductionTargetType;

// Two F rows at 2.0 and one S row at 1.0 give a weight sum of 5, on which the expected shares
// rest. Target A also brings 10 moves already done, to which the frozen volume is added later.
Request targetSite() {
    Request request = oneLotSite();
    request.m_configuration.m_weightForFocusMoves = 2.0;
    request.m_configuration.m_weightForShiftOnlineMoves = 1.0;
    request.m_configuration.m_alphaForTargetSatisfactionIndicator = 0.25;
    request.m_productionTargets = {target(Type::F, "A", 100, 10, "L1"), target(Type::F, "B", 50, 0, "L1"),
                                   target(Type::S, "C", 80, 0, "L1")};
    return request;
}

TEST(VeltrinTargets, WeightsAreSharesOfTheirSum) {
    TransformationImpl const impl(targetSite());
    auto const& demand = impl.getSchedulerRequest().m_scenario.m_targetDemand;
    ASSERT_EQ(demand.m_targets.size(), 3u);
    // Each weight is divided by the sum over all rows: 2.0 / 5 = 0.4 for A and B, 1.0 / 5 = 0.2
    // for C.
    EXPECT_DOUBLE_EQ(demand.m_targets[0].m_weight, 0.4);
    EXPECT_DOUBLE_EQ(demand.m_targets[1].m_weight, 0.4);
    EXPECT_DOUBLE_EQ(demand.m_targets[2].m_weight, 0.2);
    EXPECT_EQ(demand.m_targets[0].m_identifier, "A");
    EXPECT_EQ(demand.m_targets[0].m_requestedVolume, 100.0);
    EXPECT_EQ(demand.m_alpha, 0.25);
    // A type neither F nor S weighs 1.0.
    Request untyped = targetSite();
    untyped.m_productionTargets[2].m_type = boost::none;
    EXPECT_DOUBLE_EQ(TransformationImpl(untyped).getSchedulerRequest().m_scenario.m_targetDemand.m_targets[2].m_weight,
                     0.2);
}

TEST(VeltrinTargets, ZeroWeightsLeaveTheTargetsOut) {
    Request request = targetSite();
    request.m_configuration.m_weightForFocusMoves = 0.0;
    request.m_configuration.m_weightForShiftOnlineMoves = 0.0;
    testSupport::LogCapture capture;
    TransformationImpl const impl(request);
    auto const& scenario = impl.getSchedulerRequest().m_scenario;
    EXPECT_TRUE(scenario.m_targetDemand.m_targets.empty());
    // The configured 0.25 is dropped together with the targets; alpha is then 1.0, as for a site
    // without target rows.
    EXPECT_EQ(scenario.m_targetDemand.m_alpha, 1.0);
    for (auto const& operation : scenario.m_jobs.at(0).m_operations) {
        EXPECT_TRUE(operation.m_targetContributions.empty());
    }
    EXPECT_EQ(countStartingWith(messages(capture, Severity::warning),
                                "Producation targets are not considered as the sum of their weights is equal to zero"),
              1u);
}

// The scheduler takes only positive target weights: a type weight of 0
// beside a positive one is refused by the translation, naming its setting.
TEST(VeltrinTargets, AWeightOf0BesideAPositiveOneIsRefusedNamingItsSetting) {
    SiteDirectory site;
    SiteDirectory::write("site.cfg", "WEIGHT_FOR_SHIFTONLINE_MOVES=0\n", true);
    Request request = read("site.cfg");
    try {
        TransformationImpl const impl(std::move(request));
        FAIL() << "no exception";
    } catch (Exception const& exception) {
        EXPECT_EQ(std::string(exception.what()),
                  "Weight of production targets must be positive unless all are 0 (file \"site.cfg\", line 5, key "
                  "\"WEIGHT_FOR_SHIFTONLINE_MOVES\", value \"0\")");
    }
}

TEST(VeltrinTargets, FrozenVolumeCountsAsInitialVolume) {
    Request request = targetSite();
    request.m_lots.push_back(lot("L2", 5, "M1"));
    request.m_processabilities.push_back(processability("L2", "X", 60, 300));
    // A second row for A ties L2 to the same target. Its 100 and 10 repeat those of the first row
    // and must not be added up.
    request.m_productionTargets.push_back(target(Type::F, "A", 100, 10, "L2"));
    request.m_frozenLots = {frozen("L2", "X")};
    TransformationImpl const impl(request);
    auto const& targets = impl.getSchedulerRequest().m_scenario.m_targetDemand.m_targets;
    // 10 moves done plus the 5 wafers of the frozen lot L2 make 15. B has neither, so it stays at
    // 0.
    EXPECT_DOUBLE_EQ(targets[0].m_initialVolume, 15.0);
    EXPECT_DOUBLE_EQ(targets[1].m_initialVolume, 0.0);
    // The preprocessor's figure stays at the 10 of the rows; the frozen wafers show only in the
    // scheduler request.
    EXPECT_DOUBLE_EQ(impl.getPreprocessor().getTargetData()[0].m_movesDone, 10.0);
}

TEST(VeltrinTargets, NoTargetRowsGiveNoTargets) {
    testSupport::LogCapture capture;
    TransformationImpl const impl(oneLotSite());
    EXPECT_TRUE(impl.getSchedulerRequest().m_scenario.m_targetDemand.m_targets.empty());
    EXPECT_EQ(impl.getSchedulerRequest().m_scenario.m_targetDemand.m_alpha, 1.0);
    // Having no target rows is a normal case, unlike rows whose weights are all zero, which do
    // warn.
    EXPECT_TRUE(messages(capture, Severity::warning).empty());
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
