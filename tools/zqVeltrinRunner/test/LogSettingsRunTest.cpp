#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"

namespace {

namespace fs = boost::filesystem;

// A FIFO or a malformed "log.ini" in the working directory: the runner reports
// it, ends promptly and logs as it does without the file.
TEST(ZqVeltrinRunnerLogSettings, AnUnusableLogIniIsReportedAndTheProgramRunsWithoutIt) {
    struct Case {
        char const* name;
        bool fifo;
        std::string reason;
    };
    std::vector<Case> const cases{{"FIFO", true, "not a regular file but a FIFO"},
                                  {"malformed", false, "Section header is invalid"}};
    for (Case const& c : cases) {
        testSupport::TemporaryDirectory const directory("runner-log-");
        fs::path const settings = directory.path() / "log.ini";
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        } else {
            directory.write("log.ini", "[Core\nFilter=\"%Severity% >= trace\"\n");
        }
        std::string const command = "cd '" + directory.path().string() + "' && timeout -s KILL 10 '" +
                                    ZQVELTRINRUNNER_EXECUTABLE + "' --license </dev/null >out 2>err";
        int const status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": status " << status;
        std::string const out = testSupport::SiteCopy::read(directory.path() / "out");
        std::string const err = testSupport::SiteCopy::read(directory.path() / "err");
        EXPECT_EQ(err.rfind("Error reading log.ini: ", 0), 0u) << c.name << ": " << err;
        EXPECT_NE(err.substr(0, err.find('\n')).find(c.reason), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << c.name << ": " << err;
        EXPECT_FALSE(out.empty()) << c.name;
        EXPECT_EQ(out.find("] ["), std::string::npos) << c.name << ": " << out;
    }
}

// Log files that cannot be written: a FIFO and a directory are left out with
// a report before the run; during the run a directory under the next name of
// a counter is passed, and a rotated file whose new name is a directory stays
// under its name, reported once. The run ends on its own and saves both
// files; the other sink gets the records.
TEST(ZqVeltrinRunnerLogSettings, UnusableLogFilesNeitherBlockNorFailTheRun) {
    testSupport::SiteCopy const site(SITE_DIR, "runner-log-");
    ASSERT_EQ(::mkfifo("fifo.log", 0600), 0);
    fs::create_directory("directory.log");
    fs::create_directory("run_1.log");
    fs::create_directory("done_0.log");
    testSupport::SiteCopy::write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n"
                                            "[Sinks.Fifo]\nDestination=TextFile\nFileName=\"fifo.log\"\n"
                                            "[Sinks.Directory]\nDestination=TextFile\nFileName=\"directory.log\"\n"
                                            "[Sinks.Kept]\nDestination=TextFile\nFileName=\"kept.log\"\n"
                                            "AutoFlush=true\n"
                                            "[Sinks.Rotated]\nDestination=TextFile\nFileName=\"run_%N.log\"\n"
                                            "RotationSize=1\n"
                                            "[Sinks.Renamed]\nDestination=TextFile\nFileName=\"active.log\"\n"
                                            "TargetFileName=\"done_%N.log\"\nRotationSize=1\n");
    zqVeltrinRunnerTest::SiteCopy::setSolvingDuration(zqVeltrinRunnerTest::UNREACHED_SOLVING_SECONDS);
    std::string const command = std::string("timeout -s KILL 20 '") + ZQVELTRINRUNNER_EXECUTABLE +
                                "' -i site.cfg </dev/null >out 2>err";
    int const status = std::system(command.c_str());
    std::string const err = testSupport::SiteCopy::read("err");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << err;
    EXPECT_EQ(err.rfind("Error reading log.ini: sink [Sinks.Fifo] left out: Cannot save 'fifo.log': not a regular "
                        "file but a FIFO\n"
                        "Error reading log.ini: sink [Sinks.Directory] left out: Cannot save 'directory.log': Is a "
                        "directory\n"
                        "Cannot write a log record: Cannot save '" +
                            (fs::current_path() / "done_0.log").string() +
                            "': Is a directory (records that cannot be written are dropped)\n",
                        0),
              0u)
        << err;
    EXPECT_TRUE(fs::is_directory("run_1.log"));
    EXPECT_TRUE(fs::is_regular_file("run_2.log"));
    EXPECT_TRUE(fs::is_regular_file("output/Solution.xml"));
    EXPECT_TRUE(fs::is_regular_file("output/CalvoraRequest.request.xml"));
    EXPECT_NE(testSupport::SiteCopy::read("kept.log").find("Imported \"site.cfg\""), std::string::npos);
}

