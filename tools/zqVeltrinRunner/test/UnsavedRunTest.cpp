// Runs that save nothing: they end with their own exit code, and an earlier
// run's output files stay as they were.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BackgroundRun.h"
#include "PipedRun.h"
#include "RunnerFixture.h"
#include "veltrinGenerator/SiteGenerator.h"

namespace zqVeltrinRunnerTest {
namespace {

// Output files of an earlier run, to show that a run leaves them as they were:
// same bytes, same file, not written again.
class EarlierFiles {
public:
    EarlierFiles() {
        for (std::string const& name : bothFiles) {
            SiteCopy::write(fs::path("output") / name, "earlier " + name + "\n");
            m_states.push_back(state(name));
        }
    }
    void expectUntouched() const {
        EXPECT_EQ(outputEntries(), bothFiles);
        for (std::size_t i = 0; i < bothFiles.size(); ++i) {
            EXPECT_EQ(SiteCopy::read(fs::path("output") / bothFiles[i]), "earlier " + bothFiles[i] + "\n");
            EXPECT_EQ(state(bothFiles[i]), m_states[i]) << bothFiles[i];
        }
    }

private:
    // Inode and modification time.
    static std::string state(std::string const& a_name) {
        struct stat status {};
        ::stat(("output/" + a_name).c_str(), &status);
        return std::to_string(status.st_ino) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
               std::to_string(status.st_mtim.tv_nsec);
    }

    std::vector<std::string> m_states;
};

// Replaces the site in the working directory by a generated one of 5,000 lots
// whose first solution, by greedy insertion, takes seconds: far longer than
// the program takes to read a key or a signal.
void replaceBySlowSite() {
    fs::remove_all("input");
    veltrinGenerator::SiteGenerator::generate(fs::current_path(), veltrinGenerator::SiteGenerator::withLots(5000));
    SiteCopy::write("site.cfg", "SOLVING_DURATION_IN_SECONDS=600\n", true);
}

struct UnsavedRun {
    std::string name;
    std::function<void()> prepare;
    std::string keys;     // piped to the program, none when empty
    std::string message;  // on standard error
};

void PrintTo(UnsavedRun const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::string const noSolution = "No solution was found; nothing has been saved.";

class ZqVeltrinRunnerUnsavedRun : public ::testing::TestWithParam<UnsavedRun> {};

// A run that saves nothing ends with its own exit code and keeps its warning;
// an earlier run's files stay as they were.
TEST_P(ZqVeltrinRunnerUnsavedRun, EndsWithExitCode3AndLeavesTheEarlierFiles) {
    SiteCopy const site;
    writeLogSettings();
    GetParam().prepare();
    EarlierFiles const earlier;
    RunResult const result = GetParam().keys.empty()
                                 ? run("-i site.cfg")
                                 : run("-i site.cfg", "printf " + GetParam().keys + " | ", "");
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_EQ(result.out, menu);
    if (GetParam().message.empty()) {
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    }
    EXPECT_NE(SiteCopy::read("run.log").find(noSolution), std::string::npos);
    earlier.expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    ZqVeltrinRunner, ZqVeltrinRunnerUnsavedRun,
    ::testing::Values(
        UnsavedRun{"NoSolutionWithinTheSolvingDuration", [] { SiteCopy::setSolvingDuration(0); }, "", ""},
        UnsavedRun{"StoppedByXBeforeTheFirstSolution", replaceBySlowSite, "x", ""}),
    [](auto const& a_info) { return a_info.param.name; });

// A signal before the first solution ends the run with the signal's exit code;
// nothing is saved and an earlier run's files stay as they were.
TEST(ZqVeltrinRunnerSignal, SigtermBeforeTheFirstSolutionLeavesTheEarlierFilesAndEndsWith143) {
    SiteCopy const site;
    writeLogSettings();
    replaceBySlowSite();
    EarlierFiles const earlier;
    BackgroundRun program;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (SiteCopy::read("run.out") != menu && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    program.signal(SIGTERM);
    int const status = program.waitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 143);
    std::string const log = SiteCopy::read("run.log");
    ASSERT_EQ(log.find("Found Initial"), std::string::npos) << "the first solution came before the signal";
    EXPECT_NE(log.find(noSolution), std::string::npos);
    earlier.expectUntouched();
}

}  // namespace
}  // namespace zqVeltrinRunnerTest
