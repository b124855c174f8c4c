// A first SIGTERM while a program stores its result, with a processor of its
// own or on a loaded one (testSupport::LoadedCore: each of its threads gets
// about 1.5 % of a core): a program whose save makes progress, slowed down
// to outlast the grace period (by slow writes, or by a write that the kernel
// holds for 6 s while the file grows, as on a busy disk), stores its result
// and exits with 143; one that stands still in a write of its result is ended
// about 5 s after the signal (its end takes longer on a loaded core that
// other work shares), saying once on standard error what it was doing and
// that the result was not saved. The cases run side by side.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "WorkingPrograms.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/LoadedCore.h"
#include "testSupport/NoLeakCheckAtExit.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/countOccurrences.h"
#include "testSupport/instrumentedBuild.h"

namespace {

namespace fs = boost::filesystem;
using namespace std::chrono_literals;
using programTest::regularFiles;

// A program that makes no progress is ended by the grace period of 5 s, within
// this many seconds of the signal (or of the moment it stands still, where it
// works on its way out first); an instrumented one takes longer to say so and
// to end, and so does one on a loaded core that other work of the machine
// shares (testSupport::LoadedCore::slowdownSince).
double latestEndSeconds(double a_slowdown) { return 5.0 + 4.0 * testSupport::INSTRUMENTED_SLOWDOWN * a_slowdown; }

// Whether the recorded calls commit a file whose temporary path holds the text.
bool commits(std::vector<std::string> const& a_calls, std::string const& a_temporary) {
    for (std::string const& call : a_calls) {
        if ((call.rfind("rename ", 0) == 0 || call.rfind("link ", 0) == 0) &&
            call.substr(0, call.find(' ', call.find(' ') + 1)).find(a_temporary) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::size_t nmbMatches(std::string const& a_text, std::regex const& a_pattern) {
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(a_text.begin(), a_text.end(), a_pattern), std::sregex_iterator()));
}

// How a program that the test stops with a first SIGTERM, once it is held
// where the test wants it, fares.
struct Stopped {
    bool loaded = false;
    bool held = false;
    std::chrono::steady_clock::time_point signalled;
    double seconds = 0;  // from the signal to the end
    // A program that works after the signal and then stands still (its
    // result saved) does so once this file exists, when it is given.
    fs::path stillOnceExists;
    std::chrono::steady_clock::time_point still;
    double stillSeconds = 0;  // from the later of the signal and that moment to the end
    testSupport::LoadedCore::Reading load{};  // at that moment
    double slowdown = 1;                      // from then to the end, on a loaded core
};

// Signals the program, taken onto the loaded core first where asked.
void signal(Stopped& a_stopped, programTest::Process const& a_process, testSupport::LoadedCore const& a_core) {
    if (a_stopped.loaded) {
        a_core.take(a_process.id());
    }
    a_process.signal(SIGTERM);
    a_stopped.signalled = a_stopped.still = std::chrono::steady_clock::now();
    a_stopped.load = a_core.loadNow();
}

// Waits up to 90 s for every held program (Case::process) to end, noting
// when each did.
template <class Case>
void waitForTheEnds(std::vector<std::unique_ptr<Case>> const& a_cases, testSupport::LoadedCore const& a_core) {
    auto const deadline = std::chrono::steady_clock::now() + 90s;
    for (bool running = true; running && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(10ms);
        running = false;
        for (std::unique_ptr<Case> const& c : a_cases) {
            if (c->held && c->seconds == 0) {
                auto const now = std::chrono::steady_clock::now();
                if (c->process->hasEnded()) {
                    c->seconds = std::chrono::duration<double>(now - c->signalled).count();
                    c->stillSeconds = std::chrono::duration<double>(now - c->still).count();
                    c->slowdown = c->loaded ? a_core.slowdownSince(c->load) : 1.0;
                } else {
                    if (!c->stillOnceExists.empty() && c->still == c->signalled && fs::exists(c->stillOnceExists)) {
                        c->still = now;
                        c->load = a_core.loadNow();
                    }
                    running = true;
                }
            }
        }
    }
}

TEST(ProgramStopProgress, AWorkingSaveEndsStoredAndABlockedOneEndsWithinTheGracePeriodOnAnyLoad) {
    enum class Save { SlowWrites, HeldWrites, Blocked };
    struct Case : Stopped {
        std::string name;
        programTest::WorkingProgram program;
        programTest::StoppingWork work;
        bool working;
        std::unique_ptr<testSupport::SiteCopy> site;
        std::unique_ptr<testSupport::TemporaryDirectory> output;
        std::unique_ptr<testSupport::NoLeakCheckAtExit> noLeakCheck;  // loaded
        std::unique_ptr<testSupport::FileCallShim> shim;
        std::unique_ptr<programTest::Process> process;
    };
    // Each shim and site copy changes the environment or the working
    // directory while it lives: they end in the reverse order.
    struct AllCases {
        std::vector<std::unique_ptr<Case>> items;
        ~AllCases() {
            while (!items.empty()) {
                items.pop_back();
            }
        }
    } all;
    std::vector<programTest::StoppingWork> const work = programTest::stoppingWork();
    for (programTest::WorkingProgram const& program : programTest::workingPrograms()) {
        auto const found = std::find_if(work.begin(), work.end(), [&program](programTest::StoppingWork const& a_work) {
            return std::string(a_work.name) == program.name;
        });
        ASSERT_NE(found, work.end()) << program.name;
        for (bool const loaded : {false, true}) {
#if defined(__SANITIZE_THREAD__)
            // Instrumented, a program on a loaded core needs far more than the
            // grace period to say that it ends and to end.
            if (loaded) {
                continue;
            }
#endif
            for (Save const save : {Save::SlowWrites, Save::HeldWrites, Save::Blocked}) {
                bool const working = save != Save::Blocked;
                auto c = std::make_unique<Case>();
                c->name = std::string(program.name) + (loaded ? ", loaded" : ", a core of its own") +
                          (save == Save::SlowWrites   ? ", slow writes"
                           : save == Save::HeldWrites ? ", held writes"
                                                      : ", blocked");
                c->program = program;
                c->work = *found;
                c->loaded = loaded;
                c->working = working;
                c->site = std::make_unique<testSupport::SiteCopy>(VELTRIN_SITE_DIR, "stop-");
                c->output = std::make_unique<testSupport::TemporaryDirectory>("stop-output-");
                if (loaded) {
                    c->noLeakCheck = std::make_unique<testSupport::NoLeakCheckAtExit>();
                }
                std::string const command = program.command();
                // Caught as it opens its result (working) or in a write of it (blocked).
                std::string const delay = save == Save::SlowWrites ? std::string(found->slowWrites)
                                          : save == Save::HeldWrites
                                              ? std::string("pieces:") + program.temporary + ":1000:7"
                                              : std::string();
                c->shim = std::make_unique<testSupport::FileCallShim>(
                    std::string(working ? "open:" : "write:") + program.temporary, delay);
                c->process = std::make_unique<programTest::Process>(c->site->root(), command, c->output->path());
                all.items.push_back(std::move(c));
            }
        }
    }
    testSupport::LoadedCore const core;
    for (std::unique_ptr<Case> const& c : all.items) {
        c->held = c->shim->waitUntilHeld();
        if (!c->held) {
            programTest::Run const run = c->process->wait(1.0);
            ADD_FAILURE() << c->name << ": not held; exit code " << run.exitCode << ", signal " << run.signal << "\n"
                          << run.err;
            continue;
        }
        signal(*c, *c->process, core);
        if (c->working) {
            c->shim->release();
        }
    }
    waitForTheEnds(all.items, core);
    for (std::unique_ptr<Case> const& c : all.items) {
        if (!c->held) {
            continue;
        }
        SCOPED_TRACE(c->name);
        programTest::Run const run = c->process->wait(1.0);
        c->shim->release();
        std::regex const said("Stopped by SIGTERM: " + std::string(c->work.activity) +
                              " made no progress for 5 s; the result was not saved\\.");
        EXPECT_EQ(run.signal, SIGTERM) << "exit code " << run.exitCode << "\n" << run.err;
        for (std::string const& file : regularFiles(c->site->root())) {
            EXPECT_NE(fs::path(file).extension(), ".tmp") << file;
        }
        if (c->working) {
            EXPECT_TRUE(commits(c->shim->getCalls(), c->program.temporary)) << run.err;
            std::string const result = c->program.result;
            if (!result.empty()) {
                fs::path const path = c->site->root() / result;
                EXPECT_TRUE(result.back() == '/' ? !fs::is_empty(path) : fs::exists(path)) << result;
            }
            EXPECT_EQ(run.err.find("made no progress"), std::string::npos) << run.err;
            EXPECT_GT(c->seconds, 5.0) << "the save outlasted the grace period";
        } else {
            EXPECT_EQ(nmbMatches(run.err, said), 1u) << run.err;
            EXPECT_GE(c->seconds, 5.0);
            EXPECT_LT(c->stillSeconds, latestEndSeconds(c->slowdown)) << "slowed down " << c->slowdown << " times";
        }
    }
}

// A first SIGTERM in each phase of a run (stopProbe): the engine's worker in
// its construction or its search, or the main thread once the result is
// saved, then computes for a while without asking whether to stop (as a long
// step of that phase does), or stands still; the program's other threads
// wait. With a processor of its own or on a loaded one, where the 120 ms the
// thread computes outlast the grace period, a program whose thread computes
// stores its result whole and exits with 143; one whose threads all stand
// still is ended about 5 s after the signal (after its result is saved, where
// it saves it first, however long that takes on a loaded core), saying once
// whether its result was saved. The cases run side by side.
TEST(ProgramStopProgress, EveryThreadOfTheRunCountsAndTheMessageSaysWhetherTheResultWasSaved) {
    struct Case : Stopped {
        std::string phase;
        bool computes;
        std::unique_ptr<testSupport::TemporaryDirectory> directory;
        std::unique_ptr<programTest::Process> process;
    };
    std::vector<std::unique_ptr<Case>> cases;
    for (char const* const phase : {"construction", "search", "afterSave"}) {
        for (bool const computes : {true, false}) {
            for (bool const loaded : {false, true}) {
#if defined(__SANITIZE_THREAD__)
                // Instrumented, a program on a loaded core needs far more than
                // the grace period to say that it ends and to end.
                if (loaded) {
                    continue;
                }
#endif
                auto c = std::make_unique<Case>();
                c->phase = phase;
                c->computes = computes;
                c->loaded = loaded;
                c->directory = std::make_unique<testSupport::TemporaryDirectory>("stop-phase-");
                std::unique_ptr<testSupport::NoLeakCheckAtExit> const noLeakCheck =
                    loaded ? std::make_unique<testSupport::NoLeakCheckAtExit>() : nullptr;
                c->process = std::make_unique<programTest::Process>(
                    c->directory->path(),
                    std::string(STOP_PROBE) + " " + phase + (computes ? " computes" : " standsStill") + " result.xml",
                    c->directory->path());
                if (std::string(phase) == "afterSave" && !computes) {
                    c->stillOnceExists = c->directory->path() / "result.xml";
                }
                cases.push_back(std::move(c));
            }
        }
    }
    testSupport::LoadedCore const core;
    for (std::unique_ptr<Case> const& c : cases) {
        auto const deadline = std::chrono::steady_clock::now() + 60s;
        while (!(c->held = fs::exists(c->directory->path() / "stoppable")) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(c->held) << c->phase;
        if (!c->held) {
            continue;
        }
        signal(*c, *c->process, core);
    }
    waitForTheEnds(cases, core);
    for (std::unique_ptr<Case> const& c : cases) {
        if (!c->held) {
            continue;
        }
        SCOPED_TRACE(c->phase + (c->computes ? ", computes" : ", stands still") +
                     (c->loaded ? ", loaded" : ", a core of its own"));
        programTest::Run const run = c->process->wait(1.0);
        EXPECT_EQ(run.signal, SIGTERM) << "exit code " << run.exitCode << "\n" << run.err;
        fs::path const result = c->directory->path() / "result.xml";
        bool const saved = c->computes || c->phase == "afterSave";
        EXPECT_EQ(fs::exists(result), saved) << run.err;
        if (saved && fs::exists(result)) {
            EXPECT_NE(testSupport::SiteCopy::read(result).find("</Response>"), std::string::npos);
        }
        for (std::string const& file : regularFiles(c->directory->path())) {
            EXPECT_NE(fs::path(file).extension(), ".tmp") << file;
        }
        if (c->computes) {
            EXPECT_EQ(run.err.find("made no progress"), std::string::npos) << run.err;
            if (c->loaded) {
                EXPECT_GT(c->seconds, 5.0) << "the work outlasted the grace period";
            }
        } else {
            std::string const said =
                c->phase == "afterSave"
                    ? "Stopped by SIGTERM: the program made no progress for 5 s; the result was saved."
                    : "Stopped by SIGTERM: scheduling 'probe' made no progress for 5 s; the result was not saved.";
            EXPECT_EQ(testSupport::countOccurrences(run.err, said), 1u) << run.err;
            EXPECT_GE(c->seconds, 5.0);
            EXPECT_LT(c->stillSeconds, latestEndSeconds(c->slowdown)) << "slowed down " << c->slowdown << " times";
        }
    }
}

}  // namespace
