// Signals to a program saving its solution, and an output pipe closed under it.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BackgroundRun.h"
#include "PipedRun.h"
#include "RunnerFixture.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Parameters.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/instrumentedBuild.h"
#include "testSupport/SiteCopy.h"
#include "veltrinGenerator/SiteGenerator.h"

namespace zqVeltrinRunnerTest {
namespace {

bool holdsTemporaryFile() {
    for (std::string const& entry : outputEntries()) {
        if (entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".tmp") == 0) {
            return true;
        }
    }
    return false;
}

// Waits until the output directory holds a file being saved; false when none
// appeared in time.
bool waitForSaveInProgress() {
    auto const deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(60 * testSupport::INSTRUMENTED_SLOWDOWN);
    while (!holdsTemporaryFile()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A generated site of 5,000 lots (a first save of about a second) whose engine
// runs list scheduling over and over on one thread, for ten minutes at most.
class LargeSite {
public:
    LargeSite() {
        veltrinGenerator::SiteGenerator::generate(m_site.root(), veltrinGenerator::SiteGenerator::withLots(5000));
        scheduler::Parameters parameters;
        parameters.m_constructionHeuristicParameters.m_method =
            scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
        parameters.m_nmbInitialSolutions = 100000000;
        parameters.m_maxNmbThreads = 1;
        base::persistence::saveToFile(L"list.parameters.xml", parameters);
        SiteCopy::write("site.cfg", "SCHEDULER_PARAMETERS_PATH=list.parameters.xml\nSOLVING_DURATION_IN_SECONDS=600\n",
                        true);
        writeLogSettings();
    }

private:
    testSupport::SiteCopy const m_site{boost::filesystem::path(), "runner-"};
};

TEST(ZqVeltrinRunnerSignal, SigintDuringTheFirstSaveCompletesItAndEnds) {
    LargeSite const site;
    BackgroundRun program;
    ASSERT_TRUE(waitForSaveInProgress());
    program.signal(SIGINT);
    int const status = program.waitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(outputEntries(), bothFiles);
    EXPECT_TRUE(endsWith(SiteCopy::read("output/Solution.xml"), "</ZQResponse>\n"));
    EXPECT_EQ(SiteCopy::read("run.out"), menu);
}

TEST(ZqVeltrinRunnerSignal, ASecondSignalEndsAtOnceWithoutATemporaryFile) {
    LargeSite const site;
    BackgroundRun program;
    ASSERT_TRUE(waitForSaveInProgress());
    program.signal(SIGTERM);
    ASSERT_TRUE(program.waitUntilTaken(SIGTERM));
    program.signal(SIGTERM);
    int const status = program.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    std::vector<std::string> const entries = outputEntries();
    EXPECT_TRUE(entries.empty() || entries == bothFiles) << entries.size();
}

// The first save held between its two renames: the second signal ends the
// program only once the pair is complete.
TEST(ZqVeltrinRunnerSignal, ASecondSignalBetweenTheRenamesOfASaveEndsAfterBoth) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    testSupport::FileCallShim const shim("rename:CalvoraRequest.request.xml");
    BackgroundRun program;
    ASSERT_TRUE(shim.waitUntilHeld());
    program.signal(SIGTERM);
    ASSERT_TRUE(program.waitUntilTaken(SIGTERM));
    program.signal(SIGTERM);
    ASSERT_TRUE(program.waitUntilTaken(SIGTERM));
    shim.release();
    int const status = program.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(outputEntries(), bothFiles);
    EXPECT_TRUE(endsWith(SiteCopy::read("output/Solution.xml"), "</ZQResponse>\n"));
}

// The run goes on and saves both files; that its key menu was lost ends it
// with exit code 1 and one line.
TEST(ZqVeltrinRunnerSignal, AClosedOutputPipeDoesNotEndTheRun) {
    SiteCopy const site;
    writeLogSettings();
    BackgroundRun program(true);
    int const status = program.waitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(outputEntries(), bothFiles);
    EXPECT_EQ(SiteCopy::read("run.err"),
              "Cannot write standard output: Broken pipe; the run's 2 saved files "
              "('output/CalvoraRequest.request.xml' and 1 more) stay saved\n");
}

}  // namespace
}  // namespace zqVeltrinRunnerTest
