// zqVeltrinRunner with standard output closed and its keys at their end (an
// empty file), on a small site, run many times side by side beside busy loops
// on every core the test may use (12 a core, at the test's priority, as on a
// machine loaded far beyond its cores): every run works until it ends by
// itself, with exit code 1 and one line that standard output was closed when
// it started and that its saved files stay saved, which they do. However
// slowly the loaded machine lets it go, a run never stands still: all of its
// threads asleep or stopped for 10 s is a hang (as a sanitizer's leak check
// at exit, which stops every thread of the program while it scans its memory,
// is on such a machine; the programs run without it). No other test runs
// meanwhile (RUN_SERIAL): the loops would slow them down.
#include <atomic>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/LoadedCore.h"
#include "testSupport/NoLeakCheckAtExit.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/instrumentedBuild.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

// Busy loops on every core the test may use, while it lives.
class BusyLoops {
public:
    explicit BusyLoops(int a_perCore) {
        int const nmbLoops = a_perCore * testSupport::LoadedCore::nmbUsableCores();
        for (int i = 0; i < nmbLoops; ++i) {
            m_loops.emplace_back([this] {
                volatile unsigned long sum = 0;
                while (!m_done.load(std::memory_order_relaxed)) {
                    sum = sum + 1;
                }
            });
        }
    }
    ~BusyLoops() {
        m_done.store(true);
        for (std::thread& loop : m_loops) {
            loop.join();
        }
    }
    BusyLoops(BusyLoops const&) = delete;
    BusyLoops& operator=(BusyLoops const&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::vector<std::thread> m_loops;
};

TEST(ProgramClosedOutput, ARunWithStandardOutputClosedEndsOnALoadedMachine) {
    constexpr int NMB_ROUNDS = 8;
    constexpr int NMB_SIDE_BY_SIDE = 4;
    std::regex const said(
        "Cannot write standard output: it was closed when the program started; the run's 2 saved files \\('[^']*"
        "CalvoraRequest\\.request\\.xml' and 1 more\\) stay saved\n");
    testSupport::NoLeakCheckAtExit const noLeakCheck;
    BusyLoops const loops(12);
    for (int round = 0; round < NMB_ROUNDS; ++round) {
        struct Running {
            std::unique_ptr<testSupport::TemporaryDirectory> site;
            std::unique_ptr<testSupport::TemporaryDirectory> output;
            std::unique_ptr<programTest::Process> process;
        };
        std::vector<Running> runs;
        for (int k = 0; k < NMB_SIDE_BY_SIDE; ++k) {
            Running run{std::make_unique<testSupport::TemporaryDirectory>("closedOutput-"),
                        std::make_unique<testSupport::TemporaryDirectory>("closedOutput-output-"), nullptr};
            fs::path const root = run.site->path();
            programTest::prepare(root);
            // Without search parameters the run ends once it has constructed
            // a schedule: its time limit only bounds a construction that the
            // loaded machine may slow down a hundredfold.
            SiteCopy::write(root / "site.cfg", "INPUT_DATA_PATH=input\nOUTPUT_DATA_PATH=output\n"
                                               "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\n"
                                               "SOLVING_DURATION_IN_SECONDS=600\n");
            SiteCopy::write(root / "keys.txt", "");
            run.process = std::make_unique<programTest::Process>(
                root, std::string(ZQVELTRINRUNNER) + " -i site.cfg >&-", run.output->path(), RLIM_INFINITY,
                root / "keys.txt");
            runs.push_back(std::move(run));
        }
        for (Running& run : runs) {
            std::string const name = "round " + std::to_string(round) + ", " + run.site->path().string();
            // An end, however long the loaded machine takes: killed only
            // after many times what the run needs there, or once it stands still.
            programTest::Run const end =
                run.process->waitWhileWorking(10.0, 600.0 * testSupport::INSTRUMENTED_SLOWDOWN);
            ASSERT_FALSE(end.stoodStill) << name << ": stood still for 10 s\n" << end.err;
            ASSERT_EQ(end.signal, 0) << name << ": did not end by itself\n" << end.err;
            EXPECT_EQ(end.exitCode, 1) << name << ": " << end.err;
            std::smatch match;
            EXPECT_TRUE(std::regex_search(end.err, match, said) && match.suffix().length() == 0)
                << name << ": " << end.err;
            for (char const* const result : {"output/CalvoraRequest.request.xml", "output/Solution.xml"}) {
                EXPECT_TRUE(fs::is_regular_file(run.site->path() / result)) << name << ": " << result;
            }
        }
    }
}

}  // namespace
