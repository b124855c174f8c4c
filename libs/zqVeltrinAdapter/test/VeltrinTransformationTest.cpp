/*
 * Checks the Transformation facade from the caller's side: default construction, then setRequest,
 * then the getters. Before a request is set, the duration is 0 while the other two getters throw.
 * A setRequest that throws must leave the earlier result in place.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SiteFixture.h"
#include "SiteRows.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Transformation.h"

namespace zqVeltrinAdapter::test {
namespace {

TEST(VeltrinTransformation, AnEmptyFacadeAnswersHarmlessly) {
    Transformation const transformation;
    EXPECT_EQ(transformation.getComputationDuration(), 0);
    EXPECT_THROW(transformation.getSchedulerRequest(), std::logic_error);
    EXPECT_THROW(transformation.getOutputPath(), std::logic_error);
}

TEST(VeltrinTransformation, SetRequestBuildsTheSchedulingRequest) {
    Transformation transformation;
    transformation.setRequest(oneLotSite());
    EXPECT_EQ(transformation.getComputationDuration(), 180);
    EXPECT_EQ(transformation.getOutputPath(), fs::path("output"));
    EXPECT_EQ(transformation.getSchedulerRequest().m_scenario.m_jobs.size(), 1u);
}

TEST(VeltrinTransformation, AFailingSetRequestKeepsTheEarlierOne) {
    Transformation transformation;
    Request first = oneLotSite();
    // 30 s differs from the 180 s that oneLotSite brings, so the later check can tell which
    // request is in force.
    first.m_configuration.m_solvingDuration = seconds(30);
    transformation.setRequest(first);
    scheduler::Request const* const built = &transformation.getSchedulerRequest();

    Request broken = oneLotSite();
    broken.m_lots[0].m_wafersCount = 0;
    EXPECT_THROW(transformation.setRequest(broken), Exception);
    // The same address, not just equal content, shows that references handed out earlier survive
    // the failed call.
    EXPECT_EQ(&transformation.getSchedulerRequest(), built);
    EXPECT_EQ(transformation.getComputationDuration(), 30);
    EXPECT_EQ(transformation.getSchedulerRequest().m_scenario.m_jobs.size(), 1u);
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
