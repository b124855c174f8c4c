// Signals and the file-size limit, end to end: a first SIGINT or SIGTERM while
// a program reads its input ends it at once with that signal, and one while
// it schedules stops the scheduling; a write past the file-size limit (SIGXFSZ
// ignored) fails with "Cannot save '<target>': File too large" and exit code
// 1, leaving no temporary file. Neither leaves any file behind.
#include <chrono>
#include <csignal>
#include <functional>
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
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"

namespace {

namespace fs = boost::filesystem;
using programTest::quoted;
using programTest::regularFiles;

std::string const& DATA = programTest::DRAWING_DATA;
using programTest::dorvanCommand;

// Whether the text says "Cannot save '<target>': File too large" for a target
// whose path holds a_target after a separator (or at its start).
bool namesTooLargeFile(std::string const& a_text, std::string const& a_target) {
    return std::regex_search(a_text, std::regex("Cannot save '([^']*/)?" + a_target + "[^']*': File too large\n"));
}

struct Program {
    char const* name;
    // Prepares the working directory (a copy of the Veltrin site fixture) and
    // gives the command that runs the program there.
    std::function<std::string()> command;
};

// While the program stands still in the open of one of its input files (or,
// generating, in the sync of a file written), the signal ends it: it neither
// finishes reading nor writes anything, and the files begun are removed.
TEST(ProgramSignals, ASignalWhileReadingOrGeneratingEndsTheProgramAtOnceWithIt) {
    struct Case {
        Program program;
        char const* hold;  // the call that stands still (testSupport::FileCallShim)
    };
    std::vector<Case> const cases{
        {{"zq_bench", [] { return std::string(ZQ_BENCH) + " --in " ZQ_FAB_DIR " --seconds 1 --out response.xml"; }},
         "open:/lots.xml"},
        {{"veltrin_bench", [] { return std::string(VELTRIN_BENCH) + " --in site.cfg --seconds 1 --save"; }},
         "open:/lots.csv"},
        {{"zqVeltrinRunner", [] { return std::string(ZQVELTRINRUNNER) + " -i site.cfg"; }}, "open:/lots.csv"},
        {{"runner_bench", [] { return std::string(RUNNER_BENCH) + " --in site.cfg --seconds 1"; }}, "open:/lots.csv"},
        {{"dorvan", [] { return dorvanCommand("--storeRequest"); }}, "open:/twoJobs.request.xml"},
        {{"gantt_png",
          [] { return std::string(GANTT_PNG) + " '" + DATA + "request.xml' '" + DATA + "response.xml' picture.png"; }},
         "open:/twoJobs.response.xml"},
        {{"zq_bench --generate", [] { return std::string(ZQ_BENCH) + " --generate fab --lots 20"; }},
         "fsync:/tools.xml."},
        {{"veltrin_bench --generate",
          [] { return std::string(VELTRIN_BENCH) + " --generate generated --lots 20 --tools 20 --masks 30"; }},
         "fsync:/site.cfg."},
    };
    for (int const signal : {SIGTERM, SIGINT}) {
        for (Case const& c : cases) {
            std::string const name = std::string(c.program.name) + ", signal " + std::to_string(signal);
            testSupport::TemporaryDirectory const output("signal-output-");
            testSupport::SiteCopy const site(VELTRIN_SITE_DIR, "signal-");
            std::string const command = c.program.command();
            std::vector<std::string> const before = regularFiles(site.root());
            programTest::Run run;
            {
                testSupport::FileCallShim const shim(c.hold);
                programTest::Process process(site.root(), command, output.path());
                ASSERT_TRUE(shim.waitUntilHeld()) << name;
                process.signal(signal);
                // Still held: only the signal can end it.
                run = process.wait(20.0);
                shim.release();
            }
            EXPECT_EQ(run.signal, signal) << name << ": exit code " << run.exitCode << "\n" << run.err;
            EXPECT_EQ(regularFiles(site.root()), before) << name;
        }
    }
}

// A generated fab that greedy insertion takes minutes to schedule, and the
// scheduling under way (the engine's first record): the signal stops it with
// no schedule to write.
TEST(ProgramSignals, ZqBenchStoppedBeforeItsFirstCompleteScheduleEndsWith143) {
    testSupport::TemporaryDirectory const directory("signal-zq-");
    fs::path const fab = directory.path() / "fab";
    programTest::Run const generated =
        programTest::runIn(directory.path(), std::string(ZQ_BENCH) + " --generate fab --lots 500 --steps 20",
                           directory.path());
    ASSERT_EQ(generated.exitCode, 0) << generated.err;
    directory.write("log.ini",
                    "[Core]\nFilter=\"%Severity% >= info\"\n[Sinks.Console]\nDestination=Console\n"
                    "Format=\"%Message%\"\nAutoFlush=true\n");
    fs::path const output = directory.path() / "output";
    fs::create_directory(output);
    programTest::Process process(directory.path(),
                                 std::string(ZQ_BENCH) + " --in fab --seconds 600 --out response.xml", output);
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (testSupport::SiteCopy::read(output / "stderr.txt").find("schedule() was called.") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    process.signal(SIGTERM);
    programTest::Run const run = process.wait(60.0);
    EXPECT_EQ(run.signal, SIGTERM) << "exit code " << run.exitCode << "\n" << run.err;
    EXPECT_NE(run.err.find("No response to write to response.xml."), std::string::npos) << run.err;
    // no schedule: no figure of its output steps
    EXPECT_NE(run.out.find("outputSteps=-\n"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(directory.path() / "response.xml"));
    for (std::string const& file : regularFiles(directory.path())) {
        EXPECT_NE(fs::path(file).extension(), ".tmp") << file;
    }
}

// A program that stands still in the open or a write of its result's
// temporary file after a first SIGTERM (a hung network file system, say)
// shows no work: it ends within seconds as by a second signal, and the
// temporary file is removed. The programs run side by side.
TEST(ProgramSignals, OneSignalEndsAProgramBlockedInAnOpenOrAWriteOfItsResult) {
    struct Blocked {
        std::string name;
        std::unique_ptr<testSupport::SiteCopy> site;
        std::unique_ptr<testSupport::TemporaryDirectory> output;
        std::vector<std::string> before;
        std::unique_ptr<testSupport::FileCallShim> shim;
        std::unique_ptr<programTest::Process> process;
    };
    // Each one changes the working directory and the environment while it
    // lives: they end in the reverse order.
    struct AllBlocked {
        std::vector<std::unique_ptr<Blocked>> items;
        ~AllBlocked() {
            while (!items.empty()) {
                items.pop_back();
            }
        }
    } all;
    for (programTest::WorkingProgram const& program : programTest::workingPrograms()) {
        for (char const* const call : {"open", "write"}) {
            auto blocked = std::make_unique<Blocked>();
            blocked->name = std::string(program.name) + ", " + call;
            blocked->site = std::make_unique<testSupport::SiteCopy>(VELTRIN_SITE_DIR, "blocked-");
            blocked->output = std::make_unique<testSupport::TemporaryDirectory>("blocked-output-");
            std::string const command = program.command();
            blocked->before = regularFiles(blocked->site->root());
            blocked->shim = std::make_unique<testSupport::FileCallShim>(std::string(call) + ":" + program.temporary);
            blocked->process =
                std::make_unique<programTest::Process>(blocked->site->root(), command, blocked->output->path());
            all.items.push_back(std::move(blocked));
        }
    }
    for (std::unique_ptr<Blocked> const& blocked : all.items) {
        bool const held = blocked->shim->waitUntilHeld();
        EXPECT_TRUE(held) << blocked->name;
        if (held) {
            blocked->process->signal(SIGTERM);
        }
    }
    for (std::unique_ptr<Blocked> const& blocked : all.items) {
        // Still held: only the watch of the stop can end it.
        programTest::Run const run = blocked->process->wait(30.0);
        blocked->shim->release();
        EXPECT_EQ(run.signal, SIGTERM) << blocked->name << ": exit code " << run.exitCode << "\n" << run.err;
        EXPECT_EQ(regularFiles(blocked->site->root()), blocked->before) << blocked->name;
    }
}

// Every writer, under a file-size limit below its file and above its console
// output.
TEST(ProgramFileSizeLimit, AWritePastTheLimitIsNamedAndLeavesNoFile) {
    struct Case {
        Program program;
        char const* target;  // the target named, or the start of its path
        rlim_t limit;        // bytes
    };
    std::vector<Case> const cases{
        {{"zq_bench --out",
          [] { return std::string(ZQ_BENCH) + " --in " ZQ_FAB_DIR " --seconds 1 --out response.xml"; }},
         "response.xml", 4096},
        {{"zq_bench --request",
          [] { return std::string(ZQ_BENCH) + " --in " ZQ_FAB_DIR " --seconds 1 --request stored.request.xml"; }},
         "stored.request.xml", 4096},
        {{"zq_bench --generate", [] { return std::string(ZQ_BENCH) + " --generate fab --lots 20"; }}, "fab/", 4096},
        {{"veltrin_bench --generate",
          [] { return std::string(VELTRIN_BENCH) + " --generate generated --lots 20 --tools 20 --masks 30"; }},
         "generated/", 4096},
        {{"veltrin_bench --save", [] { return std::string(VELTRIN_BENCH) + " --in site.cfg --seconds 1 --save"; }},
         "output/", 4096},
        {{"zqVeltrinRunner", [] { return std::string(ZQVELTRINRUNNER) + " -i site.cfg"; }}, "output/", 4096},
        {{"runner_bench", [] { return std::string(RUNNER_BENCH) + " --in site.cfg --seconds 1"; }}, "output/", 4096},
        {{"dorvan results", [] { return dorvanCommand(""); }}, "results/", 4096},
        {{"dorvan --storeRequest", [] { return dorvanCommand("--storeRequest"); }}, "results/", 4096},
        {{"chart_png", [] { return std::string(CHART_PNG) + " picture.png --width 400 --height 200"; }},
         "picture.png", 4096},
        {{"gantt_png",
          [] { return std::string(GANTT_PNG) + " '" + DATA + "request.xml' '" + DATA + "response.xml' picture.png"; }},
         "picture.png", 4096},
    };
    for (Case const& c : cases) {
        testSupport::TemporaryDirectory const output("limit-output-");
        testSupport::SiteCopy const site(VELTRIN_SITE_DIR, "limit-");
        std::string const command = c.program.command();
        std::vector<std::string> const before = regularFiles(site.root());
        programTest::Run const run = programTest::runIn(site.root(), command, output.path(), c.limit);
        EXPECT_EQ(run.exitCode, 1) << c.program.name << " (signal " << run.signal << "): " << run.err;
        EXPECT_TRUE(namesTooLargeFile(run.err, c.target)) << c.program.name << ": " << run.err;
        EXPECT_EQ(regularFiles(site.root()), before) << c.program.name;
    }
}

}  // namespace
