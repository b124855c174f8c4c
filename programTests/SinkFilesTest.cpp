// The files of the text file sinks are the run's as much as the files it
// reads and writes: no sink touches a file before the program has checked
// its files, so one that ends before (a refused command line, --help,
// --version) writes none; a file read through an input folder, standard
// output and standard error count by what they are; a sink that passes
// makes its file then, so a result made later finds the name taken; two
// sinks whose names can meet are found whichever comes first; and an output
// folder conflicts with log settings that are not there only by making them.
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/FileFailures.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/countOccurrences.h"
#include "testSupport/instrumentedBuild.h"

namespace {

namespace fs = boost::filesystem;
using programTest::prepare;
using programTest::snapshot;
using testSupport::SiteCopy;
using testSupport::countOccurrences;

std::string const TRACE = "[Core]\nFilter=\"%Severity% >= trace\"\n";

// A sink of every record; its lines begin with "LOG|".
std::string sink(std::string const& a_name, std::string const& a_keys) {
    return "[Sinks." + a_name + "]\nDestination=TextFile\nFormat=\"LOG|%Message%\"\n" + a_keys;
}

struct EarlyEnd {
    char const* program;
    char const* how;
    std::string command;
    char const* input;  // a file of the case directory that the program reads (or would)
    bool succeeds;      // --help and --version
};

std::vector<EarlyEnd> earlyEnds() {
    programTest::CaseCommands const c;
    std::string const workbench = std::string("env QT_QPA_PLATFORM=offscreen ") + WORKBENCH_RUN_BENCH + " ";
    std::vector<EarlyEnd> ends{
        {"zq_bench", "a refused option", c.zq + "--bogus", "fab/lots.xml", false},
        {"zq_bench", "--help", c.zq + "--help", "fab/lots.xml", true},
        {"zq_bench", "a refused number", c.zq + "--in fab --out r.xml --seconds x", "fab/lots.xml", false},
        {"dorvan", "a refused option", c.dorvan + "--bogus", "in/a.request.xml", false},
        {"dorvan", "--version", c.dorvan + "-i in -o results --version", "in/a.request.xml", true},
        {"dorvan", "--license", c.dorvan + "--license", "in/a.request.xml", true},
        {"dorvan", "no --in", std::string(DORVAN) + " -o results", "in/a.request.xml", false},
        {"dorvan", "-m -1", std::string(DORVAN) + " -i in -o results -m -1", "in/a.request.xml", false},
        {"dorvan", "-u x", std::string(DORVAN) + " -i in -o results -u x", "in/a.request.xml", false},
        {"dorvan", "an output folder that is not empty", c.dorvan + "-i in -o sub2", "in/a.request.xml", false},
        {"dorvan", "a parameters file that is not there", c.dorvan + "-i in -o results -p nothing.xml",
         "in/a.request.xml", false},
        {"zqVeltrinRunner", "a refused option", c.runner + "site.cfg --bogus", "input/lots.csv", false},
        {"zqVeltrinRunner", "--help, which it does not take", std::string(ZQVELTRINRUNNER) + " --help", "site.cfg",
         false},
        {"zqVeltrinRunner", "a negative solving duration", c.runner + "negative.cfg", "negative.cfg", false},
        {"veltrin_bench", "a refused option", c.veltrin + "--bogus", "site.cfg", false},
        {"veltrin_bench", "--help", c.veltrin + "--help", "site.cfg", true},
        {"runner_bench", "a refused option", c.runnerBench + "--bogus", "site.cfg", false},
        {"runner_bench", "--help", c.runnerBench + "--help", "site.cfg", true},
        {"gantt_png", "a refused option", c.gantt + "req.xml resp.xml r.png --bogus", "req.xml", false},
        {"chart_png", "a refused option", c.chart + "r.png --bogus", "req.xml", false},
        {"engine_bench", "a refused option", std::string(ENGINE_BENCH) + " --file req.xml --bogus", "req.xml", false},
        {"engine_bench", "--help", std::string(ENGINE_BENCH) + " --help", "req.xml", true},
        {"move_rate_bench", "a refused option", std::string(MOVE_RATE_BENCH) + " --bogus", "req.xml", false},
        {"workbench_run_bench", "a refused option", workbench + "--instance req.xml --bogus", "req.xml", false},
    };
#ifdef QUALITY_BENCH
    ends.push_back({"quality_bench", "a refused option", std::string(QUALITY_BENCH) + " --bogus fab", "fab/lots.xml",
                    false});
    ends.push_back({"quality_bench", "--help", std::string(QUALITY_BENCH) + " --help", "fab/lots.xml", true});
#endif
#ifdef SEARCH_TIME_BENCH
    ends.push_back({"search_time_bench", "a refused option", std::string(SEARCH_TIME_BENCH) + " --bogus", "req.xml",
                    false});
#endif
    return ends;
}

// Before, a sink's records held until the check were written when such a
// program ended: the input was replaced by the line of its refusal, or
// moved into the Target folder.
TEST(ProgramSinkFiles, AProgramThatEndsBeforeItChecksItsFilesWritesNoSinkFile) {
    for (EarlyEnd const& end : earlyEnds()) {
        for (bool const withTarget : {false, true}) {
            std::string const name = std::string(end.program) + ", " + end.how + (withTarget ? ", Target" : "");
            SiteCopy const directory(fs::path(), "sinkFiles-");
            prepare(directory.root());
            SiteCopy::write("sub2/earlier.xml", "earlier\n");
            SiteCopy::write("negative.cfg", "INPUT_DATA_PATH=input\nOUTPUT_DATA_PATH=output\n"
                                            "SOLVING_DURATION_IN_SECONDS=-1\n");
            SiteCopy::write("log.ini", TRACE + sink("F", std::string("FileName=\"") + end.input + "\"\n" +
                                                               (withTarget ? "Target=\"logs\"\n" : "")));
            std::map<std::string, std::string> const before = snapshot(directory.root());

            programTest::Run const run = programTest::runIn(directory.root(), end.command, directory.root());
            if (end.succeeds) {
                EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
            } else {
                EXPECT_NE(run.exitCode, 0) << name << ": " << run.err;
                EXPECT_NE(run.err, "") << name;
            }
            EXPECT_EQ(snapshot(directory.root()), before) << name << ": " << run.err;
        }
    }
}

// A sink on a hard link of a file that the program reads through its input
// folder is left out; the program runs as without it. A counter passes such
// a name and writes the next one. (The sink kept, and emptied the file the
// program then read: lots.xml held log records.)
TEST(ProgramSinkFiles, AFileReadThroughAnInputFolderIsNoSinksFile) {
    struct Case {
        char const* program;
        std::string command;
        char const* read;   // through a folder the command names
        char const* folder;  // as the report names it
    };
    programTest::CaseCommands const c;
    std::vector<Case> cases{
        {"zq_bench", c.zq + "--in fab", "fab/lots.xml", "--in 'fab'"},
        {"dorvan", c.dorvan + "-i in -o results", "in/a.request.xml", "--in 'in'"},
        {"dorvan -p", c.dorvan + "-i in -o results -p pdir", "pdir/p.parameters.xml", "--parameters 'pdir'"},
        {"veltrin_bench", c.veltrin + "--in site.cfg", "input/lots.csv", "INPUT_DATA_PATH 'input'"},
        {"runner_bench", c.runnerBench + "--in site.cfg", "input/lots.csv", "INPUT_DATA_PATH 'input'"},
        {"zqVeltrinRunner", c.runner + "site.cfg", "input/lots.csv", "INPUT_DATA_PATH 'input'"},
    };
#ifdef QUALITY_BENCH
    cases.push_back({"quality_bench", std::string(QUALITY_BENCH) + " --seeds 1 --limit 100 fab", "fab/lots.xml",
                     "argument 'fab'"});
#endif
    for (Case const& k : cases) {
        for (bool const pattern : {false, true}) {
            std::string const name = std::string(k.program) + (pattern ? ", a pattern" : ", a name");
            SiteCopy const directory(fs::path(), "sinkFiles-");
            prepare(directory.root());
            fs::create_directory("pdir");
            fs::copy_file("params.xml", "pdir/p.parameters.xml");
            fs::create_hard_link(k.read, pattern ? "hl0.xml" : "hl.xml");
            std::string const read = SiteCopy::read(k.read);
            SiteCopy::write("log.ini", TRACE + sink("Kept", "FileName=\"kept.log\"\n") +
                                           sink("F", pattern ? "FileName=\"hl%N.xml\"\n" : "FileName=\"hl.xml\"\n"));

            programTest::Run const run = programTest::runIn(directory.root(), k.command, directory.root());
            EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
            if (pattern) {
                // A counter passes that name: the sink writes the next one.
                EXPECT_EQ(run.err.find("sink [Sinks.F] left out"), std::string::npos) << name << ": " << run.err;
                EXPECT_EQ(SiteCopy::read("hl1.xml"), SiteCopy::read("kept.log")) << name;
            } else {
                EXPECT_EQ(countOccurrences(run.err, "Error reading log.ini: sink [Sinks.F] left out: "), 1u)
                    << name << ": " << run.err;
                EXPECT_NE(run.err.find(" is a file the run reads in " + std::string(k.folder)), std::string::npos)
                    << name << ": " << run.err;
            }
            EXPECT_EQ(SiteCopy::read(k.read), read) << name;
            EXPECT_NE(SiteCopy::read("kept.log"), "") << name;
        }
    }
}

#ifdef QUALITY_BENCH
// A site read from its own folder (quality_bench's site.cfg in a subfolder):
// its input folder and its parameter file, which the site names from there,
// are files of the run in every spelling, so a sink on one is left out and
// the site is read as it was. (The sink emptied input/lots.csv, and the run
// read its own log and found no lots; the parameter file was replaced.)
TEST(ProgramSinkFiles, TheFilesASiteNamesAreFilesOfTheRun) {
    struct Case {
        char const* fileName;
        char const* file;  // that the sink names
        std::function<void()> make;
    };
    std::function<void()> const nothing = [] {};
    std::vector<Case> const cases{
        {"s/input/lots.csv", "s/input/lots.csv", nothing},
        {"./s/input/lots.csv", "s/input/lots.csv", nothing},
        {"sub/../s/input/lots.csv", "s/input/lots.csv", nothing},
        {"hl.csv", "s/input/lots.csv", programTest::hardLink("s/input/lots.csv", "hl.csv")},
        {"sl.csv", "s/input/lots.csv", programTest::symbolicLink("s/input/lots.csv", "sl.csv")},
        {"s/params.xml", "s/params.xml", nothing},
        {"s/../s/params.xml", "s/params.xml", nothing},
    };
    for (Case const& c : cases) {
        SiteCopy const directory(fs::path(), "sinkFiles-");
        prepare(directory.root());
        fs::create_directories("s/output");
        fs::rename("input", "s/input");
        fs::rename("params.xml", "s/params.xml");
        SiteCopy::write("s/site.cfg", "INPUT_DATA_PATH=input\nOUTPUT_DATA_PATH=output\n"
                                      "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\nSCHEDULER_PARAMETERS_PATH=params.xml\n");
        c.make();
        std::string const contents = SiteCopy::read(c.file);
        SiteCopy::write("log.ini", TRACE + sink("F", std::string("FileName=\"") + c.fileName + "\"\n"));

        programTest::Run const run = programTest::runIn(
            directory.root(), std::string(QUALITY_BENCH) + " --seeds 1 --methods list s/site.cfg", directory.root());
        EXPECT_EQ(run.exitCode, 0) << c.fileName << ": " << run.err;
        EXPECT_EQ(countOccurrences(run.err, "Error reading log.ini: sink [Sinks.F] left out: "), 1u)
            << c.fileName << ": " << run.err;
        EXPECT_EQ(SiteCopy::read(c.file), contents) << c.fileName;
        EXPECT_NE(run.out.find("veltrin:s\tlist\t1\t"), std::string::npos) << c.fileName << ": " << run.out;
    }
}
#endif

// Programs that print a report, each with its output appended to a file.
struct Printing {
    char const* program;
    std::string command;
    bool makesRecords = true;  // at severity trace
};

void PrintTo(Printing const& a_printing, std::ostream* a_stream) { *a_stream << a_printing.program; }

std::vector<Printing> printingPrograms() {
    programTest::CaseCommands const c;
    std::vector<Printing> programs{
        {"engine_bench", std::string(ENGINE_BENCH) + " --file in/a.request.xml --runs 1"},
        {"zq_bench", c.zq + "--in fab --out r.xml"},
        {"veltrin_bench", c.veltrin + "--in site.cfg"},
        {"runner_bench", c.runnerBench + "--in site.cfg"},
        {"zqVeltrinRunner", c.runner + "site.cfg"},
        {"dorvan", c.dorvan + "-i in -o results"},
        {"gantt_png", c.gantt + "req.xml resp.xml r.png"},
        // Draws a chart of its own: nothing to log.
        {"chart_png", c.chart + "r.png --width 100 --height 50", false},
        {"move_rate_bench", std::string(MOVE_RATE_BENCH) + " --parameters params.xml --budget 1000 in/a.request.xml"},
    };
    return programs;
}

class StandardStreams : public ::testing::TestWithParam<Printing> {};

// Standard output or standard error appended to a file: a sink on that file
// (through /dev/stdout, /proc/self/fd/1 or /dev/stderr) is left out and
// reported; the file keeps its earlier lines, and no record reaches it.
// (The sink emptied the file and wrote its records before the report.)
TEST_P(StandardStreams, AreFilesOfTheRun) {
    Printing const& p = GetParam();
    struct Spelling {
        char const* fileName;
        char const* redirection;
        char const* stream;
    };
    for (Spelling const& s : {Spelling{"/dev/stdout", ">>", "standard output"},
                              Spelling{"/proc/self/fd/1", ">>", "standard output"},
                              Spelling{"/dev/stderr", "2>>", "standard error"}}) {
        std::string const name = std::string(p.program) + ", " + s.fileName;
        SiteCopy const directory(fs::path(), "sinkFiles-");
        prepare(directory.root());
        SiteCopy::write("stream.txt", "earlier line\n");
        SiteCopy::write("log.ini", TRACE + sink("Kept", "FileName=\"kept.log\"\n") +
                                       sink("F", std::string("FileName=\"") + s.fileName + "\"\n"));

        programTest::Run const run = programTest::runIn(
            directory.root(), p.command + " " + s.redirection + " stream.txt", directory.root());
        std::string const stream = SiteCopy::read("stream.txt");
        std::string const err = std::string(s.stream) == "standard error" ? stream : run.err;
        EXPECT_EQ(run.exitCode, 0) << name << ": " << err;
        EXPECT_EQ(stream.rfind("earlier line\n", 0), 0u) << name << ": " << stream;
        EXPECT_EQ(stream.find("LOG|"), std::string::npos) << name << ": " << stream;
        EXPECT_EQ(countOccurrences(err, "Error reading log.ini: sink [Sinks.F] left out: "), 1u) << name << ": " << err;
        EXPECT_NE(err.find(std::string("' is written by the run (") + s.stream + ")"), std::string::npos)
            << name << ": " << err;
        EXPECT_EQ(SiteCopy::read("kept.log").find("LOG|") != std::string::npos, p.makesRecords) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, StandardStreams, ::testing::ValuesIn(printingPrograms()),
                         [](::testing::TestParamInfo<Printing> const& a_info) { return a_info.param.program; });

// A sink whose filter lets only errors through and whose file is named like
// the request dorvan stores: the sink makes its file when the files are
// checked, dorvan stores its request under a free name, and the failure's
// record does not replace it. (dorvan stored the request, and the record
// made the sink's file over it: 46 bytes were left.)
TEST(ProgramSinkFiles, ASinksFileIsTakenWhenTheCheckPasses) {
    SiteCopy const directory(fs::path(), "sinkFiles-");
    prepare(directory.root());
    SiteCopy::write("in/zz.fjs", "no job shop\n");
    SiteCopy::write("log.ini", TRACE + sink("Errors", "FileName=\"results/a.request.xml\"\n"
                                                      "Filter=\"%Severity% >= error\"\n"));

    programTest::Run const run =
        programTest::runIn(directory.root(), programTest::CaseCommands().dorvan + "-i in -o results -s",
                           directory.root());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::string const log = SiteCopy::read("results/a.request.xml");
    EXPECT_EQ(log.rfind("LOG|", 0), 0u) << log;
    EXPECT_NE(log.find("zz.fjs"), std::string::npos) << log;
    std::size_t nmbRequests = 0;
    for (std::string const& file : programTest::regularFiles("results")) {
        std::string const text = SiteCopy::read(file);
        if (file.find(".request.xml") != std::string::npos && text.rfind("<?xml", 0) == 0) {
            ++nmbRequests;
            EXPECT_NE(text.find("</boost_serialization>"), std::string::npos) << file;
        }
    }
    EXPECT_EQ(nmbRequests, 1u) << run.err;
}

// The names of two sinks meet: a pattern and a fixed name, two patterns, a
// pattern of rotated names and a fixed name. Whichever comes first, the
// later sink is left out once and the earlier one writes its records. (With
// the pattern second it was left out; with the pattern first both were kept
// and one wrote over the other.) A pattern whose names begin with dorvan's
// input prefix is left out as a fixed name is. (dorvan read its own log as
// an instance.)
TEST(ProgramSinkFiles, TwoSinksWhoseNamesMeetAreFoundInEitherOrder) {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::string const year = std::to_string(local.tm_year + 1900);
    struct Pair {
        char const* what;
        std::string first;
        std::string second;
    };
    std::vector<Pair> const pairs{
        {"a year and that year", "FileName=\"a_%Y.log\"\n", "FileName=\"a_" + year + ".log\"\n"},
        {"two counters", "FileName=\"x_%N.log\"\n", "FileName=\"x_%1N.log\"\n"},
        {"rotated names and one of them", "FileName=\"t.log\"\nTargetFileName=\"t_%N.log\"\nRotationSize=1000\n",
         "FileName=\"t_0.log\"\n"},
    };
    for (Pair const& pair : pairs) {
        for (bool const swapped : {false, true}) {
            std::string const name = std::string(pair.what) + (swapped ? ", swapped" : "");
            SiteCopy const directory(fs::path(), "sinkFiles-");
            prepare(directory.root());
            SiteCopy::write("log.ini", TRACE + sink("A", swapped ? pair.second : pair.first) +
                                           sink("B", swapped ? pair.first : pair.second));
            programTest::Run const run = programTest::runIn(
                directory.root(), programTest::CaseCommands().dorvan + "-i in -o results", directory.root());
            EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
            EXPECT_EQ(countOccurrences(run.err, "Error reading log.ini: sink [Sinks.B] left out: "), 1u)
                << name << ": " << run.err;
            EXPECT_EQ(countOccurrences(run.err, "left out"), 1u) << name << ": " << run.err;
            // Told alike in either order: the name B makes and the sink that makes it too.
            EXPECT_EQ(countOccurrences(run.err, "' makes a name that sink [Sinks.A] makes too ('"), 1u)
                << name << ": " << run.err;
            std::size_t nmbStarts = 0;
            for (std::string const& file : programTest::regularFiles(directory.root())) {
                nmbStarts += countOccurrences(SiteCopy::read(file), "LOG|Start dorvan\n");
            }
            EXPECT_EQ(nmbStarts, 1u) << name;
        }
    }

    SiteCopy const directory(fs::path(), "sinkFiles-");
    prepare(directory.root());
    SiteCopy::write("log.ini", TRACE + sink("P", "FileName=\"in/ax%N.fjs\"\n"));
    programTest::Run const run = programTest::runIn(
        directory.root(), programTest::CaseCommands().dorvan + "-i in/a -o results", directory.root());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Error reading log.ini: sink [Sinks.P] left out: FileName 'in/ax%N.fjs' lies in a folder "
                           "the run reads (--in 'in/a')"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists("in/ax0.fjs"));
}

// A counter sink whose files take turns with the results dorvan stores in
// one folder, or that meets a user's file there: whichever takes a name
// first keeps it, so no file is both (dorvan stores its request under a free
// name, the sink goes on to the next counter), and the user's file stays
// byte-identical; with a Target folder in the same place too, whose collector
// deletes only its own files. (The sink rotated onto o/q7.request.xml after
// dorvan had stored it there, leaving 35 bytes of log; a user's od/r_3.log
// became log records.) The sink takes the first 40 records, one a file.
TEST(ProgramSinkFiles, ACounterSinkNeverWritesOverAFileItDidNotMake) {
    struct Case {
        char const* what;
        char const* input;     // dorvan's only instance, ta01, in the folder qin
        char const* folder;    // of the sink's files
        char const* fileName;  // in that folder
        char const* userFile;  // there, made before the run; none when empty
        char const* request;   // the name of dorvan's request in o; none: whichever name it got
    };
    std::vector<Case> const cases{
        {"a result dorvan stores", "q7.txt", "o", "q%N.request.xml", "", nullptr},
        {"a result dorvan stores after the sink took its name", "q0.txt", "o", "q%N.request.xml", "",
         "q0-2.request.xml"},
        {"a user's file", "q7.txt", "od", "r_%N.log", "r_3.log", "q7.request.xml"},
    };
    for (Case const& c : cases) {
        for (bool const withTarget : {false, true}) {
            std::string const name = std::string(c.what) + (withTarget ? ", Target" : "");
            SiteCopy const directory(fs::path(), "sinkFiles-");
            fs::create_directories("qin");
            fs::create_directories("o");
            fs::create_directories("od");
            fs::copy_file(TA01_FILE, fs::path("qin") / c.input);
            fs::path const userFile = fs::path(c.folder) / c.userFile;
            if (*c.userFile != '\0') {
                SiteCopy::write(userFile, "a user's file\n");
            }
            SiteCopy::write("log.ini",
                            TRACE + sink("F", "FileName=\"" + (fs::path(c.folder) / c.fileName).string() +
                                                  "\"\nRotationSize=1\nFilter=\"%LineID% <= 40\"\n" +
                                                  (withTarget ? "Target=\"" + std::string(c.folder) + "\"\nMaxFiles=3\n"
                                                              : std::string())));

            programTest::Run const run = programTest::runIn(
                directory.root(),
                std::string(DORVAN) + " --maxTime " + testSupport::scheduleTime(1000) + " -i qin -o o -s",
                directory.root());
            EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
            EXPECT_EQ(run.err, "") << name;
            // Each file a log of the sink or a whole document of dorvan's.
            std::size_t nmbRequests = 0;
            std::size_t nmbLogs = 0;
            for (char const* const folder : {"o", "od"}) {
                for (std::string const& file : programTest::regularFiles(folder)) {
                    std::string const text = SiteCopy::read(file);
                    if (fs::path(file) == userFile) {
                        EXPECT_EQ(text, "a user's file\n") << name;
                        continue;
                    }
                    bool const isLog = text.rfind("LOG|", 0) == 0;
                    nmbLogs += isLog ? 1 : 0;
                    EXPECT_EQ(isLog, text.find("<?xml") == std::string::npos) << name << ": " << file;
                    EXPECT_EQ(isLog, text.find("</boost_serialization>") == std::string::npos) << name << ": " << file;
                    if (file.find(".request.xml") != std::string::npos && !isLog) {
                        ++nmbRequests;
                        if (c.request != nullptr) {
                            EXPECT_EQ(fs::path(file).filename(), fs::path(c.request)) << name;
                        }
                    }
                }
            }
            EXPECT_EQ(nmbRequests, 1u) << name;
            EXPECT_EQ(nmbLogs, withTarget ? 3u : 40u) << name;
            if (*c.userFile != '\0') {
                EXPECT_TRUE(fs::exists(userFile)) << name;
            }
        }
    }
}

// "%%" is one percent sign: a name with no other placeholder is one file,
// never a new name each second, and two sinks "f_%%N.log" and "f_%N.log"
// write files of their own. (Hard links of dorvan's instance named for the
// coming seconds, "pT<time>.log" and "pT%H:<minutes>:<seconds>.log", became
// log records.)
TEST(ProgramSinkFiles, APercentSignTwiceMakesOneFixedName) {
    struct Case {
        std::string keys;  // of the sinks
        std::vector<std::string> files;  // the files they make
    };
    std::vector<Case> const cases{
        {sink("F", "FileName=\"pT%%T.log\"\nRotationSize=200\n"), {"pT%T.log"}},
        {sink("F", "FileName=\"a%%f.log\"\n") + sink("G", "FileName=\"a%%s.log\"\n") +
             sink("H", "FileName=\"a%%F.log\"\n"),
         {"a%f.log", "a%s.log", "a%F.log"}},
        {sink("F", "FileName=\"f_%%N.log\"\n") + sink("G", "FileName=\"f_%N.log\"\n"), {"f_%N.log", "f_0.log"}},
    };
    for (Case const& c : cases) {
        SiteCopy const directory(fs::path(), "sinkFiles-");
        prepare(directory.root());
        std::time_t const now = std::time(nullptr);
        for (std::time_t second = now; second < now + 10; ++second) {
            std::tm local{};
            ::localtime_r(&second, &local);
            char time[16];
            std::strftime(time, sizeof time, "%H:%M:%S", &local);
            fs::create_hard_link("in/a.request.xml", std::string("pT") + time + ".log");
            fs::create_hard_link("in/a.request.xml", std::string("pT%H") + (time + 2) + ".log");
        }
        SiteCopy::write("log.ini", TRACE + c.keys);
        std::map<std::string, std::string> expected = snapshot(directory.root());

        programTest::Run const run = programTest::runIn(
            directory.root(), programTest::CaseCommands().dorvan + "-i in -o results", directory.root());
        EXPECT_EQ(run.exitCode, 0) << c.files.front() << ": " << run.err;
        EXPECT_EQ(run.err.find("left out"), std::string::npos) << c.files.front() << ": " << run.err;
        std::map<std::string, std::string> made = snapshot(directory.root());
        for (std::string const& file : c.files) {
            EXPECT_EQ(made[file].rfind("LOG|", 0), 0u) << file;
            expected[file] = made[file];
        }
        for (auto const& [entry, text] : made) {
            if (entry.rfind("results", 0) == 0) {
                expected[entry] = text;
            }
        }
        EXPECT_EQ(made, expected) << c.files.front();
    }
}

// A run that its files' check refuses makes no file of a sink, nor its
// Target folder: the refusal is said on standard error, and the records are
// dropped. (zq_bench made run.log, where nothing is to be written.)
TEST(ProgramSinkFiles, ARefusedRunMakesNoSinkFile) {
    programTest::CaseCommands const c;
    std::vector<std::pair<char const*, std::string>> const refusals{
        {"zq_bench", c.zq + "--in fab --out fab/settings.ini"},
        {"gantt_png", c.gantt + "req.xml resp.xml req.xml"},
        {"dorvan", c.dorvan + "-i in -o results -p results"},
    };
    for (auto const& [program, command] : refusals) {
        for (bool const withTarget : {false, true}) {
            std::string const name = std::string(program) + (withTarget ? ", Target" : "");
            SiteCopy const directory(fs::path(), "sinkFiles-");
            prepare(directory.root());
            SiteCopy::write("log.ini", TRACE + sink("F", std::string("FileName=\"run.log\"\n") +
                                                               (withTarget ? "Target=\"logs\"\n" : "")) +
                                           sink("C", "FileName=\"c_%N.log\"\nAsynchronous=true\n"));
            std::map<std::string, std::string> const before = snapshot(directory.root());

            programTest::Run const run = programTest::runIn(directory.root(), command, directory.root());
            EXPECT_EQ(run.exitCode, 1) << name << ": " << run.err;
            EXPECT_EQ(countOccurrences(run.err, ": a run never writes over a file it reads, nor two outputs into one "
                                                "file.\n"),
                      1u)
                << name << ": " << run.err;
            EXPECT_EQ(snapshot(directory.root()), before) << name;
        }
    }
}

// A sink whose first file cannot be made when the run's files are checked
// (a name longer than the system takes, a folder the program may not write
// in) is left out then, with one report naming the reason; the program runs
// as without it. (The sink was kept and dropped every record, exit 0.)
TEST(ProgramSinkFiles, ASinkWhoseFirstFileCannotBeMadeIsLeftOut) {
    struct Case {
        char const* what;
        std::string fileName;
        std::string file;    // as the report names it, below the working directory
        std::string reason;
        char const* failure;  // of the file calls while the program runs; none when empty
    };
    std::string const longName(260, 'x');
    std::vector<Case> const cases{
        {"a name of 260 characters", longName, longName, "File name too long", ""},
        {"a pattern making a name of 256 characters", longName.substr(0, 250) + "_%N.log",
         longName.substr(0, 250) + "_0.log", "File name too long", ""},
        // The sink opens its files through their folder's descriptor: the
        // folder is refused as the system refuses its files to a user.
        {"a folder without write rights", "nowrite/run.log", "nowrite/run.log", "Permission denied",
         "open:/nowrite:EACCES"},
    };
    for (Case const& k : cases) {
        SiteCopy const directory(fs::path(), "sinkFiles-");
        prepare(directory.root());
        fs::create_directory("nowrite");
        SiteCopy::write("log.ini", TRACE + sink("Kept", "FileName=\"kept.log\"\n") +
                                       sink("F", "FileName=\"" + k.fileName + "\"\n"));
        std::optional<testSupport::FileCallShim> shim;
        std::optional<testSupport::FileFailures> failures;
        if (*k.failure != '\0') {
            shim.emplace();
            failures.emplace(k.failure);
        }
        programTest::Run const run =
            programTest::runIn(directory.root(), programTest::CaseCommands().zq + "--in fab --out r.xml",
                               directory.root());
        EXPECT_EQ(run.exitCode, 0) << k.what << ": " << run.err;
        EXPECT_EQ(run.err, "Error reading log.ini: sink [Sinks.F] left out: Cannot save '" +
                               (fs::canonical(directory.root()) / k.file).string() + "': " + k.reason + "\n")
            << k.what;
        EXPECT_NE(SiteCopy::read("kept.log").find("LOG|"), std::string::npos) << k.what;
        EXPECT_TRUE(fs::is_empty("nowrite")) << k.what;
        EXPECT_TRUE(fs::is_regular_file("r.xml")) << k.what;
    }
}

// Without log settings, a program may write into the folder that would hold
// them. (Such an output folder was refused as holding the settings.)
TEST(ProgramSinkFiles, AnOutputFolderHoldsNoLogSettingsThatAreNotThere) {
    SiteCopy const fixture(fs::path(), "sinkFiles-");
    prepare(fixture.root());
    std::string const in = (fixture.root() / "in").string();
    for (std::string const& command :
         {programTest::CaseCommands().dorvan + "-i '" + in + "' -o .",
          programTest::CaseCommands().zq + "--generate . --lots 5",
          programTest::CaseCommands().veltrin + "--generate . --lots 5"}) {
        SiteCopy const directory(fs::path(), "sinkFiles-empty-");
        programTest::Run const run = programTest::runIn(directory.root(), command, fixture.root());
        EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
        EXPECT_EQ(run.err.find("log settings"), std::string::npos) << command << ": " << run.err;
        EXPECT_FALSE(fs::exists(directory.root() / "log.ini")) << command;
    }
}

}  // namespace
