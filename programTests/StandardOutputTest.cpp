// A program whose standard output cannot be written (a full device, a
// descriptor closed when it starts, a pipe whose reader has gone) ends with
// exit code 1 and one line on standard error that names the reason and the
// files the run saved, which stay saved and whole; the log has the line once
// as a record. A closed descriptor is taken by no file the program opens, so
// nothing meant for standard output lands in its log or its results. A
// program that prints nothing there, a run that fails on its own and a run
// with its output in a file end as they did.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "LargeInputs.h"
#include "ProgramRun.h"
#include "WorkingPrograms.h"
#include "testSupport/NoLeakCheckAtExit.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/countOccurrences.h"
#include "testSupport/instrumentedBuild.h"
#include "testSupport/taillardJobShop.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;
using testSupport::countOccurrences;

// Warnings and above to "run.log" only: standard error keeps what the
// programs write there themselves.
std::string const LOG_SETTINGS = "[Core]\nFilter=\"%Severity% >= warning\"\n[Sinks.File]\nDestination=TextFile\n"
                                 "FileName=\"run.log\"\nAutoFlush=true\nFormat=\"[%Severity%] %Message%\"\n";

struct Program {
    char const* name;
    // Prepares the working directory (a copy of the Veltrin site fixture) and
    // gives the command that runs the program there.
    std::function<std::string()> command;
    bool prints;  // whether it writes to standard output
    // What it saves, relative to the working directory: files, and folders
    // ("/" at the end) that get files.
    std::vector<std::string> results;
    // How the failure's line names them (a regular expression).
    char const* savedText;
};

std::vector<Program> programs() {
    std::string const zq = std::string(ZQ_BENCH) + " ";
    std::string const seconds = " --seconds " + testSupport::scheduleTime(1);
    std::vector<std::string> const siteResults{"output/CalvoraRequest.request.xml", "output/Solution.xml"};
    char const* const siteSaved = "; the run's 2 saved files \\('output/CalvoraRequest\\.request\\.xml' and 1 more\\) "
                                  "stay saved";
    std::vector<Program> list{
        // A batch run prints nothing.
        {"dorvan", [] { return programTest::dorvanCommand(""); }, false, {"results/"}, ""},
        {"dorvan --version", [] { return std::string(DORVAN) + " --version"; }, true, {}, ""},
        {"zqVeltrinRunner", [] { return std::string(ZQVELTRINRUNNER) + " -i site.cfg"; }, true, siteResults,
         siteSaved},
        {"zqVeltrinRunner --license", [] { return std::string(ZQVELTRINRUNNER) + " --license"; }, true, {}, ""},
        {"zq_bench", [=] { return zq + "--in " ZQ_FAB_DIR " --out response.xml" + seconds; }, true, {"response.xml"},
         "; the run's saved file 'response\\.xml' stays saved"},
        {"zq_bench --generate", [=] { return zq + "--generate fab --lots 20"; }, true, {"fab/"},
         "; the run's 8 saved files \\('fab/[A-Za-z]+\\.xml' and 7 more\\) stay saved"},
        {"zq_bench --help", [=] { return zq + "--help"; }, true, {}, ""},
        {"veltrin_bench", [=] { return std::string(VELTRIN_BENCH) + " --in site.cfg --save" + seconds; }, true,
         siteResults, siteSaved},
        {"runner_bench", [=] { return std::string(RUNNER_BENCH) + " --in site.cfg" + seconds; }, true, siteResults,
         siteSaved},
        // The drawing programs print nothing.
        {"gantt_png",
         [] {
             return std::string(GANTT_PNG) + " '" + programTest::DRAWING_DATA + "request.xml' '" +
                    programTest::DRAWING_DATA + "response.xml' picture.png";
         },
         false, {"picture.png"}, ""},
        {"chart_png", [] { return std::string(CHART_PNG) + " picture.png --width 200 --height 100"; }, false,
         {"picture.png"}, ""},
        {"engine_bench", [] { return std::string(ENGINE_BENCH); }, true, {}, ""},
        {"engine_bench --help", [] { return std::string(ENGINE_BENCH) + " --help"; }, true, {}, ""},
        {"move_rate_bench",
         [] {
             return std::string(MOVE_RATE_BENCH) + " --parameters " LOCAL_SEARCH_PARAMETERS " --budget 2000 " TA01_FILE;
         },
         true, {}, ""},
        // Its requests are saved in a folder that it removes.
        {"workbench_run_bench",
         [] {
             fs::create_directory("tmp");
             return "env TMPDIR=" + (fs::current_path() / "tmp").string() + " " + WORKBENCH_RUN_BENCH +
                    " --instance " TA01_FILE " --seconds 1";
         },
         true, {}, ""},
    };
#ifdef QUALITY_BENCH
    list.push_back({"quality_bench", [] { return std::string(QUALITY_BENCH) + " --seeds 1 --methods list " TA01_FILE; },
                    true, {}, ""});
    list.push_back({"quality_bench --help", [] { return std::string(QUALITY_BENCH) + " --help"; }, true, {}, ""});
#endif
#ifdef SEARCH_TIME_BENCH
    list.push_back({"search_time_bench",
                    [] {
                        // A checkpoint a loaded machine also reaches with a schedule.
                        return std::string(SEARCH_TIME_BENCH) + " --parameters " LOCAL_SEARCH_PARAMETERS
                                                                " --threads 1 --seeds 1 --checkpoints " +
                               testSupport::scheduleTime(1) + " " TA01_FILE;
                    },
                    true, {}, ""});
#endif
    return list;
}

