// Every program that reads files, given a file or folder that cannot be
// opened, read or listed (or a folder it cannot create): it ends with exit
// code 1 and names the path with the system's reason, in one line (dorvan:
// in its list of failed inputs), never takes it as empty or as a file no
// reader takes, and writes no result. The calls fail through the file-call
// shim, since root, who runs the tests, reads every file; where the machine
// allows it, the cases of missing rights run once more as another user, on
// files and folders of mode 000. A data file of a site or fab that is there
// but is no regular file (a link to nothing, a FIFO, a link to a device, a
// folder) is refused alike; only one that is absent is not given.
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/FileFailures.h"
#include "testSupport/instrumentedBuild.h"
#include "testSupport/SiteCopy.h"

namespace {

namespace fs = boost::filesystem;
using testSupport::SiteCopy;

// What cannot be done with a path of the case directory.
enum class Failing {
    OpenFile,    // EACCES on open; as another user: mode 000
    ReadFile,    // EIO on every read
    ListFolder,  // EACCES on opendir; as another user: mode 000
    MakeFolder   // EACCES on mkdir; as another user: its parent read-only
};

struct Case {
    char const* name;
    std::string command;  // run in the case directory (programTest::prepare)
    char const* path;     // relative to it
    Failing failing;
    std::string refusal;   // a part of the line that tells it (a regular expression)
    char const* notWritten;  // a result that must not appear, or empty
    std::function<void()> make = [] {};
};

void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::vector<Case> cases() {
    std::string const zq = std::string(ZQ_BENCH);
    std::string const veltrin = std::string(VELTRIN_BENCH);
    std::string const runner = std::string(ZQVELTRINRUNNER) + " -i site.cfg";
    std::string const seconds = testSupport::scheduleTime(1);
    std::string const runnerBench = std::string(RUNNER_BENCH) + " --in site.cfg --seconds " + seconds;
    std::string const dorvan =
        std::string(DORVAN) + " --in in --out results --maxTime " + testSupport::scheduleTime(200);
    std::string const gantt = std::string(GANTT_PNG) + " req.xml resp.xml pic.png";
    std::string const engine = std::string(ENGINE_BENCH) + " --file in/ta01.txt";
    std::string const moveRate = std::string(MOVE_RATE_BENCH) + " --parameters params.xml --budget 10 in/ta01.txt";
    std::string const workbench =
        std::string(WORKBENCH_RUN_BENCH) + " --seconds " + seconds + " --instance in/ta01.txt";
    auto const cannotOpen = [](char const* a_path) {
        return "Cannot open \"" + std::string(a_path) + "\": Permission denied";
    };
    auto const cannotRead = [](char const* a_path) {
        return "Cannot read \"" + std::string(a_path) + "\": Input/output error";
    };
    auto const cannotList = [](char const* a_path) {
        return "Cannot list the directory \"" + std::string(a_path) + "\": Permission denied";
    };
    std::vector<Case> all = {
        {"RunnerTargets", runner, "input/targets.csv", Failing::OpenFile, cannotOpen("input/targets.csv"),
         "output/Solution.xml"},
        {"RunnerLots", runner, "input/lots.csv", Failing::OpenFile, cannotOpen("input/lots.csv"),
         "output/Solution.xml"},
        {"RunnerLotsRead", runner, "input/lots.csv", Failing::ReadFile, cannotRead("input/lots.csv"),
         "output/Solution.xml"},
        {"RunnerConfiguration", runner, "site.cfg", Failing::OpenFile, cannotOpen("site.cfg"), "output/Solution.xml"},
        {"RunnerInputFolder", runner, "input", Failing::ListFolder, cannotList("input"), "output/Solution.xml"},
        {"RunnerSubfolder", runner, "input/plan", Failing::ListFolder, cannotList("input/plan"),
         "output/Solution.xml"},
        {"RunnerBenchTargets", runnerBench, "input/targets.csv", Failing::OpenFile, cannotOpen("input/targets.csv"),
         "output/Solution.xml"},
        {"VeltrinBenchMasks", veltrin + " --in site.cfg --seconds 1 --save", "input/masks.csv", Failing::OpenFile,
         cannotOpen("input/masks.csv"), "output/Solution.xml"},
        {"VeltrinBenchGenerate", veltrin + " --generate locked/site --lots 5", "locked/site", Failing::MakeFolder,
         "Cannot create the directory \".*/locked/site\": Permission denied", "locked/site"},
        {"DorvanFileOfAFormatKnownByItsFirstLine", dorvan, "in/ta01.txt", Failing::OpenFile,
         "\"in/ta01.txt\": " + cannotOpen("in/ta01.txt"), ""},
        {"DorvanStoredRequest", dorvan, "in/a.request.xml", Failing::ReadFile,
         "\"in/a.request.xml\": " + cannotRead("in/a.request.xml"), ""},
        {"DorvanInputFolder", dorvan, "in", Failing::ListFolder, "\"in\": Cannot list the directory: Permission denied",
         ""},
        {"DorvanParameters", dorvan + " --parameters params.parameters.xml", "params.parameters.xml",
         Failing::OpenFile, cannotOpen("params.parameters.xml"), "",
         [] { fs::copy_file("params.xml", "params.parameters.xml"); }},
        {"ZqBenchLots", zq + " --in fab --seconds 1 --out response.xml", "fab/lots.xml", Failing::OpenFile,
         cannotOpen("fab/lots.xml"), "response.xml"},
        {"ZqBenchToolsRead", zq + " --in fab --seconds 1 --out response.xml", "fab/tools.xml", Failing::ReadFile,
         cannotRead("fab/tools.xml"), "response.xml"},
        {"ZqBenchFolder", zq + " --in fab --seconds 1 --out response.xml", "fab", Failing::ListFolder,
         cannotList("fab"), "response.xml"},
        {"ZqBenchGenerate", zq + " --generate locked/fab --lots 5", "locked/fab", Failing::MakeFolder,
         "Cannot create the directory \"locked/fab\": Permission denied", "locked/fab"},
        {"EngineBench", engine, "in/ta01.txt", Failing::OpenFile, cannotOpen("in/ta01.txt"), ""},
        {"EngineBenchRead", engine, "in/ta01.txt", Failing::ReadFile, cannotRead("in/ta01.txt"), ""},
        {"MoveRateBench", moveRate, "in/ta01.txt", Failing::OpenFile, cannotOpen("in/ta01.txt"), ""},
        {"MoveRateBenchParameters", moveRate, "params.xml", Failing::OpenFile,
         "Cannot load 'params.xml': Permission denied", ""},
        {"GanttPngRequest", gantt, "req.xml", Failing::OpenFile, "Cannot load 'req.xml': Permission denied",
         "pic.png"},
        {"GanttPngResponse", gantt, "resp.xml", Failing::ReadFile, "Cannot load 'resp.xml': Input/output error",
         "pic.png"},
        {"WorkbenchRunBench", workbench, "in/ta01.txt", Failing::OpenFile, cannotOpen("in/ta01.txt"), ""},
    };
#ifdef QUALITY_BENCH
    std::string const quality = std::string(QUALITY_BENCH) + " --seeds 1 --limit 10 --methods list ";
    all.push_back({"QualityBenchInstance", quality + "in/ta01.txt", "in/ta01.txt", Failing::OpenFile,
                   cannotOpen("in/ta01.txt"), ""});
    all.push_back({"QualityBenchFab", quality + "fab", "fab", Failing::ListFolder, cannotList("fab"), ""});
    all.push_back({"QualityBenchSite", quality + "site.cfg", "input/lots.csv", Failing::ReadFile,
                   cannotRead("input/lots.csv"), ""});
    all.push_back({"QualityBenchComparison", std::string(QUALITY_BENCH) + " --compare a.tsv a.tsv", "a.tsv",
                   Failing::ReadFile, cannotRead("a.tsv"), "",
                   [] { SiteCopy::write("a.tsv", "instance\tmethod\tseed\tlevel0\tmakespan\n"); }});
#endif
#ifdef SEARCH_TIME_BENCH
    all.push_back({"SearchTimeBenchBounds",
                   std::string(SEARCH_TIME_BENCH) +
                       " --parameters params.xml --threads 1 --seeds 1 --checkpoints 1 --bounds bounds.csv in/ta01.txt",
                   "bounds.csv", Failing::ReadFile, cannotRead("bounds.csv"), "",
                   [] { fs::copy_file(std::string(SCHEDULER_CLI_DATA_DIR) + "/bounds.csv", "bounds.csv"); }});
#endif
    return all;
}

// The case directory with ta01 in dorvan's input, beside its stored request.
void prepare(fs::path const& a_root, Case const& a_case) {
    programTest::prepare(a_root);
    fs::copy_file(TA01_FILE, a_root / "in" / "ta01.txt");
    fs::create_directory(a_root / "locked");
    a_case.make();
}

void expectRefused(Case const& a_case, programTest::Run const& a_run) {
    EXPECT_EQ(a_run.exitCode, 1) << a_run.err;
    EXPECT_TRUE(std::regex_search(a_run.err, std::regex(a_case.refusal))) << a_run.err;
    std::vector<std::string> const lines = programTest::linesBesideWarnings(a_run.err);
    if (std::string(a_case.name).compare(0, 6, "Dorvan") == 0) {
        // Its failures are listed, and nothing is called a file no reader takes.
        EXPECT_EQ(a_run.err.find("no reader takes"), std::string::npos) << a_run.err;
        EXPECT_EQ(lines.front(), "1 input file(s) or request(s) failed:") << a_run.err;
    } else {
        EXPECT_EQ(lines.size(), 1u) << a_run.err;
    }
    for (char const* const text : {"Exception thrown", "std::", "boost::", ".cpp", "it is empty"}) {
        EXPECT_EQ(a_run.err.find(text), std::string::npos) << a_run.err;
    }
    if (*a_case.notWritten != '\0') {
        EXPECT_FALSE(fs::exists(a_case.notWritten)) << a_case.notWritten;
    }
}

std::string inOffscreenQt(fs::path const& a_root, std::string const& a_command) {
    fs::path const runtime = a_root / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::owner_all);
    return "env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + runtime.string() + " " + a_command;
}

