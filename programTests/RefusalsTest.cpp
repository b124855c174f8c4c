// Every program's refusals at the default log settings (no log.ini): a bad
// input file, a missing file, a bad option value and a write that fails each
// end the program with exit code 1 and one line on the error stream (besides
// the warnings about the fixture's data) that names the file or the option, with no stack trace, no C++ type name and no
// source path. So do the ZQ reader's refusals in every program that reads a
// fab.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/SiteCopy.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

struct Refusal {
    char const* program;
    char const* kind;
    std::string command;
    std::string named;  // the file or option the line names
    std::function<void()> make;
};

// The file with its first occurrence of a_from replaced.
std::function<void()> edited(std::string const& a_from, std::string const& a_file, std::string const& a_text,
                             std::string const& a_replacement) {
    return [=] {
        std::string content = SiteCopy::read(a_from);
        std::size_t const at = content.find(a_text);
        if (at != std::string::npos) {
            content.replace(at, a_text.size(), a_replacement);
        }
        SiteCopy::write(a_file, content);
    };
}

// The ZQ reader's refusals through a program that reads the fab fixture
// (a_command ends where the fab's folder "fab" is named).
std::vector<Refusal> fabRefusals(char const* a_program, std::string const& a_command) {
    std::string const lots = "fab/lots.xml";
    return {
        {a_program, "ZQ: missing attribute", a_command, lots, edited(lots, lots, "LotID=\"L1\"", "")},
        {a_program, "ZQ: empty attribute", a_command, lots, edited(lots, lots, "WafersCount=\"25\"", "WafersCount=\"\"")},
        {a_program, "ZQ: unreadable attribute", a_command, lots,
         edited(lots, lots, "WafersCount=\"25\"", "WafersCount=\"25x\"")},
        {a_program, "ZQ: XML error", a_command, lots, edited(lots, lots, "/>", ">")},
        {a_program, "ZQ: bad time of day", a_command, lots, edited(lots, lots, "T08:00:00", "T25:00:00")},
        // A list file whose reading fails (EIO).
        {a_program, "ZQ: unreadable file", a_command, "fab/routes.xml",
         [] {
             fs::remove("fab/routes.xml");
             fs::create_symlink("/proc/self/mem", "fab/routes.xml");
         }},
    };
}