// The write end of a pipe whose read end is closed, as a descriptor below 10
// (the shell names no other) that the program inherits.
struct PipeWithoutReader {
    int descriptor = -1;
    PipeWithoutReader() {
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0) {
            throw std::runtime_error("pipe failed");
        }
        ::close(ends[0]);
        descriptor = ::fcntl(ends[1], F_DUPFD, 3);
        ::close(ends[1]);
        if (descriptor < 0 || descriptor > 9) {
            throw std::runtime_error("no free descriptor below 10");
        }
    }
    ~PipeWithoutReader() { ::close(descriptor); }
    PipeWithoutReader(PipeWithoutReader const&) = delete;
    PipeWithoutReader& operator=(PipeWithoutReader const&) = delete;
};

struct Destination {
    char const* name;
    std::function<std::string(PipeWithoutReader const&)> redirection;
    char const* reason;
};

void PrintTo(Destination const& a_destination, std::ostream* a_out) { *a_out << a_destination.name; }

std::vector<Destination> destinations() {
    return {
        {"a full device", [](PipeWithoutReader const&) { return ">/dev/full"; }, "No space left on device"},
        {"a closed descriptor", [](PipeWithoutReader const&) { return ">&-"; },
         "it was closed when the program started"},
        {"a pipe without reader", [](PipeWithoutReader const& a_pipe) { return ">&" + std::to_string(a_pipe.descriptor); },
         "Broken pipe"},
    };
}

// Whether a saved file is whole: a PNG picture up to its end chunk, an XML
// document up to the end of its root element.
bool isWhole(fs::path const& a_file) {
    std::string const content = SiteCopy::read(a_file);
    if (a_file.extension() == ".png") {
        std::string const end("IEND\xae\x42\x60\x82", 8);
        return content.rfind("\x89PNG", 0) == 0 && content.size() >= end.size() &&
               content.compare(content.size() - end.size(), end.size(), end) == 0;
    }
    std::string const start = content.substr(0, 4096);
    std::smatch root;
    if (!std::regex_search(start, root, std::regex("<([A-Za-z_][-.\\w]*)[^>]*?(/?)>"))) {
        return false;
    }
    std::size_t const end = content.find_last_not_of(" \t\r\n") + 1;
    std::string const close = root.length(2) > 0 ? root.str(0) : "</" + root.str(1) + ">";
    return end >= close.size() && content.compare(end - close.size(), close.size(), close) == 0 &&
           (root.length(2) == 0 || static_cast<std::size_t>(root.position(0) + root.length(0)) == end);
}

// The files the program saved below its results, each checked whole; a
// missing result shows as its name with "missing".
std::vector<std::string> savedFiles(Program const& a_program) {
    std::vector<std::string> files;
    for (std::string const& result : a_program.results) {
        std::vector<std::string> const found =
            result.back() == '/' ? programTest::regularFiles(result) : std::vector<std::string>{};
        if (result.back() != '/' && !fs::is_regular_file(result)) {
            files.push_back(result + " missing");
        }
        for (std::string const& file : result.back() == '/' ? found : std::vector<std::string>{result}) {
            files.push_back(isWhole(file) ? "whole" : file + " not whole");
        }
    }
    return files;
}

// Temporary files left below the working directory.
std::vector<std::string> temporaryFiles() {
    std::vector<std::string> left;
    for (std::string const& file : programTest::regularFiles(".")) {
        if (fs::path(file).extension() == ".tmp") {
            left.push_back(file);
        }
    }
    return left;
}

// A run of the program in a fresh copy of the site, with the log settings
// above, and the files it saved.
struct Outcome {
    programTest::Run run;
    bool logged = false;  // whether it made its log file
    std::string log;
    std::string printed;  // what it wrote to "stdout.out", where there is one
    std::vector<std::string> saved;
    std::vector<std::string> temporary;
};

