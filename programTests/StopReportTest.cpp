// What a program that a signal ends keeps and says, end to end, with its
// standard output in a file: each program in its work (its search, or the
// save of its picture) stopped by SIGINT, SIGTERM, SIGHUP or a burst (SIGINT
// and SIGTERM at once: the second ends at once a program that the first
// asked to stop). What it printed before the signal is in the file, also
// where the signal ends it at once; the last line on its standard error says
// that it was stopped, by which signal and what it saved (the results found
// afterwards); it ends with 128 plus the number of the signal that
// ended it. A signal that comes right after zq_bench put its result in place
// ends it so as well, and one while a program stands in a write to a full
// pipe on standard output ends it all the same.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "WorkingPrograms.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Parameters.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/instrumentedBuild.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

// Information records and above to "run.log", where the test sees a program
// at work; standard error keeps what the programs write there themselves.
std::string const LOG_SETTINGS = "[Core]\nFilter=\"%Severity% >= info\"\n[Sinks.File]\nDestination=TextFile\n"
                                 "FileName=\"run.log\"\nAutoFlush=true\nFormat=\"%Message%\"\n";

// The engine's record once a search follows a complete schedule.
char const* const SEARCHING = "LocalSearch: Indicators of initial solution";

// A search that goes on until its time budget ends: construction after
// construction, each followed by a hill climbing, on one thread.
void writeBusyParameters() {
    scheduler::Parameters parameters;
    parameters.m_nmbInitialSolutions = 100000000;
    parameters.m_maxNmbThreads = 1;
    parameters.m_performHillClimbing = true;
    base::persistence::saveToFile(L"busy.parameters.xml", parameters);
}

// Far longer than a test waits: only a signal ends the work in time.
std::string const LONG = testSupport::scheduleTime(600);

struct Program {
    char const* name;
    // Prepares the working directory (a copy of the Veltrin site fixture,
    // with busy.parameters.xml) and gives the command that runs the program
    // there, its standard output not redirected yet.
    std::function<std::string()> command;
    // A record of its log once it is in the work it is stopped in, or, for a
    // program caught in its save instead, the call of the save that stands
    // still until the signals are taken (testSupport::FileCallShim).
    char const* atWork;
    bool held;
    // Whether a first SIGINT or SIGTERM there asks it to stop; a program
    // without a stoppable phase is ended at once by each.
    bool stoppable;
    // Texts of what it printed before it got there.
    std::vector<char const*> printed;
    // Where its results go: a file or a folder ("/" at the end); empty for none.
    char const* results;
};

