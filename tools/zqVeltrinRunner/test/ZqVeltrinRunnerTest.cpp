// Runs the built program in copies of the site fixture as a new user would:
// on pipes and on /dev/null, to its final solution, by keys and by the
// solving duration.

#include <sys/wait.h>

#include <chrono>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "BackgroundRun.h"
#include "PipedRun.h"
#include "RunnerFixture.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Request.h"
#include "testSupport/ClockStepShim.h"
#include "testSupport/countOccurrences.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinRunnerTest {
namespace {

TEST(ZqVeltrinRunner, CommandLineMistakesShowTheUsage) {
    SiteCopy const site;
    writeLogSettings();
    RunResult const none = run("");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err.rfind("zqVeltrinRunner\nVersion: 1.15.0\n\nAllowed options", 0), 0u) << none.err;
    EXPECT_NE(none.err.find("the option '--in' is required but missing\n"), std::string::npos) << none.err;
    EXPECT_EQ(none.out, "");

    RunResult const bogus = run("--bogus");
    EXPECT_EQ(bogus.exitCode, 1);
    EXPECT_NE(bogus.err.find("Allowed options"), std::string::npos);
    EXPECT_NE(bogus.err.find("--bogus"), std::string::npos) << bogus.err;

    RunResult const license = run("-l -i nope");
    EXPECT_EQ(license.exitCode, 0);
    EXPECT_NE(license.out.find("Boost"), std::string::npos) << license.out;
    EXPECT_EQ(license.err, "");

    RunResult const missing = run("-i nope.cfg");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "nope.cfg does not exist.\n");
    EXPECT_EQ(missing.out, "");
}

TEST(ZqVeltrinRunner, ASiteRunsToItsFinalSolution) {
    SiteCopy const site;
    writeLogSettings();
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, menu);
    EXPECT_EQ(result.err, "");
    EXPECT_LT(result.seconds, 20.0);
    EXPECT_EQ(outputEntries(), bothFiles);

    std::string const solution = SiteCopy::read("output/Solution.xml");
    // The frozen lot L5 stands in both lists of steps, marked frozen.
    std::size_t const frozenStep = solution.find("LotID=\"L5\" RouteStepID=\"S1\"");
    ASSERT_NE(frozenStep, std::string::npos);
    std::string const line = solution.substr(frozenStep, solution.find('\n', frozenStep) - frozenStep);
    EXPECT_NE(line.find("IsFrozen=\"true\""), std::string::npos) << line;
    EXPECT_EQ(testSupport::countOccurrences(solution, "LotID=\"L5\""), 2u);
    EXPECT_NE(solution.find("LotID=\"L1\""), std::string::npos);
    EXPECT_EQ(solution.find("LotID=\"L4\""), std::string::npos);  // on hold

    scheduler::Request stored;
    base::persistence::loadFromFile(L"output/CalvoraRequest.request.xml", stored);
    zqVeltrinAdapter::Transformation transformation;
    transformation.setRequest(zqVeltrinAdapter::read("site.cfg"));
    EXPECT_TRUE(stored.m_scenario == transformation.getSchedulerRequest().m_scenario);
    EXPECT_NE(SiteCopy::read("run.log").find("Imported \"site.cfg\""), std::string::npos);
}

// T2 goes down at 06:40 until the infinitely late point in time. L3 can only
// run there, behind the frozen L5, and not before 06:40: it never runs and is
// left out of the solution, which holds the other lots.
TEST(ZqVeltrinRunner, AToolDownForGoodIsScheduledAround) {
    SiteCopy const site;
    writeLogSettings();
    std::string statuses = SiteCopy::read("input/toolstatus.csv");
    std::string const row = "T2;0;2020-08-17T08:00:00;2020-08-17T08:20:00";
    ASSERT_NE(statuses.find(row), std::string::npos);
    statuses.replace(statuses.find(row), row.size(), "T2;0;2020-08-17T06:40:00;2038-01-19T03:14:07");
    SiteCopy::write("input/toolstatus.csv", statuses);
    SiteCopy::setSolvingDuration(UNREACHED_SOLVING_SECONDS);
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(outputEntries(), bothFiles);

    std::string const solution = SiteCopy::read("output/Solution.xml");
    for (std::string const lot : {"L1", "L2", "L5", "L8"}) {
        EXPECT_EQ(testSupport::countOccurrences(solution, "LotID=\"" + lot + "\""), 2u) << lot;
    }
    EXPECT_EQ(solution.find("LotID=\"L3\""), std::string::npos);
    scheduler::Request stored;
    base::persistence::loadFromFile(L"output/CalvoraRequest.request.xml", stored);
    bool downForGood = false;
    for (scheduler::Resource const& resource : stored.m_scenario.m_resources) {
        for (scheduler::UnavailabilityPeriod const& period : resource.m_unavailabilityPeriods) {
            downForGood = downForGood || (resource.m_identifier == "T2" && period.m_interval.getEnd().isInfinite());
        }
    }
    EXPECT_TRUE(downForGood);
}

TEST(ZqVeltrinRunner, KeysFromAPipeSaveAndEnd) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    // Far beyond the bound below: only 'x' can end the run in time.
    SiteCopy::setSolvingDuration(300);
    // The keys come once the first save has written its files (30 s at most).
    RunResult const result =
        run("-i site.cfg",
            "(i=0; while [ ! -e output/Solution.xml ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; "
            "printf sqx) | ",
            "");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, menu);
    EXPECT_LT(result.seconds, 60.0);
    EXPECT_EQ(outputEntries(), bothFiles);
}

TEST(ZqVeltrinRunner, TheSolvingDurationEndsABusyRun) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    SiteCopy::setSolvingDuration(3);
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_GT(result.seconds, 2.5);
    EXPECT_LT(result.seconds, 12.0);
    EXPECT_EQ(outputEntries(), bothFiles);
}

struct ClockStep {
    std::string name;
    long long seconds;
};

void PrintTo(ClockStep const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqVeltrinRunnerClockStep : public ::testing::TestWithParam<ClockStep> {};

// The wall clock stepped an hour while a busy run computes: the solving
// duration still ends the run, neither at the step nor an hour later.
TEST_P(ZqVeltrinRunnerClockStep, LeavesTheSolvingDurationAsItIs) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    SiteCopy::setSolvingDuration(3);
    testSupport::ClockStepShim const shim(GetParam().seconds, 300);
    auto const start = std::chrono::steady_clock::now();
    BackgroundRun program;
    int const status = program.waitForEnd(60);
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << SiteCopy::read("run.err");
    EXPECT_TRUE(shim.wasStepSeen());
    EXPECT_GE(seconds, 3.0);
    EXPECT_EQ(outputEntries(), bothFiles);
}

INSTANTIATE_TEST_SUITE_P(ZqVeltrinRunner, ZqVeltrinRunnerClockStep,
                         ::testing::Values(ClockStep{"AnHourForward", 3600}, ClockStep{"AnHourBack", -3600}),
                         [](auto const& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace zqVeltrinRunnerTest
