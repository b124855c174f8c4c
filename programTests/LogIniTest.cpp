// Every program reads "log.ini" from its working directory first: a file
// there that it cannot use is reported and the program runs as it does
// without the file.
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "WorkingPrograms.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/FileFailures.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/countOccurrences.h"

namespace {

namespace fs = boost::filesystem;

struct Program {
    char const* name;
    std::string command;  // run in a directory of its own
};

std::vector<Program> programs() {
    std::string const data = std::string(GANTT_PNG_DATA_DIR) + "/twoJobs.";
    return {
        {"dorvan", std::string(DORVAN) + " --version"},
        {"zqVeltrinRunner", std::string(ZQVELTRINRUNNER) + " --license"},
        {"zq_bench", std::string(ZQ_BENCH) + " --help"},
        {"veltrin_bench", std::string(VELTRIN_BENCH) + " --help"},
        {"runner_bench", std::string(RUNNER_BENCH) + " --help"},
        {"engine_bench", std::string(ENGINE_BENCH) + " --help"},
        {"move_rate_bench", std::string(MOVE_RATE_BENCH) + " --help"},
        {"gantt_png", std::string(GANTT_PNG) + " '" + data + "request.xml' '" + data + "response.xml' picture.png"},
        {"chart_png", std::string(CHART_PNG) + " picture.png --width 200 --height 100"},
    };
}

// A Filter nested 60,000 parentheses deep overflowed the stack of the
// settings parser; a link loop named log.ini was ignored without a word. A
// log.ini that is there but is no readable regular file is reported alike.
TEST(ProgramLogSettings, AnUnusableLogIniIsReportedAndTheProgramRunsAsWithoutIt) {
    struct Case {
        char const* name;
        std::function<void(fs::path const&)> make;
        std::string reason;
        std::string failure = "";  // testSupport::FileFailures while the program runs
    };
    std::string const settings = "[Core]\nFilter=\"%Severity% >= trace\"\n";
    std::vector<Case> const cases{
        {"filter nested 60,000 deep",
         [](fs::path const& a_file) {
             testSupport::SiteCopy::write(a_file, "[Core]\nFilter=\"" + std::string(60000, '(') +
                                                      "%Severity% >= trace" + std::string(60000, ')') + "\"\n");
         },
         "line 2, column 41: brackets nested deeper than 32 levels"},
        {"link loop", [](fs::path const& a_file) { fs::create_symlink(a_file.filename(), a_file); },
         "Too many levels of symbolic links"},
        {"link to nothing", [](fs::path const& a_file) { fs::create_symlink("nowhere.ini", a_file); },
         "No such file or directory"},
        {"FIFO", [](fs::path const& a_file) { ASSERT_EQ(::mkfifo(a_file.c_str(), 0600), 0); },
         "not a regular file but a FIFO"},
        {"directory", [](fs::path const& a_file) { fs::create_directory(a_file); },
         "not a regular file but a directory"},
        {"link to /dev/zero", [](fs::path const& a_file) { fs::create_symlink("/dev/zero", a_file); },
         "not a regular file but a device"},
        {"without read rights",
         [&settings](fs::path const& a_file) { testSupport::SiteCopy::write(a_file, settings); },
         "Permission denied", "open:log.ini:EACCES"},
    };
    for (Program const& program : programs()) {
        testSupport::TemporaryDirectory const plain("log-ini-");
        programTest::Run const expected = programTest::runIn(plain.path(), program.command, plain.path());
        ASSERT_EQ(expected.signal, 0) << program.name << ": " << expected.err;
        for (Case const& c : cases) {
            std::string const name = std::string(program.name) + ", " + c.name;
            testSupport::TemporaryDirectory const directory("log-ini-");
            c.make(directory.path() / "log.ini");
            std::optional<testSupport::FileCallShim> shim;
            std::optional<testSupport::FileFailures> failures;
            if (!c.failure.empty()) {
                shim.emplace();
                failures.emplace(c.failure);
            }
            programTest::Run const run = programTest::runIn(directory.path(), program.command, directory.path());
            EXPECT_EQ(run.signal, 0) << name << ": " << run.err;
            EXPECT_EQ(run.exitCode, expected.exitCode) << name << ": " << run.err;
            EXPECT_EQ(run.out, expected.out) << name;
            std::string const line = "Error reading log.ini: " + c.reason + "\n";
            EXPECT_EQ(run.err, line + expected.err) << name;
        }
    }
}

// Sinks whose files are a FIFO and a directory are left out with a report:
// the program runs as with the rest of the file, the FIFO never waited for.
TEST(ProgramLogSettings, UnusableLogFilesAreLeftOutAndTheProgramRunsAsWithoutThem) {
    std::string const kept = "[Core]\nFilter=\"%Severity% >= trace\"\n"
                             "[Sinks.Kept]\nDestination=TextFile\nFileName=\"kept.log\"\n";
    std::string const unusable = "[Sinks.Fifo]\nDestination=TextFile\nFileName=\"fifo.log\"\n"
                                 "[Sinks.Directory]\nDestination=TextFile\nFileName=\"directory.log\"\n";
    std::string const report =
        "Error reading log.ini: sink [Sinks.Fifo] left out: Cannot save 'fifo.log': not a regular file but a FIFO\n"
        "Error reading log.ini: sink [Sinks.Directory] left out: Cannot save 'directory.log': Is a directory\n";
    for (Program const& program : programs()) {
        testSupport::TemporaryDirectory const plain("log-ini-");
        plain.write("log.ini", kept);
        programTest::Run const expected = programTest::runIn(plain.path(), program.command, plain.path());
        ASSERT_EQ(expected.signal, 0) << program.name << ": " << expected.err;
        testSupport::TemporaryDirectory const directory("log-ini-");
        directory.write("log.ini", kept + unusable);
        ASSERT_EQ(::mkfifo((directory.path() / "fifo.log").c_str(), 0600), 0);
        fs::create_directory(directory.path() / "directory.log");
        programTest::Run const run = programTest::runIn(directory.path(), program.command, directory.path());
        EXPECT_EQ(run.signal, 0) << program.name << ": " << run.err;
        EXPECT_EQ(run.exitCode, expected.exitCode) << program.name << ": " << run.err;
        EXPECT_EQ(run.out, expected.out) << program.name;
        EXPECT_EQ(run.err, report + expected.err) << program.name;
    }
}

// The local date as "%Y-%m-%d", a_days after today.
std::string localDate(int a_days) {
    std::time_t const time = std::time(nullptr) + a_days * 86400;
    std::tm local {};
    ::localtime_r(&time, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// A log file name that only the program makes, from a pattern, and that is a
// FIFO (the counter's first name, the date's, the next file of a rotation)
// is never waited for and stays as it is, and the program ends with its
// result: a counter passes the FIFO as a name that is taken, and the records
// go to the next name; a name without a counter that is a FIFO when the sink
// makes its first file leaves the sink out with one report. (Before, the
// programs waited in the FIFO's open for good; then the records for it were
// dropped.)
TEST(ProgramLogSettings, ALogFileNameThatIsAFifoIsNeverWaitedForAndTheProgramEndsWithItsResult) {
    struct Case {
        char const* name;
        std::string keys;                // of the sink
        std::vector<std::string> fifos;  // made first
        char const* next;                // the name the records take instead; none when the sink is left out
        bool nextAtTheCheck;             // the sink makes it as its first file, also without records
    };
    std::vector<Case> const cases{
        {"counter", "FileName=\"p_%N.log\"\n", {"p_0.log"}, "p_1.log", true},
        // Tomorrow's too, in case the run passes midnight.
        {"date", "FileName=\"d_%Y-%m-%d.log\"\n", {"d_" + localDate(0) + ".log", "d_" + localDate(1) + ".log"},
         nullptr, false},
        {"rotation", "FileName=\"r_%N.log\"\nRotationSize=1\n", {"r_1.log"}, "r_2.log", false},
    };
    for (programTest::WorkingProgram const& program : programTest::workingPrograms()) {
        for (Case const& c : cases) {
            std::string const name = std::string(program.name) + ", " + c.name;
            testSupport::SiteCopy const site(VELTRIN_SITE_DIR, "log-fifo-");
            testSupport::TemporaryDirectory const output("log-fifo-output-");
            std::string const command = program.command();
            // The first three records of the process, whatever their number.
            testSupport::SiteCopy::write(site.root() / "log.ini",
                                         "[Core]\nFilter=\"%Severity% >= trace\"\n[Sinks.Tried]\n"
                                         "Destination=TextFile\nFilter=\"%LineID% <= 3\"\n" +
                                             c.keys);
            for (std::string const& fifo : c.fifos) {
                ASSERT_EQ(::mkfifo((site.root() / fifo).c_str(), 0600), 0) << name;
            }
            programTest::Run const run = programTest::Process(site.root(), command, output.path()).wait(30.0);
            EXPECT_EQ(run.signal, 0) << name << ": " << run.err;
            EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
            std::string const result = program.result;
            if (!result.empty() && result.back() == '/') {
                EXPECT_EQ(programTest::regularFiles(site.root() / result).size(), 1u) << name;
            } else if (!result.empty()) {
                EXPECT_TRUE(fs::is_regular_file(site.root() / result)) << name;
            }
            for (std::string const& fifo : c.fifos) {
                EXPECT_EQ(fs::symlink_status(site.root() / fifo).type(), fs::fifo_file) << name << ": " << fifo;
            }
            EXPECT_EQ(run.err.find("Cannot write a log record: "), std::string::npos) << name << ": " << run.err;
            std::string const leftOut = "Error reading log.ini: sink [Sinks.Tried] left out: Cannot save '" +
                                        (fs::canonical(site.root()) / c.fifos.front()).string() +
                                        "': not a regular file but a FIFO\n";
            if (c.next == nullptr) {
                EXPECT_EQ(testSupport::countOccurrences(run.err, leftOut), 1u) << name << ": " << run.err;
            } else {
                EXPECT_EQ(run.err.find("left out"), std::string::npos) << name << ": " << run.err;
                EXPECT_EQ(fs::is_regular_file(site.root() / c.next), c.nextAtTheCheck || program.makesRecords) << name;
            }
        }
    }
}

}  // namespace