std::vector<Program> programs() {
    std::string const site = " --in site.cfg --parameters busy.parameters.xml --seconds " + LONG;
    return {
        {"zq_bench",
         [] { return std::string(ZQ_BENCH) + " --in " ZQ_FAB_DIR " --parameters busy.parameters.xml --out response.xml "
                                             "--seconds " + LONG; },
         SEARCHING, false, true, {"\njobs=", "\noperations="}, "response.xml"},
        {"veltrin_bench", [site] { return std::string(VELTRIN_BENCH) + site + " --save"; }, SEARCHING, false, true,
         {"\njobs=", "\noperations="}, "output/"},
        {"runner_bench", [site] { return std::string(RUNNER_BENCH) + site; }, SEARCHING, false, true,
         {"readSeconds="}, "output/"},
        {"zqVeltrinRunner",
         [] {
             SiteCopy::write("site.cfg",
                             "SCHEDULER_PARAMETERS_PATH=busy.parameters.xml\nSOLVING_DURATION_IN_SECONDS=" +
                                 testSupport::scheduleTime(600) + "\n",
                             true);
             return std::string(ZQVELTRINRUNNER) + " -i site.cfg";
         },
         SEARCHING, false, true, {"Wait for computation to complete or press a key:\n"}, "output/"},
        {"dorvan",
         [] {
             fs::create_directory("in");
             fs::create_directory("results");
             fs::copy_file(TA01_FILE, "in/ta01.txt");
             return std::string(DORVAN) + " --in in --out results -p busy.parameters.xml --maxTime " + LONG + "000";
         },
         SEARCHING, false, true, {}, "results/"},
        {"workbench_run_bench",
         [] {
             fs::create_directory("tmp");
             return "env TMPDIR=" + (fs::current_path() / "tmp").string() + " " + WORKBENCH_RUN_BENCH +
                    " --instance " TA01_FILE " --threads 1 --seconds " + LONG;
         },
         SEARCHING, false, true, {}, "tmp/"},
        {"engine_bench",
         [] {
             return std::string(ENGINE_BENCH) + " --file " TA01_FILE " --runs 100000000 --hill-climbing --time-limit " +
                    LONG;
         },
         SEARCHING, false, false, {}, ""},
        {"move_rate_bench",
         [] {
             return std::string(MOVE_RATE_BENCH) + " --parameters busy.parameters.xml --seconds " + LONG + " " TA01_FILE;
         },
         SEARCHING, false, false, {}, ""},
#ifdef QUALITY_BENCH
        {"quality_bench",
         [] { return std::string(QUALITY_BENCH) + " --seeds 1 --methods search --limit 4000000000 " TA01_FILE; },
         SEARCHING, false, false, {"instance\tmethod\tseed\t"}, ""},
#endif
#ifdef SEARCH_TIME_BENCH
        {"search_time_bench",
         [] {
             return std::string(SEARCH_TIME_BENCH) +
                    " --parameters busy.parameters.xml --threads 1 --seeds 1 --checkpoints " + LONG + " " TA01_FILE;
         },
         SEARCHING, false, false, {"instance\tsize\tseed\t"}, ""},
#endif
        {"gantt_png",
         [] {
             return std::string(GANTT_PNG) + " '" + programTest::DRAWING_DATA + "request.xml' '" +
                    programTest::DRAWING_DATA + "response.xml' picture.png";
         },
         "write:/picture.png.", true, true, {}, "picture.png"},
        {"chart_png", [] { return std::string(CHART_PNG) + " picture.png --width 200 --height 100"; },
         "write:/picture.png.", true, true, {}, "picture.png"},
    };
}

// The signals that stop a program, sent at once.
struct Stop {
    char const* name;
    std::vector<int> signals;
};

void PrintTo(Stop const& a_stop, std::ostream* a_out) { *a_out << a_stop.name; }

std::vector<Stop> const STOPS{
    {"SIGINT", {SIGINT}}, {"SIGTERM", {SIGTERM}}, {"SIGHUP", {SIGHUP}}, {"a burst", {SIGINT, SIGTERM}}};

// The signal that ends the program: the first, or, where the first asks a
// stoppable program to stop (SIGINT or SIGTERM), the next one.
int endingSignal(Stop const& a_stop, bool a_stoppable) {
    int const first = a_stop.signals.front();
    bool const asksToStop = a_stoppable && first != SIGHUP;
    return asksToStop && a_stop.signals.size() > 1 ? a_stop.signals[1] : first;
}

// The regular files below the results of a program (none for none).
std::vector<std::string> resultFiles(std::string const& a_results) {
    if (a_results.empty() || !fs::exists(a_results)) {
        return {};
    }
    return a_results.back() == '/' ? programTest::regularFiles(a_results) : std::vector<std::string>{a_results};
}

