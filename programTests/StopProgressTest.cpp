// A first SIGTERM while a program stores its result, with a processor of its
// own or on a loaded one (testSupport::LoadedCore: each of its threads gets
// about 1.5 % of a core): a program whose save makes progress, slowed down
// to outlast the grace period (by slow writes, or by a write that the kernel
// holds for 6 s while the file grows, as on a busy disk), stores its result
// and exits with 143, and so does one whose thread that writes it is starved
// (it is ready to run but waits longer than the grace period for each turn);
// one that stands still in a write of its result is ended about 5 s
// after the signal (its end takes longer where other work of the machine
// slows it down), saying once on standard error what it was doing and that
// the result was not saved. The cases run side by side. A loaded or starved
// program that ends within the grace period all the same shows nothing of
// the watch: where the machine cannot load its cores so (too few of them, a
// test at the idle policy), each test says so after checking the rest.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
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
#include "testSupport/ThreadTurns.h"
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
// to end, and so does one that other work slows down, as much as it slows
// down the busy threads of its core (testSupport::LoadedCore::slowdownSince;
// for a program on no core of the test, those of a core that the test only
// measures).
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

// Notes a program whose work was to outlast the grace period on a loaded or
// starved core but ended within it: the machine gave it more than its share.
void noteNotHeld(std::string& a_notHeld, std::string const& a_name, double a_seconds) {
    a_notHeld += (a_notHeld.empty() ? "" : "; ") + a_name + " ended " + std::to_string(a_seconds) +
                 " s after the signal";
}

std::string const NOT_HELD =
    "the machine gave the loaded programs more than their share, so that their work did not outlast the grace "
    "period: ";

// Where a stopped program runs: as started, or moved onto a core that busy
// threads of the test share with it at the lowest priority, all of its
// threads (loaded), or the thread that works on its way out, with the threads
// it starts, beside so many busy threads that it waits far longer than the
// grace period for each turn (starved).
enum class Load { None, Loaded, Starved };

char const* describe(Load a_load) {
    return a_load == Load::None ? ", a core of its own" : a_load == Load::Loaded ? ", loaded" : ", starved";
}

// The cores of the loaded and, where asked, the starved programs, and one
// that no program is taken onto: its busy thread runs as much slower than
// with the core to itself as other work of the machine slows down a thread at
// the default priority. They tell how much longer the test waits.
struct Cores {
    explicit Cores(bool a_starving) {
        if (a_starving) {
            starving.emplace(testSupport::LoadedCore::Share::Starved);
        }
    }
    // How many cores the test needs: one of each kind, and one for the test
    // and the programs that run without a load.
    static int needed(bool a_starving) { return a_starving ? 4 : 3; }
    // Why the cores cannot be loaded as the test needs them, or nothing.
    static std::string cannotBeMade(bool a_starving) {
        int const usable = testSupport::LoadedCore::nmbUsableCores();
        if (usable < needed(a_starving)) {
            return std::to_string(needed(a_starving)) + " cores are needed: the test may use " +
                   std::to_string(usable);
        }
        return "";
    }
    std::string cannotStarve() const {
        return starving && !starving->holds()
                   ? "the test runs at a priority so low (the idle policy) that the busy threads it may start cannot "
                     "starve a program's thread"
                   : "";
    }
    testSupport::LoadedCore const& of(Load a_load) const {
        return a_load == Load::Starved ? *starving : a_load == Load::Loaded ? loaded : measured;
    }

    struct Moment {
        std::chrono::steady_clock::time_point time;
        testSupport::LoadedCore::Reading loaded;
        testSupport::LoadedCore::Reading starving;
        testSupport::LoadedCore::Reading measured;
    };
    Moment now() const {
        return {std::chrono::steady_clock::now(), loaded.loadNow(),
                starving ? starving->loadNow() : testSupport::LoadedCore::Reading{}, measured.loadNow()};
    }
    // Whether a wait begun at the moment is over: after the length, as many
    // times longer as any core's busy threads ran slower meanwhile.
    bool waited(Moment const& a_begun, std::chrono::steady_clock::duration a_length) const {
        double const slowdown =
            std::max({loaded.slowdownSince(a_begun.loaded), measured.slowdownSince(a_begun.measured),
                      starving ? starving->slowdownSince(a_begun.starving) : 1.0});
        return std::chrono::steady_clock::now() - a_begun.time >= std::chrono::duration<double>(a_length) * slowdown;
    }