// Settings that would replace or delete a file that is not the sink's own
// log: the sink is left out with a report naming the key, the file stays,
// and the run ends with its result. With the only sink left out, standard
// error shows warnings and above as without log.ini, not every trace record.
// A collector in the output folder is kept: it deletes none of the files a
// first run left there, only its own beyond MaxFiles.
TEST(ZqVeltrinRunnerLogSettings, NoLogSettingReplacesOrDeletesAFileThatIsNotItsOwnLog) {
    struct Case {
        char const* name;
        std::string sink;    // the keys of [Sinks.Tried]
        std::string reason;  // the start of the reason of the report; kept when empty
    };
    std::vector<Case> const cases{
        {"Target in the output folder, ScanForFiles=All",
         "FileName=\"run_%N.log\"\nRotationSize=1000\nTarget=\"output\"\nMaxFiles=2\nScanForFiles=All\n", ""},
        {"TargetFileName log.ini", "FileName=\"run.log\"\nTargetFileName=\"log.ini\"\nRotationSize=1000\n",
         "TargetFileName 'log.ini' is the logging settings file"},
        {"unknown placeholder", "FileName=\"run_%Q.log\"\n", "FileName 'run_%Q.log': unknown placeholder %Q"},
    };
    for (Case const& c : cases) {
        testSupport::SiteCopy const site(SITE_DIR, "runner-log-");
        zqVeltrinRunnerTest::SiteCopy::setSolvingDuration(zqVeltrinRunnerTest::UNREACHED_SOLVING_SECONDS);
        std::string const command = std::string("timeout -s KILL 20 '") + ZQVELTRINRUNNER_EXECUTABLE +
                                    "' -i site.cfg </dev/null >out 2>err";
        // A first run without log.ini leaves its files in the output folder.
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": status " << status;
        fs::copy_file("output/Solution.xml", "output/Solution.first.xml");
        std::string const settings = "[Core]\nFilter=\"%Severity% >= trace\"\n[Sinks.Tried]\nDestination=TextFile\n" +
                                     c.sink;
        testSupport::SiteCopy::write("log.ini", settings);
        status = std::system(command.c_str());
        std::string const err = testSupport::SiteCopy::read("err");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": status " << status << ": " << err;
        if (c.reason.empty()) {
            EXPECT_EQ(err.find("left out"), std::string::npos) << c.name << ": " << err;
            // the oldest of its own files deleted beyond two
            std::size_t nmbLogs = 0;
            for (fs::directory_iterator entry("output"), end; entry != end; ++entry) {
                nmbLogs += entry->path().filename().string().rfind("run_", 0) == 0 ? 1 : 0;
            }
            EXPECT_EQ(nmbLogs, 2u) << c.name;
        } else {
            std::string const report = "Error reading log.ini: sink [Sinks.Tried] left out: " + c.reason;
            EXPECT_EQ(err.rfind(report, 0), 0u) << c.name << ": " << err;
        }
        EXPECT_EQ(err.find("] [trace]"), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(err.find("] [info]"), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(testSupport::SiteCopy::read("log.ini"), settings) << c.name;
        EXPECT_TRUE(fs::is_regular_file("output/Solution.xml")) << c.name;
        EXPECT_TRUE(fs::is_regular_file("output/CalvoraRequest.request.xml")) << c.name;
        EXPECT_TRUE(fs::is_regular_file("output/Solution.first.xml")) << c.name;
    }
}

}  // namespace