Outcome runProgram(Program const& a_program, std::string const& a_redirection) {
    testSupport::TemporaryDirectory const output("stdout-output-");
    SiteCopy const site(VELTRIN_SITE_DIR, "stdout-");
    SiteCopy::write("log.ini", LOG_SETTINGS);
    std::string const command = a_program.command() + " " + a_redirection;
    Outcome outcome;
    // As long as it works, however slowly a busy machine lets it; standing
    // still for 10 s is a hang. A sanitizer's leak check at exit would stop
    // the program's threads for as long as it needs to scan its memory.
    testSupport::NoLeakCheckAtExit const noLeakCheck;
    outcome.run = programTest::Process(site.root(), command, output.path())
                      .waitWhileWorking(10.0, 600.0 * testSupport::INSTRUMENTED_SLOWDOWN);
    EXPECT_FALSE(outcome.run.stoodStill) << a_program.name << " " << a_redirection << ": stood still for 10 s\n"
                                         << outcome.run.err;
    outcome.logged = fs::exists("run.log");
    outcome.log = outcome.logged ? SiteCopy::read("run.log") : "";
    outcome.printed = fs::exists("stdout.out") ? SiteCopy::read("stdout.out") : "";
    outcome.saved = savedFiles(a_program);
    outcome.temporary = temporaryFiles();
    return outcome;
}

// Control: with standard output in a file, each program ends with exit code
// 0, prints what it prints there and says nothing of it.
TEST(ProgramStandardOutput, ARunWithItsOutputInAFileSucceeds) {
    for (Program const& program : programs()) {
        Outcome const outcome = runProgram(program, ">stdout.out");
        std::string const& name = program.name;
        EXPECT_EQ(outcome.run.exitCode, 0) << name << ": signal " << outcome.run.signal << "\n" << outcome.run.err;
        EXPECT_EQ(outcome.printed.empty(), !program.prints) << name << "\n" << outcome.printed;
        EXPECT_EQ(countOccurrences(outcome.run.err + outcome.log, "standard output"), 0u) << name << "\n" << outcome.run.err;
        EXPECT_EQ(outcome.saved, std::vector<std::string>(outcome.saved.size(), "whole")) << name;
        EXPECT_EQ(outcome.saved.empty(), program.results.empty()) << name;
    }
}

class ProgramStandardOutputTo : public testing::TestWithParam<Destination> {};