std::vector<Refusal> refusals() {
    std::string const gantt = std::string(GANTT_PNG) + " ";
    std::string const chart = std::string(CHART_PNG) + " ";
    std::string const zq = std::string(ZQ_BENCH) + " --seconds 1 ";
    std::string const veltrin = std::string(VELTRIN_BENCH) + " --seconds 1 ";
    std::string const runnerBench = std::string(RUNNER_BENCH) + " --seconds 1 ";
    std::string const runner = std::string(ZQVELTRINRUNNER) + " -i ";
    std::string const dorvan = std::string(DORVAN) + " ";
    std::string const engine = std::string(ENGINE_BENCH) + " ";
    std::string const moveRate = std::string(MOVE_RATE_BENCH) + " ";
    std::string const workbench = std::string(WORKBENCH_RUN_BENCH) + " ";
    std::function<void()> const nothing = [] {};
    std::function<void()> const negativeWeight = edited(
        "site.cfg", "site.cfg", "SOLVING_DURATION_IN_SECONDS=30",
        "SOLVING_DURATION_IN_SECONDS=30\nWEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=-1");
    std::function<void()> const solutionDirectory = [] { fs::create_directories("output/Solution.xml"); };
    std::vector<Refusal> cases = {
        {"gantt_png", "response whose makespan lies before its end", gantt + "req.xml bad.xml pic.png", "bad.xml",
         edited("resp.xml", "bad.xml", "<pointInTime>5</pointInTime>", "<pointInTime>-5</pointInTime>")},
        {"gantt_png", "response that is no document", gantt + "req.xml bad.xml pic.png", "bad.xml",
         [] { SiteCopy::write("bad.xml", "<Response>"); }},
        {"gantt_png", "missing file", gantt + "req.xml missing.xml pic.png", "missing.xml", nothing},
        {"gantt_png", "bad option value", gantt + "req.xml resp.xml pic.png --mode Nope", "Nope", nothing},
        {"gantt_png", "failing write", gantt + "req.xml resp.xml nodir/pic.png", "nodir/pic.png", nothing},
        {"chart_png", "bad option value", chart + "pic.png --rows abc", "--rows", nothing},
        {"chart_png", "failing write", chart + "nodir/pic.png --width 100 --height 50", "nodir/pic.png", nothing},
        {"zq_bench", "parameters that are none", zq + "--in fab --parameters resp.xml", "resp.xml", nothing},
        {"zq_bench", "missing directory", zq + "--in missing", "missing", nothing},
        {"zq_bench", "bad option value", zq + "--in fab --lots -1", "--lots", nothing},
        {"zq_bench", "failing write", zq + "--in fab --out nodir/x.xml", "nodir/x.xml", nothing},
        {"veltrin_bench", "bad configuration value", veltrin + "--in site.cfg", "MOVES", negativeWeight},
        {"veltrin_bench", "missing file", veltrin + "--in missing.cfg", "missing.cfg", nothing},
        {"veltrin_bench", "bad option value", veltrin + "--in site.cfg --seconds x", "--seconds", nothing},
        {"veltrin_bench", "failing write", veltrin + "--in site.cfg --save", "Solution.xml", solutionDirectory},
        {"runner_bench", "bad configuration value", runnerBench + "--in site.cfg", "MOVES", negativeWeight},
        {"runner_bench", "missing file", runnerBench + "--in missing.cfg", "missing.cfg", nothing},
        {"runner_bench", "bad option value", runnerBench + "--in site.cfg --seconds 0", "--seconds", nothing},
        {"runner_bench", "failing write", runnerBench + "--in site.cfg", "Solution.xml", solutionDirectory},
        {"zqVeltrinRunner", "bad configuration value", runner + "site.cfg", "MOVES", negativeWeight},
        {"zqVeltrinRunner", "missing file", runner + "missing.cfg", "missing.cfg", nothing},
        {"zqVeltrinRunner", "failing write", runner + "site.cfg", "Solution.xml", solutionDirectory},
        {"dorvan", "missing parameters", dorvan + "--maxTime 200 --in in --out results -p missing", "missing", nothing},
        {"dorvan", "bad option value", dorvan + "--in in --out results -m x", "--maxTime", nothing},
        {"dorvan", "output directory that is a file", dorvan + "--maxTime 200 --in in --out req.xml", "req.xml", nothing},
        {"engine_bench", "file no reader takes", engine + "--file resp.xml", "resp.xml", nothing},
        {"engine_bench", "missing file", engine + "--file missing.txt", "missing.txt", nothing},
        {"engine_bench", "bad option value", engine + "--jobs x", "--jobs", nothing},
        {"move_rate_bench", "parameters that are none", moveRate + "--parameters resp.xml " TA01_FILE, "resp.xml",
         nothing},
        {"move_rate_bench", "missing file", moveRate + "--parameters params.xml missing.txt", "missing.txt", nothing},
        {"move_rate_bench", "bad option value", moveRate + "--parameters params.xml --budget x " TA01_FILE, "--budget",
         nothing},
        {"workbench_run_bench", "missing file", workbench + "--instance missing.txt", "missing.txt", nothing},
        {"workbench_run_bench", "bad option value", workbench + "--seconds x", "--seconds", nothing},
    };
    auto const addFabRefusals = [&cases](char const* a_program, std::string const& a_command) {
        std::vector<Refusal> const fab = fabRefusals(a_program, a_command);
        cases.insert(cases.end(), fab.begin(), fab.end());
    };
    addFabRefusals("zq_bench", zq + "--in fab");
#ifdef QUALITY_BENCH
    std::string const quality = std::string(QUALITY_BENCH) + " ";
    cases.push_back({"quality_bench", "missing file", quality + "missing.txt", "missing.txt", nothing});
    cases.push_back({"quality_bench", "bad option value", quality + "--seeds x " TA01_FILE, "--seeds", nothing});
    cases.push_back({"quality_bench", "missing comparison file", quality + "--compare a.tsv b.tsv", "a.tsv", nothing});
    addFabRefusals("quality_bench", quality + "--methods list fab");
#endif
#ifdef SEARCH_TIME_BENCH
    std::string const searchTime = std::string(SEARCH_TIME_BENCH) + " ";
    cases.push_back({"search_time_bench", "missing file", searchTime + "--parameters params.xml missing.txt",
                     "missing.txt", nothing});
    cases.push_back({"search_time_bench", "bad option value",
                     searchTime + "--parameters params.xml --threads 0 " TA01_FILE, "--threads", nothing});
#endif
    return cases;
}