// What the last line says the run saved, for the result files found.
std::string savedText(std::vector<std::string> const& a_files) {
    if (a_files.empty()) {
        return "nothing was saved";
    }
    if (a_files.size() == 1) {
        return "saved '([^']*/)?" + std::regex_replace(fs::path(a_files.front()).filename().string(),
                                                        std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") + "'";
    }
    return "saved " + std::to_string(a_files.size()) + " files \\('[^']*' and " + std::to_string(a_files.size() - 1) +
           " more\\)";
}

char const* signalName(int a_signal) {
    return a_signal == SIGINT ? "SIGINT" : a_signal == SIGTERM ? "SIGTERM" : a_signal == SIGHUP ? "SIGHUP" : "?";
}

std::string lastLine(std::string const& a_text) {
    std::string const text = !a_text.empty() && a_text.back() == '\n' ? a_text.substr(0, a_text.size() - 1) : a_text;
    std::string::size_type const end = text.rfind('\n');
    return end == std::string::npos ? text : text.substr(end + 1);
}

// Waits until the log holds the record: for 120 s (more where instrumented).
bool awaitRecord(std::string const& a_record) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120 * testSupport::INSTRUMENTED_SLOWDOWN);
    while (!fs::exists("run.log") || SiteCopy::read("run.log").find(a_record) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class ProgramStopReport : public testing::TestWithParam<Stop> {};

TEST_P(ProgramStopReport, WhatItPrintedIsKeptAndItsLastLineSaysItWasStoppedAndWhatItSaved) {
    Stop const& stop = GetParam();
    for (Program const& program : programs()) {
        std::string const name = std::string(program.name) + ", " + stop.name;
        testSupport::TemporaryDirectory const output("stop-report-output-");
        SiteCopy const site(VELTRIN_SITE_DIR, "stop-report-");
        SiteCopy::write("log.ini", LOG_SETTINGS);
        writeBusyParameters();
        std::string const command = program.command() + " >printed.txt";
        programTest::Run run;
        {
            std::unique_ptr<testSupport::FileCallShim> const shim =
                program.held ? std::make_unique<testSupport::FileCallShim>(program.atWork) : nullptr;
            programTest::Process process(site.root(), command, output.path());
            bool const atWork = program.held ? shim->waitUntilHeld() : awaitRecord(program.atWork);
            EXPECT_TRUE(atWork) << name << "\n" << SiteCopy::read(output.path() / "stderr.txt");
            for (int const signal : stop.signals) {
                process.signal(signal);
            }
            if (program.held) {
                for (int const signal : stop.signals) {
                    EXPECT_TRUE(process.waitUntilTaken(signal)) << name;
                }
                shim->release();
            }
            run = process.wait(120.0 * testSupport::INSTRUMENTED_SLOWDOWN);
        }
        int const ending = endingSignal(stop, program.stoppable);
        EXPECT_EQ(run.signal, ending) << name << ": exit code " << run.exitCode << "\n" << run.err;
        std::vector<std::string> const results = resultFiles(program.results);
        std::regex const said(std::string("Stopped by ") + signalName(ending) + "; " + savedText(results) + "\\.");
        EXPECT_TRUE(std::regex_match(lastLine(run.err), said)) << name << ": " << run.err;
        std::string const printed = SiteCopy::read("printed.txt");
        for (char const* const text : program.printed) {
            EXPECT_NE(printed.find(text), std::string::npos) << name << ": no " << text << " in\n" << printed;
        }
        for (std::string const& file : programTest::regularFiles(".")) {
            EXPECT_NE(fs::path(file).extension(), ".tmp") << name << ": " << file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramStopReport, testing::ValuesIn(STOPS),
                         [](testing::TestParamInfo<Stop> const& a_info) {
                             std::string const name = a_info.param.name;
                             return name == "a burst" ? std::string("Burst") : name;
                         });

// A pipe whose buffer is full and whose reader reads nothing: a write to its
// write end, a descriptor from 3 to 9 (the shell names no other) that the
// program inherits, stands still.
struct FullPipe {
    int ends[2] = {-1, -1};
    int descriptor = -1;
    FullPipe() {
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            throw std::runtime_error("pipe failed");
        }
        std::string const block(4096, 'x');
        while (::write(ends[1], block.data(), block.size()) > 0) {
        }
        descriptor = ::fcntl(ends[1], F_DUPFD, 3);
        if (descriptor < 0 || descriptor > 9 || ::fcntl(descriptor, F_SETFL, 0) != 0) {
            throw std::runtime_error("no free descriptor below 10");
        }
    }
    ~FullPipe() {
        ::close(descriptor);
        ::close(ends[0]);
        ::close(ends[1]);
    }
    FullPipe(FullPipe const&) = delete;
    FullPipe& operator=(FullPipe const&) = delete;
};

// Whether the process stands in a write to its standard output
// (/proc/<pid>/syscall: the call's number, then its first argument).
bool writesToStandardOutput(pid_t a_process) {
    std::string const call = SiteCopy::read("/proc/" + std::to_string(a_process) + "/syscall");
    return call.rfind(std::to_string(SYS_write) + " 0x1 ", 0) == 0;
}

// A program that stands in a write to its standard output, a full pipe, as
// it reads its input (ended at once by any signal): the output it cannot
// write is given up on, and it ends with the signal and the stop line all
// the same.
TEST(ProgramStopReportFullPipe, AStandardOutputThatStandsStillDoesNotHoldBackTheEnd) {
    struct Case {
        char const* name;
        std::function<std::string()> command;
    };
    std::vector<Case> const cases{
        {"zq_bench", [] { return std::string(ZQ_BENCH) + " --in " ZQ_FAB_DIR " --seconds 1 --out response.xml"; }},
        {"veltrin_bench", [] { return std::string(VELTRIN_BENCH) + " --in site.cfg --seconds 1 --save"; }},
    };
    for (Case const& c : cases) {
        for (int const signal : {SIGTERM, SIGHUP}) {
            std::string const name = std::string(c.name) + ", " + signalName(signal);
            testSupport::TemporaryDirectory const output("stop-full-output-");
            SiteCopy const site(VELTRIN_SITE_DIR, "stop-full-");
            FullPipe const pipe;
            programTest::Process process(site.root(), c.command() + " >&" + std::to_string(pipe.descriptor),
                                         output.path());
            auto const deadline =
                std::chrono::steady_clock::now() + std::chrono::seconds(60 * testSupport::INSTRUMENTED_SLOWDOWN);
            while (!writesToStandardOutput(process.id()) && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ASSERT_TRUE(writesToStandardOutput(process.id())) << name;
            process.signal(signal);
            programTest::Run const run = process.wait(60.0 * testSupport::INSTRUMENTED_SLOWDOWN);
            EXPECT_EQ(run.signal, signal) << name << ": exit code " << run.exitCode << "\n" << run.err;
            EXPECT_EQ(lastLine(run.err), std::string("Stopped by ") + signalName(signal) + "; nothing was saved.")
                << name << ": " << run.err;
        }
    }
}

// zq_bench held right after its result is put in place (in the rename of
// its save), then signalled and let go at once: whenever the signal is
// taken, as it ends its work or as it exits, it ends with 128 plus the
// signal's number, its result and its figures kept and said.
TEST(ProgramStopReportLate, ASignalRightAfterTheResultIsSavedEndsZqBenchWithItsCode) {
    for (int const signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::string const name = signalName(signal);
        testSupport::TemporaryDirectory const output("stop-late-output-");
        SiteCopy const site("", "stop-late-");
        programTest::Run run;
        {
            testSupport::FileCallShim const shim("rename:response.xml");
            programTest::Process process(site.root(),
                                         std::string(ZQ_BENCH) + " --in " ZQ_FAB_DIR " --seconds " +
                                             testSupport::scheduleTime(1) + " --out response.xml >printed.txt",
                                         output.path());
            ASSERT_TRUE(shim.waitUntilHeld()) << name;
            process.signal(signal);
            shim.release();
            run = process.wait(60.0 * testSupport::INSTRUMENTED_SLOWDOWN);
        }
        EXPECT_EQ(run.signal, signal) << name << ": exit code " << run.exitCode << "\n" << run.err;
        EXPECT_EQ(lastLine(run.err), "Stopped by " + name + "; saved 'response.xml'.") << run.err;
        EXPECT_NE(SiteCopy::read("printed.txt").find("\noutputSteps="), std::string::npos) << name;
        EXPECT_NE(SiteCopy::read("response.xml").find("</ZQResponse>"), std::string::npos) << name;
    }
}

}  // namespace
