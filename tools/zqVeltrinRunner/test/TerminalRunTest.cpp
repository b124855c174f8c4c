// The program on a pseudo-terminal: its keys, and a signal that ends it with
// the terminal's settings restored.

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "PipedRun.h"
#include "RunnerFixture.h"
#include "testSupport/countOccurrences.h"
#include "testSupport/TerminalProcess.h"

namespace zqVeltrinRunnerTest {
namespace {

// The program on a pseudo-terminal, run on the site's configuration; the test
// plays the user.
class TerminalRun : public testSupport::TerminalProcess {
public:
    TerminalRun() : TerminalProcess({ZQVELTRINRUNNER_EXECUTABLE, "-i", "site.cfg"}) {}

    // The exit status, or -1 when it did not exit in time.
    int waitForExit() {
        int const status = waitForEnd();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool settingsRestored() const {
        struct termios const current = settings();
        return current.c_lflag == initialSettings().c_lflag && current.c_iflag == initialSettings().c_iflag &&
               current.c_cc[VMIN] == initialSettings().c_cc[VMIN] &&
               current.c_cc[VTIME] == initialSettings().c_cc[VTIME];
    }
};

std::size_t nmbSaves() { return testSupport::countOccurrences(SiteCopy::read("run.log"), "Save \""); }

// The log record comes before the files: waits for both, 20 s at most.
void waitForFirstSave() {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((nmbSaves() == 0 || outputEntries() != bothFiles) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Waits until the log holds a_count saves; false when it did not in 20 s.
bool waitForSaves(std::size_t a_count) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (nmbSaves() < a_count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(ZqVeltrinRunner, KeysOnATerminal) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    TerminalRun program;
    ASSERT_TRUE(program.waitForOutput("(x) Save and exit."));
    // The first solution is written without any key.
    waitForFirstSave();
    ASSERT_EQ(nmbSaves(), 1u);
    EXPECT_EQ(outputEntries(), bothFiles);

    program.type("SXq");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(program.isRunning());
    EXPECT_EQ(nmbSaves(), 1u);

    // 's' saves exactly when a solution arrived since the last save.
    bool const improvedBefore = SiteCopy::read("run.log").find("Found Improved") != std::string::npos;
    program.type("s");
    if (improvedBefore) {
        EXPECT_TRUE(waitForSaves(2));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    EXPECT_LE(nmbSaves(), 2u);
    EXPECT_TRUE(program.isRunning());

    program.type("x");
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_TRUE(program.settingsRestored());
    EXPECT_EQ(outputEntries(), bothFiles);
}

TEST(ZqVeltrinRunnerSignal, SigtermOnATerminalSavesTheLatestSolutionAndRestoresTheTerminal) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    TerminalRun program;
    ASSERT_TRUE(program.waitForOutput("(x) Save and exit."));
    waitForFirstSave();
    ASSERT_EQ(nmbSaves(), 1u);
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // An improvement after the first save, kept unsaved until the signal.
    while (SiteCopy::read("run.log").find("Found Improved") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 143);
    EXPECT_TRUE(program.settingsRestored());
    EXPECT_EQ(outputEntries(), bothFiles);
    std::string const log = SiteCopy::read("run.log");
    ASSERT_NE(log.find("Found Improved"), std::string::npos);
    EXPECT_GT(log.rfind("Save \""), log.rfind("Found "));
}

}  // namespace
}  // namespace zqVeltrinRunnerTest