    testSupport::LoadedCore loaded;
    std::optional<testSupport::LoadedCore> starving;
    testSupport::LoadedCore measured;
};

// How a program that the test stops with a first SIGTERM, once it is held
// where the test wants it, fares.
struct Stopped {
    Load load = Load::None;
    bool held = false;
    std::chrono::steady_clock::time_point signalled;
    double seconds = 0;  // from the signal to the end
    // A program that works after the signal and then stands still (its
    // result saved) does so once this file exists, when it is given.
    fs::path stillOnceExists;
    std::chrono::steady_clock::time_point still;
    double stillSeconds = 0;  // from the later of the signal and that moment to the end
    testSupport::LoadedCore::Reading reading{};  // of its core (Cores::of) at that moment
    double slowdown = 1;                         // from then to the end
    // The program's threads from the signal on: how long they waited for a
    // processor, which other work of the machine than the cores' can take.
    std::shared_ptr<testSupport::ThreadTurns> turns;

    // The latest end after the moment it stood still: the grace period, as
    // many times longer as its core ran slower, and the time its own threads
    // waited for a processor.
    double latestEnd() const { return latestEndSeconds(slowdown) + (turns ? turns->waitedSeconds() : 0.0); }
};

// Signals the program, taken onto the loaded core first where asked, or with
// its thread that works on its way out taken onto the starving one.
void signal(Stopped& a_stopped, programTest::Process const& a_process, Cores const& a_cores, pid_t a_working) {
    testSupport::LoadedCore const& core = a_cores.of(a_stopped.load);
    if (a_stopped.load == Load::Loaded) {
        core.take(a_process.id());
    } else if (a_stopped.load == Load::Starved) {
        core.takeThread(a_working);
    }
    a_stopped.turns = std::make_shared<testSupport::ThreadTurns>(a_process.id());
    a_process.signal(SIGTERM);
    a_stopped.signalled = a_stopped.still = std::chrono::steady_clock::now();
    a_stopped.reading = core.loadNow();
}

// Waits for every held program (Case::process) to end, noting when each did:
// for the length, as much longer as other work of the machine slows down the
// loaded cores meanwhile. Each running one is looked at (a_look) meanwhile.
template <class Case>
void waitForTheEnds(std::vector<std::unique_ptr<Case>> const& a_cases, Cores const& a_cores,
                    std::chrono::seconds a_length, std::function<void(Case&)> const& a_look = [](Case&) {}) {
    Cores::Moment const begun = a_cores.now();
    for (bool running = true; running && !a_cores.waited(begun, a_length);) {
        std::this_thread::sleep_for(10ms);
        running = false;
        for (std::unique_ptr<Case> const& c : a_cases) {
            if (c->held && c->seconds == 0) {
                a_look(*c);
                auto const now = std::chrono::steady_clock::now();
                testSupport::LoadedCore const& core = a_cores.of(c->load);
                if (c->process->hasEnded()) {
                    c->seconds = std::chrono::duration<double>(now - c->signalled).count();
                    c->stillSeconds = std::chrono::duration<double>(now - c->still).count();
                    c->slowdown = core.slowdownSince(c->reading);
                } else {
                    if (c->turns) {
                        c->turns->look();
                    }
                    if (!c->stillOnceExists.empty() && c->still == c->signalled && fs::exists(c->stillOnceExists)) {
                        c->still = now;
                        c->reading = core.loadNow();
                    }
                    running = true;
                }
            }
        }
    }
}