// The reported fault: `zq_bench ... > /dev/full` ended with exit code 0 and
// nothing on standard error, its report lost; with standard output closed,
// the first file a program opened (its log, a result) took descriptor 1 and
// got what it printed.
TEST_P(ProgramStandardOutputTo, AProgramWhoseOutputIsLostSaysSoOnceAndFailsAndItsSavedFilesStay) {
    Destination const& destination = GetParam();
    for (Program const& program : programs()) {
        std::string const name = std::string(program.name) + ", " + destination.name;
        // What it prints, to be found nowhere else.
        Outcome const control = runProgram(program, ">stdout.out");
        ASSERT_EQ(control.run.exitCode, 0) << name << ": " << control.run.err;
        std::string const firstLine = control.printed.substr(0, control.printed.find('\n'));

        PipeWithoutReader const pipe;
        Outcome const outcome = runProgram(program, destination.redirection(pipe));
        programTest::Run const& run = outcome.run;
        std::string const failure = "Cannot write standard output: ";
        if (program.prints) {
            EXPECT_EQ(run.exitCode, 1) << name << ": signal " << run.signal << "\n" << run.err;
            std::regex const line("(^|\n)" + failure + destination.reason + program.savedText + "\n");
            EXPECT_TRUE(std::regex_search(run.err, line)) << name << ": " << run.err;
            EXPECT_EQ(countOccurrences(run.err, failure), 1u) << name << ": " << run.err;
            // Once in the log, where it writes one (a run that ends before it
            // checks its files writes none).
            EXPECT_EQ(countOccurrences(outcome.log, failure), outcome.logged ? 1u : 0u) << name << ": " << outcome.log;
        } else {
            EXPECT_EQ(run.exitCode, 0) << name << ": signal " << run.signal << "\n" << run.err;
            EXPECT_EQ(countOccurrences(run.err + outcome.log, failure), 0u) << name << ": " << run.err;
        }
        EXPECT_EQ(outcome.saved, std::vector<std::string>(control.saved.size(), "whole")) << name;
        EXPECT_EQ(outcome.temporary, std::vector<std::string>{}) << name;
        if (!firstLine.empty()) {
            EXPECT_EQ(countOccurrences(outcome.log, firstLine), 0u) << name << ": " << outcome.log;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Destinations, ProgramStandardOutputTo, testing::ValuesIn(destinations()),
                         [](testing::TestParamInfo<Destination> const& a_info) {
                             // "a full device": "AFullDevice"
                             std::string name;
                             bool upper = true;
                             for (char const c : std::string(a_info.param.name)) {
                                 if (c != ' ') {
                                     name += upper ? static_cast<char>(std::toupper(c)) : c;
                                 }
                                 upper = c == ' ';
                             }
                             return name;
                         });

// With standard error closed as well, the program cannot say it there: the
// exit code and the log do.
TEST(ProgramStandardOutput, WithStandardErrorClosedTooTheExitCodeAndTheLogSaySo) {
    for (Program const& program : programs()) {
        if (!program.prints) {
            continue;
        }
        Outcome const outcome = runProgram(program, ">/dev/full 2>&-");
        EXPECT_EQ(outcome.run.exitCode, 1) << program.name << ": signal " << outcome.run.signal;
        EXPECT_EQ(outcome.run.err, "") << program.name;
        EXPECT_EQ(countOccurrences(outcome.log, "Cannot write standard output: No space left on device"), outcome.logged ? 1u : 0u)
            << program.name << ": " << outcome.log;
        EXPECT_EQ(outcome.saved, std::vector<std::string>(outcome.saved.size(), "whole")) << program.name;
        EXPECT_GE(outcome.saved.size(), program.results.size()) << program.name;
    }
}

// A run that prints its figures and then fails (no schedule within its
// budget) keeps its exit code and its own report, also when its figures are
// lost.
TEST(ProgramStandardOutput, ARunThatFailsKeepsItsOwnReport) {
    struct Case {
        char const* name;
        std::function<std::string()> command;
        char const* report;
    };
    std::vector<Case> const cases{
        {"engine_bench",
         [] { return std::string(ENGINE_BENCH) + " --jobs 500 --machines 20 --method greedy --time-limit 0.01"; },
         "engine_bench: no construction completed within the budget"},
        {"move_rate_bench",
         [] {
             SiteCopy::write("large.txt", testSupport::taillardJobShop(500, 20));
             return std::string(MOVE_RATE_BENCH) + " --parameters " LOCAL_SEARCH_PARAMETERS " --seconds 0.01 large.txt";
         },
         "no construction completed within the budget"},
    };
    for (Case const& c : cases) {
        for (char const* const redirection : {">stdout.out", ">/dev/full"}) {
            std::string const name = std::string(c.name) + " " + redirection;
            Outcome const outcome = runProgram({c.name, c.command, true, {}, ""}, redirection);
            EXPECT_EQ(outcome.run.exitCode, 1) << name << ": " << outcome.run.err;
            EXPECT_NE(outcome.run.err.find(c.report), std::string::npos) << name << ": " << outcome.run.err;
            EXPECT_EQ(countOccurrences(outcome.run.err, "standard output"), 0u) << name << ": " << outcome.run.err;
        }
    }
}

// A run stopped by SIGTERM in its search saves its result and keeps exit
// code 143; that its figures are lost is said all the same.
TEST(ProgramStandardOutput, AStoppedRunKeepsItsExitCodeAndSaysItsOutputIsLost) {
    testSupport::TemporaryDirectory const output("stdout-output-");
    SiteCopy const site("", "stdout-");
    testSupport::NoLeakCheckAtExit const noLeakCheck;
    // A fab whose local search goes on for longer than the test waits.
    programTest::generate(std::string(ZQ_BENCH) + " --generate fab --lots 30");
    SiteCopy::write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n[Sinks.File]\nDestination=TextFile\n"
                               "FileName=\"run.log\"\nAutoFlush=true\nFormat=\"%Message%\"\n");
    programTest::Process process(site.root(),
                                 std::string(ZQ_BENCH) + " --in fab --seconds 600 --parameters " LOCAL_SEARCH_PARAMETERS
                                                         " --out response.xml >/dev/full",
                                 output.path());
    // In its search: a complete schedule is there.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((!fs::exists("run.log") ||
            SiteCopy::read("run.log").find("Starting late acceptance hill climbing.") == std::string::npos) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    process.signal(SIGTERM);
    programTest::Run const run = process.wait(60.0);
    EXPECT_EQ(run.signal, SIGTERM) << "exit code " << run.exitCode << "\n" << run.err;
    EXPECT_TRUE(std::regex_search(run.err, std::regex("(^|\n)Cannot write standard output: No space left on device; "
                                                      "the run's saved file 'response\\.xml' stays saved\n")))
        << run.err;
    EXPECT_TRUE(isWhole("response.xml"));
}

}  // namespace
