/*
 * Checks what the academic model makes of a request: names become numbered or empty, and times
 * become small whole units counted from a reference date. The requests are assembled with the
 * builder helpers, run through the transformation, and the resulting scheduler scenario is
 * compared with figures worked out by hand. The expected values follow from a unit of 200 s and a
 * reference r, which is 3000 in the first request and 23000 in the second. The last test goes
 * through Transformation instead, to see what a failed import leaves behind.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZqRequestBuilder.h"
#include "zqAdapter/Transformation.h"
#include "zqAdapter/TransformationImpl.h"

using namespace zqAdapter;
using namespace zqTest;

namespace {

// Sets the model alone and leaves the other parameters at their defaults.
Parameters academic() {
    Parameters parameters;
    parameters.model = Parameters::Model::AcademicComplexJobShops;
    return parameters;
}

// Six lots with the initiation dates 5000, 1000, 3000, 9000, 7000 and 2000 s on
// one single-wafer step of 0, 1, 199, 200, 399 and 400 s.
Request sixLots() {
    Request request;
    request.tools = {tool("T", "parent", "singlewaferserial")};
    unsigned const starts[] = {5000, 1000, 3000, 9000, 7000, 2000};
    char const* const times[] = {"PT0S", "PT1S", "PT199S", "PT200S", "PT399S", "PT400S"};
    for (int i = 0; i < 6; ++i) {
        std::string const id = "L" + std::to_string(i + 1);
        request.lots.push_back(lot(id, "S1", "Wait",
                                   {{"WafersCount", "1"}, {"StepStartDateTime", at(starts[i])},
                                    {"ReportRunDateTime", at(20000)}}));
        request.processabilities.push_back(processability(id, "S1", "T", {{"CTime", times[i]}}));
    }
    return request;
}

TEST(ZqAnonymization, DurationsDatesAndNames) {
    TransformationImpl const impl(academic(), sixLots());
    auto const& scenario = impl.getSchedulerRequest().m_scenario;
    ASSERT_EQ(6u, scenario.m_jobs.size());
    // Whole units of 200 s, rounded down, but at least 1 for a duration above zero: 1 s and 199 s
    // give 1, 399 s gives 1, 400 s gives 2, and only 0 s stays 0.
    int const durations[] = {0, 1, 1, 1, 1, 2};
    // r = 3000: 5000 -> 10, 1000 -> 0 (raised from -10), 9000 -> 30.
    int const dates[] = {10, 0, 0, 30, 20, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        scheduler::Job const& job = scenario.m_jobs[i];
        // Jobs are numbered from 0 in the order of the lots, so "L1" becomes "Job 0".
        EXPECT_EQ("Job " + std::to_string(i), job.m_identifier);
        EXPECT_EQ(durations[i], job.m_operations.at(1).m_processingDuration.getSeconds()) << i;
        EXPECT_EQ(dates[i], job.m_initiationDate.getSeconds()) << i;
        EXPECT_EQ(dates[i], job.m_releaseDate.getSeconds()) << i;
        ASSERT_TRUE(job.m_dueDate);
        // The due date is the release date plus the processing time, with no slack: the fifth lot
        // is due at 20 + 1 = 21.
        EXPECT_EQ(dates[i] + durations[i], job.m_dueDate->getSeconds()) << i;
        EXPECT_DOUBLE_EQ(0.1, job.m_weight);
    }
    ASSERT_EQ(1u, scenario.m_resources.size());
    EXPECT_EQ("Machine 0", scenario.m_resources[0].m_identifier);
    EXPECT_EQ(0, scenario.m_resources[0].m_availabilityDate.getSeconds());
}

// Lots L1..L6 with initiation dates 25000, 21000, 23000, 29000, 27000, 22000
// (r = 23000) at S2 of S1 -> S2 -> S3 -> S4 (3, 5 and 2 units from S2 on),
// under a constraint from S1 to S2 of 6000 s (ultimate a_deadline); L1, L2 and
// L3 since r + 2000, r - 4000 and r - 10000.
Request lagLots(std::string const& a_deadline = "PT7200S") {
    Request request;
    request.tools = {tool("X", "parent", "singlewaferserial"), tool("T", "parent", "singlewaferserial"),
                     batchTool("C", "parent", "batchsinglechamber")};
    request.routes = {route("S1", "S2"), route("S2", "S3"), route("S3", "S4")};
    request.changeoverTimes = {changeover("H", "g1", "g2", "PT600S"), changeover("H", "g2", "g1", "PT150S")};
    // The dates of sixLots() moved by 20000 s, so that relative to r = 23000 they give the same
    // units as there.
    unsigned const starts[] = {25000, 21000, 23000, 29000, 27000, 22000};
    for (int i = 0; i < 6; ++i) {
        std::string const id = "L" + std::to_string(i + 1);
        request.lots.push_back(lot(id, "S2", "Wait",
                                   {{"WafersCount", "1"}, {"Priority", i == 0 ? "5" : "1"},
                                    {"StepStartDateTime", at(starts[i])}, {"ReportRunDateTime", at(30000)}}));
        request.processabilities.push_back(processability(id, "S2", "T", {{"CTime", "PT600S"}}));
        request.processabilities.push_back(processability(id, "S3", "T", {{"CTime", "PT1000S"}}));
        request.processabilities.push_back(processability(id, "S4", "T", {{"CTime", "PT400S"}}));
    }
    // The seventh lot, on hold at S1, adds no job: the test expects six. It is the only lot that
    // can run on C, and it brings in the family key.
    request.lots.push_back(lot("L7", "S1", "Hold"));
    request.processabilities.push_back(processability("L7", "S1", "C", {{"FamilyKey", "F"}}));
    request.timeConstraints = {constraint("Q", "S1", "S2",
                                          {{"ConstraintMaxDuration", "PT6000S"}, {"DeadlineDuration", a_deadline},
                                           {"ConstraintViolationCost", "4"}})};
    // In units of 200 s from r, the three constraints started at 10, -20 and -50.
    request.lotsUnderTimeConstraint = {lotUnder("L1", "Q", "S1", "S2", at(25000)),
                                       lotUnder("L2", "Q", "S1", "S2", at(19000)),
                                       lotUnder("L3", "Q", "S1", "S2", at(13000))};
    return request;
}

TEST(ZqAnonymization, LagsWeightsDueDatesAndFamilies) {
    TransformationImpl const impl(academic(), lagLots());
    auto const& scenario = impl.getSchedulerRequest().m_scenario;
    ASSERT_EQ(6u, scenario.m_jobs.size());
    scheduler::Job const& first = scenario.m_jobs[0];
    // Priority 5 gives the weight 0.5, as priority 1 gives 0.1.
    EXPECT_DOUBLE_EQ(0.5, first.m_weight);
    EXPECT_EQ(10, first.m_releaseDate.getSeconds());
    ASSERT_TRUE(first.m_dueDate);
    // Release at 10 plus the remaining steps of 3, 5 and 2 units.
    EXPECT_EQ(20, first.m_dueDate->getSeconds());

    // Lags are counted from date 0, so the start is added to the 6000 s, which are 30 units: 30 +
    // 10 = 40, 30 - 20 = 10, and 30 - 50 = -20, raised to 0.
    int const maximum[] = {40, 10, 0};
    // The ultimate lag keeps its distance from the maximum, (7200 - 6000) / 200 = 6 units, even
    // where the maximum was raised: the third is 0 + 6, not 36 - 50.
    int const ultimate[] = {46, 16, 6};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(1u, scenario.m_jobs[i].m_maximumTimeLags.size());
        scheduler::MaximumTimeLag const& lag = scenario.m_jobs[i].m_maximumTimeLags[0];
        EXPECT_EQ(maximum[i], lag.m_maximumDuration.getSeconds()) << i;
        EXPECT_EQ(ultimate[i], lag.m_ultimateDuration.getSeconds()) << i;
        ASSERT_TRUE(lag.m_startDate);
        EXPECT_EQ(0, lag.m_startDate->getSeconds());
        // The cost of 4 is scaled by the weight of the job, so it differs between lots under the
        // same constraint: 4 * 0.5 = 2 for the first, 4 * 0.1 = 0.4 for the others.
        EXPECT_DOUBLE_EQ(4.0 * scenario.m_jobs[i].m_weight, lag.m_violationCost);
    }
    EXPECT_DOUBLE_EQ(2.0, first.m_maximumTimeLags[0].m_violationCost);

    ASSERT_EQ(2u, scenario.m_setupFamilies.size());
    EXPECT_EQ("", scenario.m_setupFamilies[0].m_identifier);
    // 600 s are 3 units; the 150 s of the opposite changeover are less than one unit and are
    // raised to 1. The two families stay distinct although both identifiers are empty.
    EXPECT_EQ(3, scenario.m_setupFamilies[1].m_setupConstraints[0].m_setupDuration.getSeconds());
    EXPECT_EQ(1, scenario.m_setupFamilies[0].m_setupConstraints[1].m_setupDuration.getSeconds());
    ASSERT_EQ(1u, scenario.m_batchFamilies.size());
    EXPECT_EQ("", scenario.m_batchFamilies[0].m_identifier);
    // X and C are demanded by no operation and disappear.
    ASSERT_EQ(1u, scenario.m_resources.size());
    EXPECT_EQ("Machine 0", scenario.m_resources[0].m_identifier);
    // T stood second in the request, behind X. With X gone it moves to index 0, and the operations
    // have to refer to the new position.
    EXPECT_EQ(0u, scenario.m_jobs[0].m_operations.at(1).m_resources.at(0).m_resourceIndex);
}

TEST(ZqAnonymization, DeadlineBelowTheMaximumRaisesAndKeepsThePreviousImport) {
    Transformation transformation;
    transformation.setRequest(academic(), sixLots());
    // The deadline of 1000 s lies below the maximum of 6000 s, so the distance between them would
    // be negative.
    EXPECT_THROW(transformation.setRequest(academic(), lagLots("PT1000S")), base::Duration::OverflowException);
    EXPECT_EQ(6u, transformation.getSchedulerRequest().m_scenario.m_jobs.size());
    // Both requests yield six jobs, so the count alone cannot tell them apart. The missing time
    // lags show that the first import is still in place, as the first job of lagLots() would carry
    // one.
    EXPECT_TRUE(transformation.getSchedulerRequest().m_scenario.m_jobs[0].m_maximumTimeLags.empty());
}

}  // namespace