// Runs the refusal's command in its prepared directory.
programTest::Run runRefusal(Refusal const& a_refusal, fs::path const& a_directory) {
    // Qt's own note on a missing runtime directory is no refusal.
    fs::path const runtime = a_directory / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::owner_all);
    return programTest::runIn(
        a_directory, "env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + runtime.string() + " " + a_refusal.command,
        a_directory);
}

TEST(ProgramRefusals, EachIsOnePlainLineNamingItsPlace) {
    for (Refusal const& c : refusals()) {
        std::string const name = std::string(c.program) + ", " + c.kind;
        SiteCopy const directory(fs::path(), "refusals-");
        programTest::prepare(directory.root());
        c.make();

        programTest::Run const run = runRefusal(c, directory.root());
        EXPECT_EQ(run.exitCode, 1) << name << ": " << run.err;
        std::vector<std::string> const refusal = programTest::linesBesideWarnings(run.err);
        EXPECT_EQ(refusal.size(), 1u) << name << ": " << run.err;
        EXPECT_TRUE(!refusal.empty() && refusal.front().find(c.named) != std::string::npos) << name << ": " << run.err;
        for (char const* const text : {"Exception thrown", "std::", "boost::", ".cpp", ".h:", "Assertion"}) {
            EXPECT_EQ(run.err.find(text), std::string::npos) << name << ": " << run.err;
        }
    }
}

// The refusals that end a program before it has checked its files (its
// command line, its configuration file): it writes no log file then.
bool endsBeforeTheCheck(Refusal const& a_refusal) {
    std::string const program = a_refusal.program;
    std::string const kind = a_refusal.kind;
    return kind == "bad option value" || kind == "bad configuration value" ||
           (kind == "missing file" &&
            (program == "veltrin_bench" || program == "runner_bench" || program == "zqVeltrinRunner")) ||
           (program == "dorvan" && (kind == "missing parameters" || kind == "output directory that is a file"));
}

// With a console sink beside a file sink in log.ini, a refusal is said once
// on each: its plain line once on standard error (the console sink leaves
// its record out) and one error record, the same text, in the file. (The
// record went to the console only, and the file got none.) A program that
// ends before it checks its files writes no file of a sink: the line alone
// says it. (Its record used to be written into the sink's file unchecked.)
TEST(ProgramRefusals, EachIsOneLineOnTheConsoleAndOneRecordInTheFile) {
    for (Refusal const& c : refusals()) {
        std::string const name = std::string(c.program) + ", " + c.kind;
        SiteCopy const directory(fs::path(), "refusals-");
        programTest::prepare(directory.root());
        c.make();
        SiteCopy::write(directory.root() / "log.ini",
                        "[Core]\nFilter=\"%Severity% >= warning\"\n"
                        "[Sinks.Console]\nDestination=Console\nFormat=\"[console] [%Severity%] %Message%\"\n"
                        "AutoFlush=true\n"
                        "[Sinks.File]\nDestination=TextFile\nFileName=\"run.log\"\nFormat=\"%Severity%|%Message%\"\n");

        programTest::Run const run = runRefusal(c, directory.root());
        EXPECT_EQ(run.exitCode, 1) << name << ": " << run.err;
        std::vector<std::string> const refusal = programTest::linesBesideWarnings(run.err);
        ASSERT_EQ(refusal.size(), 1u) << name << ": " << run.err;
        EXPECT_NE(refusal.front().find(c.named), std::string::npos) << name << ": " << run.err;
        if (endsBeforeTheCheck(c)) {
            EXPECT_FALSE(fs::exists(directory.root() / "run.log")) << name;
            continue;
        }
        std::vector<std::string> errorRecords;
        std::istringstream log(SiteCopy::read(directory.root() / "run.log"));
        for (std::string line; std::getline(log, line);) {
            if (line.rfind("error|", 0) == 0) {
                errorRecords.push_back(line);
            }
        }
        EXPECT_EQ(errorRecords, std::vector<std::string>{"error|" + refusal.front()}) << name << ": " << run.err;
    }
}

}  // namespace
