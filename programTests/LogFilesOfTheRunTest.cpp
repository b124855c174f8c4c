// The log settings file and the files of every text file sink are files of
// each program's run: log.ini is one of the files it reads, whether it is
// there or not, so no program writes over it; a sink whose file is one the
// run writes (there already or made by the run), or the file of a sink
// before it, is left out before it touches any file; and a failure that ends
// a program reaches every sink whose filter takes it.
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/instrumentedBuild.h"

namespace {

namespace fs = boost::filesystem;
using programTest::prepare;
using programTest::snapshot;
using testSupport::SiteCopy;

std::string const SETTINGS = "[Core]\nFilter=\"%Severity% >= warning\"\n";

// The lines of standard error beside the warnings and the reports of a log.ini
// that cannot be read (a link to a file the run has not made yet).
std::vector<std::string> linesBesideWarningsAndSettings(std::string const& a_err) {
    std::vector<std::string> lines;
    for (std::string const& line : programTest::linesBesideWarnings(a_err)) {
        if (line.rfind("Error reading log.ini: ", 0) != 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

struct SettingsCase {
    char const* program;
    char const* what;
    std::string command;
    char const* named;          // the option that names the output; none: a control case, which runs
    std::function<void()> make;  // in the working directory, after prepare() and log.ini
    bool settingsThere = true;
};

std::vector<SettingsCase> settingsCases() {
    programTest::CaseCommands const commands;
    auto const& [zq, veltrin, runnerBench, runner, program, chart, dorvan] = commands;
    std::string const gantt = program + "req.xml resp.xml ";
    auto const link = programTest::symbolicLink;
    auto const hardLink = programTest::hardLink;
    std::function<void()> const nothing = [] {};
    char const* const solution = "OUTPUT_DATA_PATH (Solution.xml)";
    return {
        {"zq_bench", "--out log.ini", zq + "--in fab --out log.ini", "--out", nothing},
        {"zq_bench", "--request ./log.ini", zq + "--in fab --request ./log.ini", "--request", nothing},
        {"zq_bench", "--out, a link to log.ini", zq + "--in fab --out r.xml", "--out", link("log.ini", "r.xml")},
        {"zq_bench", "--out log.ini, not there yet", zq + "--in fab --out log.ini", "--out", nothing, false},
        {"zq_bench", "log.ini, a link to --out, not there yet", zq + "--in fab --out r.xml", "--out",
         link("r.xml", "log.ini"), false},
        {"zq_bench", "--generate, holding log.ini", zq + "--generate . --lots 5", "--generate", nothing},
        {"zq_bench", "control: --out beside log.ini", zq + "--in fab --out r.xml", nullptr, nothing},
        {"veltrin_bench", "--save, the request's file a link to log.ini", veltrin + "--in site.cfg --save",
         "OUTPUT_DATA_PATH (CalvoraRequest.request.xml)", link("../log.ini", "output/CalvoraRequest.request.xml")},
        {"veltrin_bench", "--save, Solution.xml a hard link of log.ini", veltrin + "--in site.cfg --save", solution,
         hardLink("log.ini", "output/Solution.xml")},
        {"veltrin_bench", "--generate, holding log.ini", veltrin + "--generate . --lots 5", "--generate", nothing},
        {"runner_bench", "Solution.xml a link to log.ini", runnerBench + "--in site.cfg", solution,
         link("../log.ini", "output/Solution.xml")},
        {"zqVeltrinRunner", "Solution.xml a link to log.ini", runner + "site.cfg", solution,
         link("../log.ini", "output/Solution.xml")},
        {"zqVeltrinRunner", "Solution.xml a link to log.ini, not there yet", runner + "site.cfg", solution,
         link("../log.ini", "output/Solution.xml"), false},
        {"gantt_png", "picture log.ini", gantt + "log.ini", "argument 3 (picture)", nothing},
        {"gantt_png", "picture sub/../log.ini", gantt + "sub/../log.ini", "argument 3 (picture)", nothing},
        {"gantt_png", "control: a picture beside log.ini", gantt + "pic.png", nullptr, nothing},
        {"chart_png", "picture log.ini", chart + "log.ini --width 100 --height 50", "argument 1 (picture)", nothing},
        {"chart_png", "picture a hard link of log.ini", chart + "pic.png --width 100 --height 50",
         "argument 1 (picture)", hardLink("log.ini", "pic.png")},
        // dorvan writes new files only, in an empty --out.
        {"dorvan", "log.ini, a link to the place of a result", dorvan + "--in in --out results", "--out",
         link("results/a.response.xml", "log.ini"), false},
    };
}

// Before, each of these replaced the user's log settings (or wrote where
// log.ini leads), exit 0, and the next run said "Error reading log.ini:
// Parameters are only allowed within sections".
TEST(ProgramLogFiles, NoProgramWritesOverTheLogSettingsFile) {
    for (SettingsCase const& c : settingsCases()) {
        std::string const name = std::string(c.program) + ", " + c.what;
        SiteCopy const directory(fs::path(), "logFiles-");
        prepare(directory.root());
        if (c.settingsThere) {
            SiteCopy::write("log.ini", SETTINGS);
        }
        c.make();
        std::map<std::string, std::string> const before = snapshot(directory.root());

        programTest::Run const run = programTest::runIn(directory.root(), c.command, directory.root());
        if (c.named == nullptr) {
            EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
            EXPECT_EQ(SiteCopy::read(directory.root() / "log.ini"), SETTINGS) << name;
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << name << ": " << run.err;
        std::vector<std::string> const lines = linesBesideWarningsAndSettings(run.err);
        ASSERT_EQ(lines.size(), 1u) << name << ": " << run.err;
        EXPECT_EQ(lines.front().rfind("Output ", 0), 0u) << name << ": " << run.err;
        EXPECT_NE(lines.front().find(std::string(" ") + c.named + " \""), std::string::npos) << name << ": " << run.err;
        EXPECT_NE(lines.front().find(" input log settings \"" + (fs::current_path() / "log.ini").string() + "\": "),
                  std::string::npos)
            << name << ": " << run.err;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(snapshot(directory.root()), before) << name;
    }
}

// What a run writes, for the sinks' keys to name.
struct Output {
    char const* program;
    std::string command;
    char const* file;    // relative to the working directory
    char const* option;  // that names it in the reports
};

std::vector<Output> outputs() {
    return {
        {"zq_bench", std::string(ZQ_BENCH) + " --seconds " + testSupport::scheduleTime(1) + " --in fab --out r.xml",
         "r.xml", "--out"},
        {"gantt_png", std::string(GANTT_PNG) + " req.xml resp.xml r.png", "r.png", "argument 3 (picture)"},
        {"zqVeltrinRunner", std::string(ZQVELTRINRUNNER) + " -i short.cfg", "output/Solution.xml",
         "OUTPUT_DATA_PATH (Solution.xml)"},
    };
}

// A sink's FileName, TargetFileName or Target that is a file the run writes
// is left out, reported once, whether the file is there already or the run
// makes it; the run stores its result, and the other sink writes. (A Target
// that named an output not made yet became a folder in the output's place
// once the sink rotated, and the save failed with "Is a directory".)
TEST(ProgramLogFiles, ASinkWhoseFileTheRunWritesIsLeftOutWhetherTheFileIsThereOrNot) {
    struct Key {
        char const* name;
        std::string keys;       // "<out>" for the output
        std::string reason;     // when the output is not there yet
        std::string reasonThere;  // when it is
    };
    std::vector<Key> const keys{
        {"FileName", "FileName=\"<out>\"\n", "FileName '<out>' is written by the run (<option>)",
         "FileName '<out>' is written by the run (<option>)"},
        {"TargetFileName", "FileName=\"run.log\"\nTargetFileName=\"<out>\"\nRotationSize=1\n",
         "TargetFileName '<out>' is written by the run (<option>)",
         "TargetFileName '<out>' is written by the run (<option>)"},
        {"Target", "FileName=\"app_%N.log\"\nTarget=\"<out>\"\nRotationSize=20000\n",
         "Target '<out>' is written by the run (<option>)", "Target '<out>': Not a directory"},
    };
    auto const replaced = [](std::string a_text, Output const& a_output) {
        for (auto const& [placeholder, value] : {std::pair<std::string, std::string>{"<out>", a_output.file},
                                                  std::pair<std::string, std::string>{"<option>", a_output.option}}) {
            for (std::size_t at = a_text.find(placeholder); at != std::string::npos;
                 at = a_text.find(placeholder, at + value.size())) {
                a_text.replace(at, placeholder.size(), value);
            }
        }
        return a_text;
    };
    for (Output const& output : outputs()) {
        for (Key const& key : keys) {
            for (bool const there : {false, true}) {
                std::string const name =
                    std::string(output.program) + ", " + key.name + (there ? ", output there" : ", output not there");
                SiteCopy const directory(fs::path(), "logFiles-");
                prepare(directory.root());
                SiteCopy::write("short.cfg", "INPUT_DATA_PATH=input\nOUTPUT_DATA_PATH=output\n"
                                             "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\n"
                                             "SOLVING_DURATION_IN_SECONDS=" + testSupport::scheduleTime(1) + "\n");
                if (there) {
                    SiteCopy::write(output.file, "earlier\n");
                }
                SiteCopy::write("log.ini", "[Core]\nFilter=\"%Severity% >= trace\"\n"
                                           "[Sinks.Kept]\nDestination=TextFile\nFileName=\"kept.log\"\n"
                                           "[Sinks.Tried]\nDestination=TextFile\n" +
                                               replaced(key.keys, output));

                programTest::Run const run = programTest::runIn(directory.root(), output.command, directory.root());
                EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
                std::string const report = "Error reading log.ini: sink [Sinks.Tried] left out: " +
                                           replaced(there ? key.reasonThere : key.reason, output) + "\n";
                EXPECT_NE(run.err.find(report), std::string::npos) << name << ": " << run.err;
                EXPECT_EQ(run.err.find("Error reading log.ini"), run.err.rfind("Error reading log.ini"))
                    << name << ": " << run.err;
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(output.file))) << name;
                EXPECT_NE(SiteCopy::read(output.file), "earlier\n") << name;
                EXPECT_FALSE(fs::exists("run.log")) << name;
                EXPECT_FALSE(fs::exists("app_0.log")) << name;
                EXPECT_FALSE(SiteCopy::read("kept.log").empty()) << name;
            }
        }
    }
}

// Two sinks whose files are one (a hard link, a symbolic link, two
// spellings): the later one is left out, reported once, and the file holds
// the records of the first one, each once. (A hard link kept both: the
// second sink wrote over the first one's records.)
TEST(ProgramLogFiles, OfTwoSinksWithOneFileTheLaterIsLeftOut) {
    struct Case {
        char const* name;
        char const* second;  // the second sink's FileName
        std::function<void()> make;
    };
    std::vector<Case> const cases{
        {"hard link", "b.log",
         [] {
             SiteCopy::write("a.log", "");
             fs::create_hard_link("a.log", "b.log");
         }},
        {"symbolic link", "b.log", [] { fs::create_symlink("a.log", "b.log"); }},
        {"./", "./a.log", [] {}},
        {"x/..", "sub/../a.log", [] {}},
    };
    for (Case const& c : cases) {
        SiteCopy const directory(fs::path(), "logFiles-");
        prepare(directory.root());
        c.make();
        SiteCopy::write("log.ini", std::string("[Core]\nFilter=\"%Severity% >= trace\"\n"
                                               "[Sinks.A]\nDestination=TextFile\nFileName=\"a.log\"\n"
                                               "Format=\"A|%Message%\"\n"
                                               "[Sinks.B]\nDestination=TextFile\nFileName=\"") +
                                       c.second + "\"\nFormat=\"B|%Message%\"\n");

        programTest::Run const run = programTest::runIn(
            directory.root(), std::string(DORVAN) + " --maxTime " + testSupport::scheduleTime(200) + " --in in --out results",
            directory.root());
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.err, std::string("Error reading log.ini: sink [Sinks.B] left out: Cannot save '") + c.second +
                               "': the file is written by sink [Sinks.A] already\n")
            << c.name;
        std::istringstream log(SiteCopy::read("a.log"));
        std::size_t nmbRecords = 0;
        std::size_t nmbStarts = 0;
        for (std::string line; std::getline(log, line);) {
            if (line.rfind("A|", 0) == 0) {
                ++nmbRecords;
                nmbStarts += line == "A|Start dorvan" ? 1 : 0;
            } else {
                EXPECT_EQ(line.rfind("B|", 0), std::string::npos) << c.name << ": " << line;
            }
        }
        EXPECT_GT(nmbRecords, 1u) << c.name;
        EXPECT_EQ(nmbStarts, 1u) << c.name;
    }
}

// dorvan lists the files that failed at its end, on standard error; beside
// a console sink, the file sink gets each failure's record once too, and the
// console shows no record of it. (The record went to the console only.)
TEST(ProgramLogFiles, DorvansFailuresReachTheFileSinkBesideAConsoleSink) {
    SiteCopy const directory(fs::path(), "logFiles-");
    prepare(directory.root());
    SiteCopy::write("in/bad.fjs", "no job shop\n");
    SiteCopy::write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n"
                               "[Sinks.Console]\nDestination=Console\nFormat=\"[console] %Severity%|%Message%\"\n"
                               "[Sinks.File]\nDestination=TextFile\nFileName=\"run.log\"\nFormat=\"%Severity%|%Message%\"\n");

    programTest::Run const run = programTest::runIn(
        directory.root(), std::string(DORVAN) + " --maxTime " + testSupport::scheduleTime(200) + " --in in --out results",
        directory.root());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    auto const linesWith = [](std::string const& a_text, std::string const& a_part, std::string const& a_start) {
        std::vector<std::string> lines;
        std::istringstream stream(a_text);
        for (std::string line; std::getline(stream, line);) {
            if (line.find(a_part) != std::string::npos && line.rfind(a_start, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    std::vector<std::string> const records = linesWith(SiteCopy::read("run.log"), "bad.fjs", "error|");
    ASSERT_EQ(records.size(), 1u) << SiteCopy::read("run.log");
    std::vector<std::string> const listed = linesWith(run.err, records.front().substr(6), "  ");
    EXPECT_EQ(listed.size(), 1u) << run.err;
    EXPECT_TRUE(linesWith(run.err, "bad.fjs", "[console] error|").empty()) << run.err;
    EXPECT_FALSE(programTest::regularFiles("results").empty());
}

}  // namespace