class UnreadableInputs : public ::testing::TestWithParam<Case> {};

TEST_P(UnreadableInputs, AreNamedWithTheSystemsReason) {
    Case const& c = GetParam();
    SiteCopy const directory(fs::path(), "unreadable-");
    prepare(directory.root(), c);
    // The programs name the paths as their command lines and sites give them.
    std::string const path = c.path;
    std::string const rule = c.failing == Failing::OpenFile     ? "open:" + path + ":EACCES"
                             : c.failing == Failing::ReadFile   ? "read:" + path + ":EIO"
                             : c.failing == Failing::ListFolder ? "opendir:" + path + ":EACCES"
                                                                : "mkdir:" + path + ":EACCES";
    programTest::Run run;
    {
        testSupport::FileCallShim const shim;
        testSupport::FileFailures const failures(rule);
        run = programTest::runIn(directory.root(), inOffscreenQt(directory.root(), c.command), directory.root());
    }
    expectRefused(c, run);
}

INSTANTIATE_TEST_SUITE_P(Programs, UnreadableInputs, ::testing::ValuesIn(cases()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

// The same with real rights: as the user nobody, where root may become it.
bool canRunAsAnotherUser() {
    static bool const can =
        ::geteuid() == 0 && std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") == 0;
    return can;
}

std::vector<Case> casesOfRights() {
    std::vector<Case> result;
    for (Case const& c : cases()) {
        if (c.failing != Failing::ReadFile) {
            result.push_back(c);
        }
    }
    return result;
}

class UnreadableInputsAsAnotherUser : public ::testing::TestWithParam<Case> {};

TEST_P(UnreadableInputsAsAnotherUser, AreNamedWithTheSystemsReason) {
    if (!canRunAsAnotherUser()) {
        GTEST_SKIP() << "cannot run a program as another user here";
    }
    Case const& c = GetParam();
    SiteCopy const directory(fs::path(), "unreadable-");
    prepare(directory.root(), c);
    std::string const root = programTest::quoted(directory.root());
    ASSERT_EQ(0, std::system(("chmod -R a+rwX " + root).c_str()));
    fs::path const path = directory.root() / c.path;
    if (c.failing == Failing::MakeFolder) {
        fs::permissions(path.parent_path(), fs::perms(0555));
    } else {
        fs::permissions(path, fs::no_perms);
    }
    fs::path const runtime = directory.root() / "runtime";
    fs::create_directory(runtime);
    ASSERT_EQ(0, ::chown(runtime.c_str(), 65534, 65534));
    fs::permissions(runtime, fs::owner_all);
    programTest::Run const run = programTest::runIn(
        directory.root(),
        "env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + runtime.string() +
            " setpriv --reuid=65534 --regid=65534 --clear-groups " + c.command,
        directory.root());
    // So that the directory can be removed.
    fs::permissions(path.parent_path(), fs::owner_all);
    if (c.failing != Failing::MakeFolder) {
        fs::permissions(path, fs::owner_all);
    }
    expectRefused(c, run);
}

INSTANTIATE_TEST_SUITE_P(Programs, UnreadableInputsAsAnotherUser, ::testing::ValuesIn(casesOfRights()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

// --- a data file that is there is read or refused

// What stands under the name of a data file of a site or fab.
enum class DataEntry { Absent, LinkToNothing, Fifo, LinkToDevice, Folder };

struct DataFileCase {
    std::string name;
    std::string command;
    char const* file;    // relative to the case directory
    DataEntry entry;
    char const* result;  // what the run writes when it goes on, or empty
};

void PrintTo(DataFileCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::vector<DataFileCase> dataFileCases() {
    std::string const seconds = testSupport::scheduleTime(1);
    struct Reader {
        char const* name;
        std::string command;
        char const* file;
        char const* result;
    };
    std::vector<Reader> readers = {
        {"ZqBench", std::string(ZQ_BENCH) + " --in fab --seconds " + seconds + " --out response.xml",
         "fab/changeovers.xml", "response.xml"},
        {"VeltrinBench", std::string(VELTRIN_BENCH) + " --in site.cfg --seconds " + seconds + " --save",
         "input/targets.csv", "output/Solution.xml"},
        {"RunnerBench", std::string(RUNNER_BENCH) + " --in site.cfg --seconds " + seconds, "input/changeovers.csv",
         "output/Solution.xml"},
        // The case directory's site.cfg schedules for one second (one more line).
        {"ZqVeltrinRunner", std::string(ZQVELTRINRUNNER) + " -i site.cfg", "input/toolstatus.csv",
         "output/Solution.xml"},
    };
#ifdef QUALITY_BENCH
    std::string const quality = std::string(QUALITY_BENCH) + " --seeds 1 --limit 10 --methods list ";
    readers.push_back({"QualityBenchFab", quality + "fab", "fab/transportTimes.xml", ""});
    readers.push_back({"QualityBenchSite", quality + "site.cfg", "input/transports.csv", ""});
#endif
    std::vector<DataFileCase> cases;
    for (Reader const& reader : readers) {
        for (auto const& [entry, name] : {std::make_pair(DataEntry::Absent, "Absent"),
                                          std::make_pair(DataEntry::LinkToNothing, "LinkToNothing"),
                                          std::make_pair(DataEntry::Fifo, "Fifo"),
                                          std::make_pair(DataEntry::LinkToDevice, "LinkToDevZero"),
                                          std::make_pair(DataEntry::Folder, "Folder")}) {
            cases.push_back({std::string(reader.name) + name, reader.command, reader.file, entry, reader.result});
        }
    }
    return cases;
}

// The line that refuses the entry.
std::string refusalOf(DataFileCase const& a_case) {
    std::string const file = "\"" + std::string(a_case.file) + "\": ";
    switch (a_case.entry) {
        case DataEntry::LinkToNothing: return "Cannot open " + file + "No such file or directory";
        case DataEntry::Fifo: return "Cannot read " + file + "not a regular file but a FIFO";
        case DataEntry::LinkToDevice: return "Cannot read " + file + "not a regular file but a device";
        case DataEntry::Folder: return "Cannot read " + file + "not a regular file but a directory";
        case DataEntry::Absent: break;
    }
    return std::string();
}

class DataFilesThatAreThere : public ::testing::TestWithParam<DataFileCase> {};

TEST_P(DataFilesThatAreThere, AreReadOrRefusedNeverSkipped) {
    DataFileCase const& c = GetParam();
    SiteCopy const directory(fs::path(), "data-file-");
    programTest::prepare(directory.root());
    SiteCopy::write("site.cfg", "SOLVING_DURATION_IN_SECONDS=" + testSupport::scheduleTime(1) + "\n", true);
    fs::path const file = directory.root() / c.file;
    fs::remove(file);
    switch (c.entry) {
        case DataEntry::Absent: break;
        case DataEntry::LinkToNothing: fs::create_symlink("/nonexistent-share/" + file.filename().string(), file); break;
        case DataEntry::Fifo: ASSERT_EQ(0, ::mkfifo(file.c_str(), 0600)); break;
        case DataEntry::LinkToDevice: fs::create_symlink("/dev/zero", file); break;
        case DataEntry::Folder: fs::create_directory(file); break;
    }
    programTest::Run const run = programTest::runIn(directory.root(), c.command, directory.root());
    if (c.entry == DataEntry::Absent) {
        // Data not given: the run goes on without them.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        if (*c.result != '\0') {
            EXPECT_TRUE(fs::exists(directory.root() / c.result)) << c.result;
        }
        return;
    }
    std::string const refusal = refusalOf(c);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(refusal), std::string::npos) << refusal << "\n" << run.err;
    std::vector<std::string> const lines = programTest::linesBesideWarnings(run.err);
    EXPECT_EQ(lines.size(), 1u) << run.err;
    for (std::string const& text : {std::string("Exception thrown"), std::string("std::"), std::string("boost::"),
                                    std::string(".cpp"), "Skipped \"" + std::string(c.file)}) {
        EXPECT_EQ(run.err.find(text), std::string::npos) << text << "\n" << run.err;
    }
    if (*c.result != '\0') {
        EXPECT_FALSE(fs::exists(directory.root() / c.result)) << c.result;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, DataFilesThatAreThere, ::testing::ValuesIn(dataFileCases()),
                         [](auto const& a_info) { return a_info.param.name; });

}  // namespace
