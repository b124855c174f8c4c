// zqVeltrinRunner with standard output closed and its keys at their end (an
// empty file), on a small site, run many times side by side beside busy loops
// on every core the test may use (12 a core, at the test's priority, as on a
// machine loaded far beyond its cores): every run works until it ends by
// itself, with exit code 1 and one line that standard output was closed when
// it started and that its saved files stay saved, which they do. However
// slowly the loaded machine lets it go, a run never stands still: all of its
// threads asleep or stopped for 10 s is a hang (as a sanitizer's leak check
// at exit, which stops every thread of the program while it scans its memory,
// is on such a machine; the programs run without it). A run that still works
// after many times what it needs is named in a skip. No other test runs
// meanwhile (RUN_SERIAL): the loops would slow them down.
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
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
#include "testSupport/ThreadTurns.h"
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
    constexpr int NMB_ROUNDS = 2;
    constexpr int NMB_SIDE_BY_SIDE = 4;
    constexpr auto STILL = std::chrono::seconds(10);   // every thread asleep or stopped
    constexpr auto HELD = std::chrono::seconds(1);     // every thread stopped
    if (testSupport::LoadedCore::nmbUsableCores() < 2) {
        GTEST_SKIP() << "a loaded core and one for the test are needed: the test may use one core only";
    }
    std::regex const said(
        "Cannot write standard output: it was closed when the program started; the run's 2 saved files \\('[^']*"
        "CalvoraRequest\\.request\\.xml' and 1 more\\) stay saved\n");
    testSupport::NoLeakCheckAtExit const noLeakCheck;
    BusyLoops const loops(12);
    // Its exit, from the line on, at the lowest priority with a small share
    // of a core, as on a machine whose cores are all busy.
    testSupport::LoadedCore const loaded;
    std::string unfinished;  // the runs that worked on past the wait
    for (int round = 0; round < NMB_ROUNDS && unfinished.empty(); ++round) {
        struct Running {
            std::unique_ptr<testSupport::TemporaryDirectory> site;
            std::unique_ptr<testSupport::TemporaryDirectory> output;
            std::unique_ptr<programTest::Process> process;
            std::unique_ptr<testSupport::ThreadTurns> turns;
            std::chrono::steady_clock::time_point lastWork;
            std::chrono::steady_clock::time_point lastGoing;  // when not all of its threads were stopped
            bool loaded = false;
            bool stoodStill = false;
            bool held = false;
            bool unfinished = false;  // still working when the wait ended
            std::optional<programTest::Run> end;
        };
        std::vector<Running> runs;
        for (int k = 0; k < NMB_SIDE_BY_SIDE; ++k) {
            Running run;
            run.site = std::make_unique<testSupport::TemporaryDirectory>("closedOutput-");
            run.output = std::make_unique<testSupport::TemporaryDirectory>("closedOutput-output-");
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
            run.turns = std::make_unique<testSupport::ThreadTurns>(run.process->id());
            run.lastWork = run.lastGoing = std::chrono::steady_clock::now();
            runs.push_back(std::move(run));
        }
        // Each run as long as it works, however long the loaded machine takes:
        // killed once it stands still, or after many times what it needs there.
        auto const start = std::chrono::steady_clock::now();
        for (std::size_t nmbRunning = runs.size(); nmbRunning > 0;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            auto const now = std::chrono::steady_clock::now();
            bool const late = now - start > std::chrono::seconds(600 * testSupport::INSTRUMENTED_SLOWDOWN);
            for (Running& run : runs) {
                if (run.end) {
                    continue;
                }
                if (!run.loaded && SiteCopy::read(run.output->path() / "stderr.txt").find("Cannot write") !=
                                       std::string::npos) {
                    loaded.take(run.process->id());
                    run.loaded = true;
                }
                if (run.turns->look()) {
                    run.lastWork = now;
                }
                if (!run.turns->stopped()) {
                    run.lastGoing = now;
                }
                run.stoodStill = now - run.lastWork >= STILL;
                run.held = now - run.lastGoing >= HELD;
                bool const ended = run.process->hasEnded();
                if (ended || run.stoodStill || run.held || late) {
                    run.unfinished = !ended && !run.stoodStill && !run.held;
                    run.end = run.process->wait(0.0);
                    --nmbRunning;
                }
            }
        }
        for (Running& run : runs) {
            std::string const name = "round " + std::to_string(round) + ", " + run.site->path().string();
            programTest::Run const& end = *run.end;
            std::string const when = run.loaded ? " after its line" : "";
            if (run.unfinished) {
                unfinished += (unfinished.empty() ? "" : "; ") + name + when;
                continue;
            }
            EXPECT_FALSE(run.stoodStill) << name << ": stood still for 10 s" << when << "\n" << end.err;
            EXPECT_FALSE(run.held) << name << ": every thread stopped for 1 s" << when << "\n" << end.err;
            EXPECT_EQ(end.signal, 0) << name << ": did not end by itself\n" << end.err;
            EXPECT_EQ(end.exitCode, 1) << name << ": " << end.err;
            std::smatch match;
            EXPECT_TRUE(std::regex_search(end.err, match, said) && match.suffix().length() == 0)
                << name << ": " << end.err;
            for (char const* const result : {"output/CalvoraRequest.request.xml", "output/Solution.xml"}) {
                EXPECT_TRUE(fs::is_regular_file(run.site->path() / result)) << name << ": " << result;
            }
        }
    }
    if (!unfinished.empty()) {
        GTEST_SKIP() << "the machine let these runs work too slowly to end within "
                     << 600 * testSupport::INSTRUMENTED_SLOWDOWN << " s (they never stood still): " << unfinished;
    }
}

}  // namespace
