#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using namespace dorvanTest;

// A "log.ini" in the working directory that is no settings file the program
// can use: the program reports it, ends promptly and logs as it does without
// the file (warnings and above; its trace record at the start is not shown).
TEST(DorvanLogSettings, AnUnusableLogIniIsReportedAndTheProgramRunsWithoutIt) {
    std::string const traceCore = "[Core]\nDisableLogging=false\nFilter=\"%Severity% >= trace\"\n";
    struct Case {
        char const* name;
        std::function<void(fs::path const&)> make;
        std::string reason;
    };
    std::vector<Case> const cases{
        {"FIFO", [](fs::path const& a_file) { ASSERT_EQ(::mkfifo(a_file.c_str(), 0600), 0); },
         "not a regular file but a FIFO"},
        {"link to /dev/zero", [](fs::path const& a_file) { fs::create_symlink("/dev/zero", a_file); },
         "not a regular file but a device"},
        {"oversized",
         [&traceCore](fs::path const& a_file) { writeText(a_file, traceCore + std::string(2u << 20, '#') + "\n"); },
         "larger than 1048576 bytes"},
        {"malformed", [&traceCore](fs::path const& a_file) { writeText(a_file, "[Core\n" + traceCore); },
         "Section header is invalid"},
        {"failing filter",
         [](fs::path const& a_file) { writeText(a_file, "[Core]\nFilter=\"%Severity% >= Trace\"\n"); },
         "Unknown severity: Trace"},
    };
    for (Case const& c : cases) {
        TemporaryDirectory const directory;
        c.make(directory.path() / "log.ini");
        DorvanProcess process({"--version"}, directory.path());
        RunResult const result = process.wait(5.0);
        EXPECT_EQ(result.exitCode, 0) << c.name << " after " << result.seconds << " s: " << result.err;
        EXPECT_EQ(result.out, "1.15.0") << c.name;
        // A reason raised as an exception is logged before it is reported.
        std::size_t const begin = result.err.rfind("Error reading log.ini: ");
        ASSERT_NE(begin, std::string::npos) << c.name << ": " << result.err;
        EXPECT_TRUE(begin == 0 || result.err[begin - 1] == '\n') << c.name << ": " << result.err;
        std::string const line = result.err.substr(begin, result.err.find('\n', begin) - begin);
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.name << ": " << result.err;
        EXPECT_EQ(result.err.find("Start dorvan"), std::string::npos) << c.name << ": " << result.err;
    }
}

// Log files that cannot be written: a FIFO and a directory are left out with
// a report before the run; during the run a directory under the next name of
// a counter is passed, and a rotated file whose new name is a directory stays
// under its name, reported once. The run ends on its own and stores its
// result; the other sink gets the records.
TEST(DorvanLogSettings, UnusableLogFilesNeitherBlockNorFailTheRun) {
    TemporaryDirectory const directory;
    fs::path const in = directory.path() / "in";
    fs::path const out = directory.path() / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs", in / "a.fjs");
    ASSERT_EQ(::mkfifo((directory.path() / "fifo.log").c_str(), 0600), 0);
    fs::create_directory(directory.path() / "directory.log");
    fs::create_directory(directory.path() / "run_1.log");
    fs::create_directory(directory.path() / "done_0.log");
    writeText(directory.path() / "log.ini",
              "[Core]\nFilter=\"%Severity% >= info\"\n"
              "[Sinks.Fifo]\nDestination=TextFile\nFileName=\"fifo.log\"\n"
              "[Sinks.Directory]\nDestination=TextFile\nFileName=\"directory.log\"\n"
              "[Sinks.Kept]\nDestination=TextFile\nFileName=\"kept.log\"\nAutoFlush=true\n"
              "[Sinks.Rotated]\nDestination=TextFile\nFileName=\"run_%N.log\"\nRotationSize=1\n"
              "[Sinks.Renamed]\nDestination=TextFile\nFileName=\"active.log\"\nTargetFileName=\"done_%N.log\"\n"
              "RotationSize=1\n");
    DorvanProcess process({"--in", in.string(), "--out", out.string(), "--parameters",
                           std::string(EXAMPLES_DIR) + "/parameters/listScheduling.parameters.xml", "--maxTime",
                           "1000"},
                          directory.path());
    RunResult const result = process.wait(20.0);
    EXPECT_EQ(result.exitCode, 0) << result.seconds << " s: " << result.err;
    EXPECT_NE(result.err.find("Error reading log.ini: sink [Sinks.Fifo] left out: Cannot save 'fifo.log': not a "
                              "regular file but a FIFO\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Error reading log.ini: sink [Sinks.Directory] left out: Cannot save "
                              "'directory.log': Is a directory\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Cannot write a log record: Cannot save '" +
                              (fs::canonical(directory.path()) / "done_0.log").string() +
                              "': Is a directory (records that cannot be written are dropped)\n"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(fs::is_directory(directory.path() / "run_1.log"));
    EXPECT_TRUE(fs::is_regular_file(directory.path() / "run_2.log"));
    std::set<std::string> const results = listFiles(out);
    ASSERT_EQ(results.size(), 1u) << result.err;
    EXPECT_NE(results.begin()->find(".response.xml"), std::string::npos) << *results.begin();
    EXPECT_NE(readText(directory.path() / "kept.log").find("Evaluate "), std::string::npos);
}

}  // namespace