TEST(ProgramStopProgress, AWorkingSaveEndsStoredAndABlockedOneEndsWithinTheGracePeriodOnAnyLoad) {
    enum class Save { SlowWrites, HeldWrites, Blocked, Plain };
    struct Kind {
        Load load;
        Save save;
    };
    // A starved program's save outlasts the grace period as it is: its
    // thread that writes the result is starved until the result is committed.
    std::vector<Kind> const kinds{
        {Load::None, Save::SlowWrites},   {Load::None, Save::HeldWrites},   {Load::None, Save::Blocked},
        {Load::Loaded, Save::SlowWrites}, {Load::Loaded, Save::HeldWrites}, {Load::Loaded, Save::Blocked},
        {Load::Starved, Save::Plain},
    };
    struct Case : Stopped {
        std::string name;
        programTest::WorkingProgram program;
        programTest::StoppingWork work;
        bool working;
        std::unique_ptr<testSupport::SiteCopy> site;
        std::unique_ptr<testSupport::TemporaryDirectory> output;
        std::unique_ptr<testSupport::NoLeakCheckAtExit> noLeakCheck;  // loaded or starved
        std::unique_ptr<testSupport::FileCallShim> shim;
        std::unique_ptr<programTest::Process> process;
        bool released = false;  // from the starving core, once its result is committed
        bool lateSignal = false;  // its held call had gone on by itself before the signal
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
    if (std::string const why = Cores::cannotBeMade(true); !why.empty()) {
        GTEST_SKIP() << why;
    }
    std::vector<programTest::StoppingWork> const work = programTest::stoppingWork();
    Cores const cores(true);
    if (std::string const why = cores.cannotStarve(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    for (programTest::WorkingProgram const& program : programTest::workingPrograms()) {
        auto const found = std::find_if(work.begin(), work.end(), [&program](programTest::StoppingWork const& a_work) {
            return std::string(a_work.name) == program.name;
        });
        ASSERT_NE(found, work.end()) << program.name;
        for (Kind const& kind : kinds) {
#if defined(__SANITIZE_THREAD__)
            // Instrumented, a program on a loaded core needs far more than the
            // grace period to say that it ends and to end.
            if (kind.load != Load::None) {
                continue;
            }
#endif
            Save const save = kind.save;
            bool const working = save != Save::Blocked;
            auto c = std::make_unique<Case>();
            c->name = std::string(program.name) + describe(kind.load) +
                      (save == Save::SlowWrites   ? ", slow writes"
                       : save == Save::HeldWrites ? ", held writes"
                       : save == Save::Blocked    ? ", blocked"
                                                  : "");
            c->program = program;
            c->work = *found;
            c->load = kind.load;
            c->working = working;
            c->site = std::make_unique<testSupport::SiteCopy>(VELTRIN_SITE_DIR, "stop-");
            c->output = std::make_unique<testSupport::TemporaryDirectory>("stop-output-");
            if (kind.load != Load::None) {
                c->noLeakCheck = std::make_unique<testSupport::NoLeakCheckAtExit>();
            }
            std::string const command = program.command();
            // Caught as it opens its result (working) or in a write of it (blocked).
            std::string const delay =
                save == Save::SlowWrites   ? std::string(found->slowWrites)
                : save == Save::HeldWrites ? std::string("pieces:") + program.temporary + ":1000:7"
                                           : std::string();
            c->shim = std::make_unique<testSupport::FileCallShim>(
                std::string(working ? "open:" : "write:") + program.temporary, delay);
            c->process = std::make_unique<programTest::Process>(c->site->root(), command, c->output->path());
            all.items.push_back(std::move(c));
        }
    }
    // Each program is signalled as soon as it is held, whichever others are
    // held yet: a held call goes on by itself two minutes after it was made,
    // and the programs reach theirs far apart on a loaded machine. The wait
    // ends a minute after the last one was held, as much longer as other work
    // of the machine slows the programs down.
    std::size_t nmbWaiting = all.items.size();
    for (Cores::Moment begun = cores.now(); nmbWaiting > 0 && !cores.waited(begun, 60s);) {
        std::this_thread::sleep_for(10ms);
        for (std::unique_ptr<Case> const& c : all.items) {
            if (!c->held && (c->held = c->shim->waitUntilHeld(0))) {
                signal(*c, *c->process, cores, c->shim->getHeldThread());
                c->lateSignal = c->shim->holdExpired();
                if (c->working) {
                    c->shim->release();
                }
                --nmbWaiting;
                begun = cores.now();
            }
        }
    }
    for (std::unique_ptr<Case> const& c : all.items) {
        if (!c->held) {
            programTest::Run const run = c->process->wait(1.0);
            ADD_FAILURE() << c->name << ": not held; exit code " << run.exitCode << ", signal " << run.signal << "\n"
                          << run.err;
        }
    }
    // A starved program's thread that saved its result works on as a loaded
    // one: its end, taking the processor time of a program's end a few
    // milliseconds at a time, would last minutes. Its save takes up to a
    // minute and a half.
    waitForTheEnds<Case>(all.items, cores, 180s, [](Case& a_case) {
        if (a_case.load == Load::Starved && !a_case.released &&
            commits(a_case.shim->getCalls(), a_case.program.temporary)) {
            testSupport::LoadedCore::release(a_case.process->id());
            a_case.released = true;
        }
    });
    std::string notHeld;
    std::string lateSignals;  // the programs whose held call had gone on before the signal
    for (std::unique_ptr<Case> const& c : all.items) {
        if (!c->held) {
            continue;
        }
        SCOPED_TRACE(c->name);
        programTest::Run const run = c->process->wait(1.0);
        c->shim->release();
        if (c->lateSignal) {
            lateSignals += (lateSignals.empty() ? "" : "; ") + c->name + " (exit code " +
                           std::to_string(run.exitCode) + ", signal " + std::to_string(run.signal) + ")";
            continue;
        }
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
            // Slow and held writes outlast the grace period on any core; a
            // plain save only where its thread is starved.
            if (c->load != Load::Starved) {
                EXPECT_GT(c->seconds, 5.0) << "the save outlasted the grace period";
            } else if (c->seconds <= 5.0) {
                noteNotHeld(notHeld, c->name, c->seconds);
            }
        } else {
            EXPECT_EQ(nmbMatches(run.err, said), 1u) << run.err;
            EXPECT_GE(c->seconds, 5.0);
            EXPECT_LT(c->stillSeconds, c->latestEnd())
                << "slowed down " << c->slowdown << " times, its threads waited "
                << (c->turns ? c->turns->waitedSeconds() : 0.0) << " s for a processor";
        }
    }
    if (!lateSignals.empty()) {
        GTEST_SKIP() << "the test got no turn to signal programs within two minutes of their being held, so that "
                        "their held call had gone on and they were not stopped while they saved: "
                     << lateSignals << (notHeld.empty() ? "" : "; besides, " + NOT_HELD + notHeld);
    }
    if (!notHeld.empty()) {
        GTEST_SKIP() << NOT_HELD << notHeld;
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
    if (std::string const why = Cores::cannotBeMade(false); !why.empty()) {
        GTEST_SKIP() << why;
    }
    std::vector<std::unique_ptr<Case>> cases;
    Cores const cores(false);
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
                c->load = loaded ? Load::Loaded : Load::None;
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
    for (std::unique_ptr<Case> const& c : cases) {
        // A minute, as much longer as other work of the machine slows the programs down.
        Cores::Moment const begun = cores.now();
        while (!(c->held = fs::exists(c->directory->path() / "stoppable")) && !cores.waited(begun, 60s)) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(c->held) << c->phase;
        if (!c->held) {
            continue;
        }
        signal(*c, *c->process, cores, c->process->id());
    }
    waitForTheEnds(cases, cores, 90s);
    std::string notHeld;
    for (std::unique_ptr<Case> const& c : cases) {
        if (!c->held) {
            continue;
        }
        SCOPED_TRACE(c->phase + (c->computes ? ", computes" : ", stands still") +
                     describe(c->load));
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
            if (c->load != Load::None && c->seconds <= 5.0) {
                noteNotHeld(notHeld, c->phase + describe(c->load), c->seconds);
            }
        } else {
            std::string const said =
                c->phase == "afterSave"
                    ? "Stopped by SIGTERM: the program made no progress for 5 s; the result was saved."
                    : "Stopped by SIGTERM: scheduling 'probe' made no progress for 5 s; the result was not saved.";
            EXPECT_EQ(testSupport::countOccurrences(run.err, said), 1u) << run.err;
            EXPECT_GE(c->seconds, 5.0);
            EXPECT_LT(c->stillSeconds, c->latestEnd())
                << "slowed down " << c->slowdown << " times, its threads waited "
                << (c->turns ? c->turns->waitedSeconds() : 0.0) << " s for a processor";
        }
    }
    if (!notHeld.empty()) {
        GTEST_SKIP() << NOT_HELD << notHeld;
    }
}

}  // namespace
