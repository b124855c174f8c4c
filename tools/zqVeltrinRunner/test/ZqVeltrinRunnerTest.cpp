// Runs the built program in copies of the site fixture as a new user would:
// on pipes, on /dev/null and on a pseudo-terminal.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "base/OutputDirectoryLock.h"
#include "base/persistence.h"
#include "scheduler/model/Request.h"
#include "testSupport/ClockStepShim.h"
#include "testSupport/countOccurrences.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/instrumentedBuild.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/makeSocket.h"
#include "testSupport/TerminalProcess.h"
#include "veltrinGenerator/SiteGenerator.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinRunnerTest {
namespace {

std::string const menu = std::string(80, '-') +
                         "\nWait for computation to complete or press a key:\n  (s) Save and continue.\n"
                         "  (x) Save and exit.\n" +
                         std::string(80, '-') + "\n\n";

// Records of every channel go to run.log, nothing to the console.
void writeLogSettings() {
    SiteCopy::write("log.ini", "[Core]\nFilter=\"%Severity% >= info\"\n[Sinks.File]\nDestination=TextFile\n"
                               "FileName=\"run.log\"\nAutoFlush=true\n");
}

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    double seconds = 0.0;
};

std::string quoted(std::string const& a_text) { return "'" + a_text + "'"; }

// Runs the program in the working directory with the arguments after the
// shell text a_input (such as "</dev/null" or "printf x |").
RunResult run(std::string const& a_arguments, std::string const& a_inputPrefix = "",
              std::string const& a_inputSuffix = "</dev/null") {
    fs::path const out = fs::absolute(fs::unique_path("../runner-out-%%%%-%%%%"));
    fs::path const err = fs::absolute(fs::unique_path("../runner-err-%%%%-%%%%"));
    std::string const command = a_inputPrefix + quoted(ZQVELTRINRUNNER_EXECUTABLE) + " " + a_arguments + " " +
                                a_inputSuffix + " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    auto const start = std::chrono::steady_clock::now();
    int const status = std::system(command.c_str());
    RunResult result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = SiteCopy::read(out);
    result.err = SiteCopy::read(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

std::vector<std::string> outputEntries() {
    std::vector<std::string> entries;
    for (fs::directory_iterator entry("output"), end; entry != end; ++entry) {
        entries.push_back(entry->path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool endsWith(std::string const& a_text, std::string const& a_end) {
    return a_text.size() >= a_end.size() && a_text.compare(a_text.size() - a_end.size(), a_end.size(), a_end) == 0;
}

std::vector<std::string> const bothFiles = {"CalvoraRequest.request.xml", "Solution.xml"};

TEST(ZqVeltrinRunner, CommandLineMistakesShowTheUsage) {
    SiteCopy const site;
    writeLogSettings();
    RunResult const none = run("");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err.rfind("zqVeltrinRunner\nVersion: 1.15.0\n\nAllowed options", 0), 0u) << none.err;
    EXPECT_NE(none.err.find("the option '--in' is required but missing\n"), std::string::npos) << none.err;
    EXPECT_EQ(none.out, "");

    RunResult const bogus = run("--bogus");
    EXPECT_EQ(bogus.exitCode, 1);
    EXPECT_NE(bogus.err.find("Allowed options"), std::string::npos);
    EXPECT_NE(bogus.err.find("--bogus"), std::string::npos) << bogus.err;

    RunResult const license = run("-l -i nope");
    EXPECT_EQ(license.exitCode, 0);
    EXPECT_NE(license.out.find("Boost"), std::string::npos) << license.out;
    EXPECT_EQ(license.err, "");

    RunResult const missing = run("-i nope.cfg");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "nope.cfg does not exist.\n");
    EXPECT_EQ(missing.out, "");
}

TEST(ZqVeltrinRunner, ASiteRunsToItsFinalSolution) {
    SiteCopy const site;
    writeLogSettings();
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, menu);
    EXPECT_EQ(result.err, "");
    EXPECT_LT(result.seconds, 20.0);
    EXPECT_EQ(outputEntries(), bothFiles);

    std::string const solution = SiteCopy::read("output/Solution.xml");
    // The frozen lot L5 stands in both lists of steps, marked frozen.
    std::size_t const frozenStep = solution.find("LotID=\"L5\" RouteStepID=\"S1\"");
    ASSERT_NE(frozenStep, std::string::npos);
    std::string const line = solution.substr(frozenStep, solution.find('\n', frozenStep) - frozenStep);
    EXPECT_NE(line.find("IsFrozen=\"true\""), std::string::npos) << line;
    EXPECT_EQ(testSupport::countOccurrences(solution, "LotID=\"L5\""), 2u);
    EXPECT_NE(solution.find("LotID=\"L1\""), std::string::npos);
    EXPECT_EQ(solution.find("LotID=\"L4\""), std::string::npos);  // on hold

    scheduler::Request stored;
    base::persistence::loadFromFile(L"output/CalvoraRequest.request.xml", stored);
    zqVeltrinAdapter::Transformation transformation;
    transformation.setRequest(zqVeltrinAdapter::read("site.cfg"));
    EXPECT_TRUE(stored.m_scenario == transformation.getSchedulerRequest().m_scenario);
    EXPECT_NE(SiteCopy::read("run.log").find("Imported \"site.cfg\""), std::string::npos);
}

// T2 goes down at 06:40 until the infinitely late point in time. L3 can only
// run there, behind the frozen L5, and not before 06:40: it never runs and is
// left out of the solution, which holds the other lots.
TEST(ZqVeltrinRunner, AToolDownForGoodIsScheduledAround) {
    SiteCopy const site;
    writeLogSettings();
    std::string statuses = SiteCopy::read("input/toolstatus.csv");
    std::string const row = "T2;0;2020-08-17T08:00:00;2020-08-17T08:20:00";
    ASSERT_NE(statuses.find(row), std::string::npos);
    statuses.replace(statuses.find(row), row.size(), "T2;0;2020-08-17T06:40:00;2038-01-19T03:14:07");
    SiteCopy::write("input/toolstatus.csv", statuses);
    SiteCopy::setSolvingDuration(UNREACHED_SOLVING_SECONDS);
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(outputEntries(), bothFiles);

    std::string const solution = SiteCopy::read("output/Solution.xml");
    for (std::string const lot : {"L1", "L2", "L5", "L8"}) {
        EXPECT_EQ(testSupport::countOccurrences(solution, "LotID=\"" + lot + "\""), 2u) << lot;
    }
    EXPECT_EQ(solution.find("LotID=\"L3\""), std::string::npos);
    scheduler::Request stored;
    base::persistence::loadFromFile(L"output/CalvoraRequest.request.xml", stored);
    bool downForGood = false;
    for (scheduler::Resource const& resource : stored.m_scenario.m_resources) {
        for (scheduler::UnavailabilityPeriod const& period : resource.m_unavailabilityPeriods) {
            downForGood = downForGood || (resource.m_identifier == "T2" && period.m_interval.getEnd().isInfinite());
        }
    }
    EXPECT_TRUE(downForGood);
}

TEST(ZqVeltrinRunner, KeysFromAPipeSaveAndEnd) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    // Far beyond the bound below: only 'x' can end the run in time.
    SiteCopy::setSolvingDuration(300);
    // The keys come once the first save has written its files (30 s at most).
    RunResult const result =
        run("-i site.cfg",
            "(i=0; while [ ! -e output/Solution.xml ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; "
            "printf sqx) | ",
            "");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, menu);
    EXPECT_LT(result.seconds, 60.0);
    EXPECT_EQ(outputEntries(), bothFiles);
}

TEST(ZqVeltrinRunner, TheSolvingDurationEndsABusyRun) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    SiteCopy::setSolvingDuration(3);
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_GT(result.seconds, 2.5);
    EXPECT_LT(result.seconds, 12.0);
    EXPECT_EQ(outputEntries(), bothFiles);
}

struct BadSite {
    std::string name;
    std::function<void()> spoil;
    std::string message;
    bool menuShown;
};

void PrintTo(BadSite const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqVeltrinRunnerBadSite : public ::testing::TestWithParam<BadSite> {};

TEST_P(ZqVeltrinRunnerBadSite, EndsWithItsMessageAndNoFile) {
    SiteCopy const site;
    writeLogSettings();
    GetParam().spoil();
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, GetParam().menuShown ? menu : std::string());
    if (fs::exists("output")) {
        EXPECT_TRUE(outputEntries().empty());
    }
}

void replaceInFile(fs::path const& a_path, std::string const& a_old, std::string const& a_new) {
    std::string text = SiteCopy::read(a_path);
    text.replace(text.find(a_old), a_old.size(), a_new);
    SiteCopy::write(a_path, text);
}

// The row of the fixture's frozen lot, which the failures of its placement name first.
std::string const frozenL5 =
    "(file \"input/frozen.csv\", line 2, column \"LotId\", value \"L5\", column \"RouteStepId\", value \"S1\", "
    "column \"ToolId\", value \"T2\")";

INSTANTIATE_TEST_SUITE_P(
    ZqVeltrinRunner, ZqVeltrinRunnerBadSite,
    ::testing::Values(
        BadSite{"MissingInput", [] { fs::remove_all("input"); },
                "Input directory \"input\" does not exist. (file \"site.cfg\", line 1, key \"INPUT_DATA_PATH\", "
                "value \"input\")\n",
                false},
        BadSite{"NoMasks", [] { fs::remove("input/masks.csv"); },
                "No input masks found. (directory \"input\": no file has the columns "
                "Location;MaskID;PodIDNew;ReportRunDateTime;Status)\n",
                false},
        BadSite{"LotWithoutWafers", [] { replaceInFile("input/lots.csv", "1;25;S1;L1", "1;0;S1;L1"); },
                "Lot L1 must not contain 0 wafers. (file \"input/lots.csv\", line 2, column \"WafersCount\", "
                "value \"0\")\n",
                false},
        BadSite{"WafersNotANumber", [] { replaceInFile("input/lots.csv", "1;25;S1;L1", "1;abc;S1;L1"); },
                "Lot L1 must not contain 0 wafers. (file \"input/lots.csv\", line 2, column \"WafersCount\", "
                "value \"abc\")\n",
                false},
        BadSite{"NegativeProcessTime",
                [] { replaceInFile("input/plan/processabilities.csv", "L1;S1;T2;RG1;60;", "L1;S1;T2;RG1;-3;"); },
                "Invalid Duration: -3 (file \"input/plan/processabilities.csv\", line 3, column \"PTime\", "
                "value \"-3\")\n",
                false},
        BadSite{"ToolDownEndsBeforeItStarts",
                [] { replaceInFile("input/toolstatus.csv", "07:00:00;2020-08-17T07:30:00", "07:00:00;2020-08-17T06:30:00"); },
                "Tool status ends before it starts (file \"input/toolstatus.csv\", line 2, column \"ToolId\", value "
                "\"T1\", column \"LoadPortIndex\", value \"0\", column \"StartDateTime\", value "
                "\"2020-08-17T07:00:00\", column \"EndDateTime\", value \"2020-08-17T06:30:00\")\n",
                false},
        BadSite{"ToolDownWithoutAnEnd",
                [] { replaceInFile("input/toolstatus.csv", "07:00:00;2020-08-17T07:30:00", "07:00:00;"); },
                "Tool status without an end date-time (file \"input/toolstatus.csv\", line 2, column \"ToolId\", "
                "value \"T1\", column \"LoadPortIndex\", value \"0\", column \"StartDateTime\", value "
                "\"2020-08-17T07:00:00\", column \"EndDateTime\", value \"\")\n",
                false},
        BadSite{"NegativeCriterionWeight",
                [] {
                    SiteCopy::write("site.cfg", "WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE=-1\n",
                                    true);
                },
                "Weight must not be negative or infinite (file \"site.cfg\", line 5, key "
                "\"WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE\", value \"-1\")\n",
                false},
        // Beside type S's weight of 1, type F's of -1 would give the targets a sum of 0.
        BadSite{"NegativeTargetWeight", [] { SiteCopy::write("site.cfg", "WEIGHT_FOR_FOCUS_MOVES=-1\n", true); },
                "Weight must not be negative or infinite (file \"site.cfg\", line 5, key "
                "\"WEIGHT_FOR_FOCUS_MOVES\", value \"-1\")\n",
                false},
        BadSite{"TargetWeightOf0BesideAPositiveOne",
                [] { SiteCopy::write("site.cfg", "WEIGHT_FOR_FOCUS_MOVES=0\n", true); },
                "Weight of production targets must be positive unless all are 0 (file \"site.cfg\", line 5, key "
                "\"WEIGHT_FOR_FOCUS_MOVES\", value \"0\")\n",
                false},
        // The scheduler would refuse the request; the adapter refuses the site first.
        BadSite{"TargetVolumeOf0",
                [] {
                    replaceInFile("input/targets.csv", "F;TG1;100;10", "F;TG1;0;10");
                    replaceInFile("input/targets.csv", "F;TG1;100;10", "F;TG1;0;10");
                },
                "Production target TG1 must have a moves target above 0 (file \"input/targets.csv\", line 2, column "
                "\"ProductionTargetID\", value \"TG1\", column \"MovesTarget\", value \"0\")\n",
                false},
        BadSite{"NegativeSolvingDuration", [] { SiteCopy::setSolvingDuration(-5); },
                "Invalid Duration: -5 (file \"site.cfg\", line 5, key \"SOLVING_DURATION_IN_SECONDS\", "
                "value \"-5\")\n",
                false},
        BadSite{"HorizonPastTheEndOfTime",
                [] { SiteCopy::write("site.cfg", "MOVES_WINDOW_IN_HOURS=200000\n", true); },
                "PointInTime operation caused an overflow (file \"site.cfg\", line 3, key \"ORIGIN_OF_THE_SCHEDULE\", "
                "value \"2020-08-17T06:00:00\") (file \"site.cfg\", line 5, key \"MOVES_WINDOW_IN_HOURS\", value "
                "\"200000\")\n",
                false},
        BadSite{"HorizonFromAReportAtTheEndOfTime",
                [] {
                    replaceInFile("site.cfg", "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00\n", "");
                    replaceInFile("input/lots.csv", "2020-08-17T05:55:00;standard", "2038-01-19T03:14:07;standard");
                },
                "Interval operation caused an overflow (file \"input/lots.csv\", line 3, column "
                "\"ReportRunDateTime\", value \"2038-01-19T03:14:07\")\n",
                false},
        BadSite{"FrozenLotTransportOverflows",
                [] {
                    replaceInFile("input/masks.csv", "M4;UP;T2", "M4;UP;T1");
                    replaceInFile("input/transports.csv", "T1;T2;120", "T1;T2;1000000000");
                },
                "PointInTime operation caused an overflow " + frozenL5 +
                    " (file \"input/transports.csv\", line 2, column \"TransportTime\", value \"1000000000\")\n",
                false},
        BadSite{"FrozenLotChangeoverOverflows",
                [] { SiteCopy::write("input/changeovers.csv", "HW1;;RG1;1000000000\r\n", true); },
                "PointInTime operation caused an overflow " + frozenL5 +
                    " (file \"input/changeovers.csv\", line 4, column \"ChangeoverTime\", value \"1000000000\")\n",
                false},
        BadSite{"FrozenLotProcessingOverflows",
                [] {
                    replaceInFile("input/plan/processabilities.csv", "L5;S1;T2;RG1;60;", "L5;S1;T2;RG1;100000000;");
                },
                "Duration caused an overflow " + frozenL5 +
                    " (file \"input/plan/processabilities.csv\", line 7, column \"PTime\", value \"100000000\", "
                    "column \"CTime\", value \"300\") (file \"input/lots.csv\", line 6, column \"WafersCount\", value "
                    "\"25\", column \"OperationStartDateTime\", value \"\")\n",
                false},
        BadSite{"FrozenLotEndsBeforeItStarts",
                [] {
                    replaceInFile("input/lots.csv", ";2;25;S1;L5", ";2;0;S1;L5");
                    replaceInFile("input/plan/processabilities.csv", "L5;S1;T2;RG1;60;300;", "L5;S1;T2;RG1;60;30;");
                },
                "Interval operation caused an overflow " + frozenL5 +
                    " (file \"input/plan/processabilities.csv\", line 7, column \"PTime\", value \"60\", column "
                    "\"CTime\", value \"30\") (file \"input/lots.csv\", line 6, column \"WafersCount\", value \"0\", "
                    "column \"OperationStartDateTime\", value \"\")\n",
                false},
        BadSite{"ToolTimeOverflows",
                [] {
                    replaceInFile("input/plan/processabilities.csv", "L1;S1;T2;RG1;60;", "L1;S1;T2;RG1;100000000;");
                },
                "Duration caused an overflow (file \"input/plan/processabilities.csv\", line 3, column \"PTime\", "
                "value \"100000000\", column \"CTime\", value \"300\") (file \"input/lots.csv\", line 2, column "
                "\"WafersCount\", value \"25\")\n",
                false},
        // A processability on a tool without a row is no alternative, yet its
        // time counts towards the lot's shortest duration when a solution is saved.
        BadSite{"ShortestDurationOverflows",
                [] {
                    SiteCopy::write("input/plan/processabilities.csv",
                                    "L1;S1;TX;RG1;100000000;300;2020-08-17T05:55:00\n", true);
                },
                "Duration caused an overflow (file \"input/plan/processabilities.csv\", line 12, column \"PTime\", "
                "value \"100000000\", column \"CTime\", value \"300\") (file \"input/lots.csv\", line 2, column "
                "\"WafersCount\", value \"25\")\n",
                true}),
    [](auto const& a_info) { return a_info.param.name; });

struct OutputTarget {
    std::string name;
    std::string file;  // in the output directory
    std::function<void(fs::path const&)> make;
    std::string reason;
};

void PrintTo(OutputTarget const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqVeltrinRunnerOutputTarget : public ::testing::TestWithParam<OutputTarget> {};

// An output file that is no regular file is refused before the site data are
// read, and left as it was.
TEST_P(ZqVeltrinRunnerOutputTarget, IsRefusedBeforeAnyComputation) {
    SiteCopy const site;
    writeLogSettings();
    fs::path const target = fs::path("output") / GetParam().file;
    GetParam().make(target);
    fs::file_type const type = fs::symlink_status(target).type();
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Cannot save '" + target.string() + "': " + GetParam().reason + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(fs::symlink_status(target).type(), type);
    EXPECT_EQ(outputEntries(), std::vector<std::string>{GetParam().file});
    EXPECT_EQ(SiteCopy::read("run.log").find("Imported"), std::string::npos);
}


INSTANTIATE_TEST_SUITE_P(
    ZqVeltrinRunner, ZqVeltrinRunnerOutputTarget,
    ::testing::Values(
        OutputTarget{"SolutionAFifo", "Solution.xml",
                     [](fs::path const& a_path) { ASSERT_EQ(::mkfifo(a_path.c_str(), 0644), 0); },
                     "not a regular file but a FIFO"},
        OutputTarget{"RequestALinkToADevice", "CalvoraRequest.request.xml",
                     [](fs::path const& a_path) { fs::create_symlink("/dev/null", a_path); },
                     "not a regular file but a device"},
        OutputTarget{"SolutionASocket", "Solution.xml", testSupport::makeSocket, "not a regular file but a socket"},
        OutputTarget{"RequestADirectory", "CalvoraRequest.request.xml",
                     [](fs::path const& a_path) { fs::create_directory(a_path); }, "Is a directory"}),
    [](auto const& a_info) { return a_info.param.name; });

// Output files that are links stay links: the files they name are written.
TEST(ZqVeltrinRunner, OutputLinksAreWrittenThrough) {
    SiteCopy const site;
    writeLogSettings();
    fs::create_directory("kept");
    SiteCopy::write("kept/Solution.xml", "old");
    fs::create_symlink("../kept/Solution.xml", "output/Solution.xml");
    fs::create_symlink("../kept/CalvoraRequest.request.xml", "output/CalvoraRequest.request.xml");
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink("output/Solution.xml"));
    EXPECT_TRUE(fs::is_symlink("output/CalvoraRequest.request.xml"));
    EXPECT_EQ(outputEntries(), bothFiles);
    EXPECT_TRUE(endsWith(SiteCopy::read("kept/Solution.xml"), "</ZQResponse>\n"));
    scheduler::Request stored;
    EXPECT_NO_THROW(base::persistence::loadFromFile(L"kept/CalvoraRequest.request.xml", stored));
}

TEST(ZqVeltrinRunner, AFailingSaveEndsABusyRunWithAnError) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    SiteCopy::setSolvingDuration(600);
    fs::create_directory("output/Solution.xml");
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Cannot save 'output/Solution.xml': Is a directory"), std::string::npos) << result.err;
    EXPECT_LT(result.seconds, 20.0);
    EXPECT_TRUE(fs::is_directory("output/Solution.xml"));
}

// The program on a pseudo-terminal, run on the site's configuration; the test
// plays the user.
class TerminalRun : public testSupport::TerminalProcess {
public:
    TerminalRun() : TerminalProcess({ZQVELTRINRUNNER_EXECUTABLE, "-i", "site.cfg"}) {}

    // The exit status, or -1 when it did not exit in time.
    int waitForExit() {
        int const status = waitForEnd();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool settingsRestored() const {
        struct termios const current = settings();
        return current.c_lflag == initialSettings().c_lflag && current.c_iflag == initialSettings().c_iflag &&
               current.c_cc[VMIN] == initialSettings().c_cc[VMIN] &&
               current.c_cc[VTIME] == initialSettings().c_cc[VTIME];
    }
};

std::size_t nmbSaves() { return testSupport::countOccurrences(SiteCopy::read("run.log"), "Save \""); }

// The log record comes before the files: waits for both, 20 s at most.
void waitForFirstSave() {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((nmbSaves() == 0 || outputEntries() != bothFiles) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Waits until the log holds a_count saves; false when it did not in 20 s.
bool waitForSaves(std::size_t a_count) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (nmbSaves() < a_count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(ZqVeltrinRunner, KeysOnATerminal) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    TerminalRun program;
    ASSERT_TRUE(program.waitForOutput("(x) Save and exit."));
    // The first solution is written without any key.
    waitForFirstSave();
    ASSERT_EQ(nmbSaves(), 1u);
    EXPECT_EQ(outputEntries(), bothFiles);

    program.type("SXq");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(program.isRunning());
    EXPECT_EQ(nmbSaves(), 1u);

    // 's' saves exactly when a solution arrived since the last save.
    bool const improvedBefore = SiteCopy::read("run.log").find("Found Improved") != std::string::npos;
    program.type("s");
    if (improvedBefore) {
        EXPECT_TRUE(waitForSaves(2));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    EXPECT_LE(nmbSaves(), 2u);
    EXPECT_TRUE(program.isRunning());

    program.type("x");
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_TRUE(program.settingsRestored());
    EXPECT_EQ(outputEntries(), bothFiles);
}

// The program started on /dev/null with its output in files, or with its
// standard output a pipe that nobody reads.
class BackgroundRun {
public:
    explicit BackgroundRun(bool a_closedPipeAsOutput = false) {
        int pipeEnds[2] = {-1, -1};
        if (a_closedPipeAsOutput && ::pipe(pipeEnds) != 0) {
            ADD_FAILURE() << "pipe failed";
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            int const input = ::open("/dev/null", O_RDONLY);
            int const output =
                a_closedPipeAsOutput ? pipeEnds[1] : ::open("run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int const error = ::open("run.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(input, STDIN_FILENO);
            ::dup2(output, STDOUT_FILENO);
            ::dup2(error, STDERR_FILENO);
            if (a_closedPipeAsOutput) {
                ::close(pipeEnds[0]);
            }
            ::execl(ZQVELTRINRUNNER_EXECUTABLE, ZQVELTRINRUNNER_EXECUTABLE, "-i", "site.cfg",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (a_closedPipeAsOutput) {
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
        }
    }
    ~BackgroundRun() {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    BackgroundRun(BackgroundRun const&) = delete;
    BackgroundRun& operator=(BackgroundRun const&) = delete;

    void signal(int a_signal) { ::kill(m_pid, a_signal); }
    // Waits until no thread of the program has the signal pending any more, so
    // that a further one is not merged into it; false when that took 20 s.
    bool waitUntilTaken(int a_signal) {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (isPending(a_signal)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The wait status, or -1 when it did not end in time.
    int waitForEnd(int a_seconds = 60) {
        auto const deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(a_seconds * testSupport::INSTRUMENTED_SLOWDOWN);
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_ended = true;
        return status;
    }

private:
    // The process-wide pending set of /proc/<pid>/status ("ShdPnd:", hexadecimal).
    bool isPending(int a_signal) const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("ShdPnd:", 0) == 0) {
                unsigned long long const pending = std::stoull(line.substr(7), nullptr, 16);
                return (pending >> (a_signal - 1) & 1u) != 0;
            }
        }
        return false;
    }

    pid_t m_pid = -1;
    bool m_ended = false;
};

bool holdsTemporaryFile() {
    for (std::string const& entry : outputEntries()) {
        if (entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".tmp") == 0) {
            return true;
        }
    }
    return false;
}

// Waits until the output directory holds a file being saved; false when none
// appeared in time.
bool waitForSaveInProgress() {
    auto const deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(60 * testSupport::INSTRUMENTED_SLOWDOWN);
    while (!holdsTemporaryFile()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A generated site of 5,000 lots (a first save of about a second) whose engine
// runs list scheduling over and over on one thread, for ten minutes at most.
class LargeSite {
public:
    LargeSite() {
        veltrinGenerator::SiteGenerator::generate(m_site.root(), veltrinGenerator::SiteGenerator::withLots(5000));
        scheduler::Parameters parameters;
        parameters.m_constructionHeuristicParameters.m_method =
            scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
        parameters.m_nmbInitialSolutions = 100000000;
        parameters.m_maxNmbThreads = 1;
        base::persistence::saveToFile(L"list.parameters.xml", parameters);
        SiteCopy::write("site.cfg", "SCHEDULER_PARAMETERS_PATH=list.parameters.xml\nSOLVING_DURATION_IN_SECONDS=600\n",
                        true);
        writeLogSettings();
    }

private:
    testSupport::SiteCopy const m_site{boost::filesystem::path(), "runner-"};
};

TEST(ZqVeltrinRunnerSignal, SigintDuringTheFirstSaveCompletesItAndEnds) {
    LargeSite const site;
    BackgroundRun program;
    ASSERT_TRUE(waitForSaveInProgress());
    program.signal(SIGINT);
    int const status = program.waitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(outputEntries(), bothFiles);
    EXPECT_TRUE(endsWith(SiteCopy::read("output/Solution.xml"), "</ZQResponse>\n"));
    EXPECT_EQ(SiteCopy::read("run.out"), menu);
}

TEST(ZqVeltrinRunnerSignal, ASecondSignalEndsAtOnceWithoutATemporaryFile) {
    LargeSite const site;
    BackgroundRun program;
    ASSERT_TRUE(waitForSaveInProgress());
    program.signal(SIGTERM);
    ASSERT_TRUE(program.waitUntilTaken(SIGTERM));
    program.signal(SIGTERM);
    int const status = program.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    std::vector<std::string> const entries = outputEntries();
    EXPECT_TRUE(entries.empty() || entries == bothFiles) << entries.size();
}

// The first save held between its two renames: the second signal ends the
// program only once the pair is complete.
TEST(ZqVeltrinRunnerSignal, ASecondSignalBetweenTheRenamesOfASaveEndsAfterBoth) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    testSupport::FileCallShim const shim("rename:CalvoraRequest.request.xml");
    BackgroundRun program;
    ASSERT_TRUE(shim.waitUntilHeld());
    program.signal(SIGTERM);
    ASSERT_TRUE(program.waitUntilTaken(SIGTERM));
    program.signal(SIGTERM);
    ASSERT_TRUE(program.waitUntilTaken(SIGTERM));
    shim.release();
    int const status = program.waitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(outputEntries(), bothFiles);
    EXPECT_TRUE(endsWith(SiteCopy::read("output/Solution.xml"), "</ZQResponse>\n"));
}

TEST(ZqVeltrinRunnerSignal, SigtermOnATerminalSavesTheLatestSolutionAndRestoresTheTerminal) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    TerminalRun program;
    ASSERT_TRUE(program.waitForOutput("(x) Save and exit."));
    waitForFirstSave();
    ASSERT_EQ(nmbSaves(), 1u);
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // An improvement after the first save, kept unsaved until the signal.
    while (SiteCopy::read("run.log").find("Found Improved") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 143);
    EXPECT_TRUE(program.settingsRestored());
    EXPECT_EQ(outputEntries(), bothFiles);
    std::string const log = SiteCopy::read("run.log");
    ASSERT_NE(log.find("Found Improved"), std::string::npos);
    EXPECT_GT(log.rfind("Save \""), log.rfind("Found "));
}

// The run goes on and saves both files; that its key menu was lost ends it
// with exit code 1 and one line.
TEST(ZqVeltrinRunnerSignal, AClosedOutputPipeDoesNotEndTheRun) {
    SiteCopy const site;
    writeLogSettings();
    BackgroundRun program(true);
    int const status = program.waitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(outputEntries(), bothFiles);
    EXPECT_EQ(SiteCopy::read("run.err"),
              "Cannot write standard output: Broken pipe; the run's 2 saved files "
              "('output/CalvoraRequest.request.xml' and 1 more) stay saved\n");
}

TEST(ZqVeltrinRunner, ASecondRunOnTheSameOutputIsRefusedAtOnce) {
    SiteCopy const site;
    writeLogSettings();
    base::OutputDirectoryLock const firstRun("output");
    RunResult const result = run("-i site.cfg");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Output directory \"output\" is in use by another run.\n");
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(outputEntries().empty());
}

// Output files of an earlier run, to show that a run leaves them as they were:
// same bytes, same file, not written again.
class EarlierFiles {
public:
    EarlierFiles() {
        for (std::string const& name : bothFiles) {
            SiteCopy::write(fs::path("output") / name, "earlier " + name + "\n");
            m_states.push_back(state(name));
        }
    }
    void expectUntouched() const {
        EXPECT_EQ(outputEntries(), bothFiles);
        for (std::size_t i = 0; i < bothFiles.size(); ++i) {
            EXPECT_EQ(SiteCopy::read(fs::path("output") / bothFiles[i]), "earlier " + bothFiles[i] + "\n");
            EXPECT_EQ(state(bothFiles[i]), m_states[i]) << bothFiles[i];
        }
    }

private:
    // Inode and modification time.
    static std::string state(std::string const& a_name) {
        struct stat status {};
        ::stat(("output/" + a_name).c_str(), &status);
        return std::to_string(status.st_ino) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
               std::to_string(status.st_mtim.tv_nsec);
    }

    std::vector<std::string> m_states;
};

// Replaces the site in the working directory by a generated one of 5,000 lots
// whose first solution, by greedy insertion, takes seconds: far longer than
// the program takes to read a key or a signal.
void replaceBySlowSite() {
    fs::remove_all("input");
    veltrinGenerator::SiteGenerator::generate(fs::current_path(), veltrinGenerator::SiteGenerator::withLots(5000));
    SiteCopy::write("site.cfg", "SOLVING_DURATION_IN_SECONDS=600\n", true);
}

struct UnsavedRun {
    std::string name;
    std::function<void()> prepare;
    std::string keys;     // piped to the program, none when empty
    std::string message;  // on standard error
};

void PrintTo(UnsavedRun const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::string const noSolution = "No solution was found; nothing has been saved.";

class ZqVeltrinRunnerUnsavedRun : public ::testing::TestWithParam<UnsavedRun> {};

// A run that saves nothing ends with its own exit code and keeps its warning;
// an earlier run's files stay as they were.
TEST_P(ZqVeltrinRunnerUnsavedRun, EndsWithExitCode3AndLeavesTheEarlierFiles) {
    SiteCopy const site;
    writeLogSettings();
    GetParam().prepare();
    EarlierFiles const earlier;
    RunResult const result = GetParam().keys.empty()
                                 ? run("-i site.cfg")
                                 : run("-i site.cfg", "printf " + GetParam().keys + " | ", "");
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_EQ(result.out, menu);
    if (GetParam().message.empty()) {
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    }
    EXPECT_NE(SiteCopy::read("run.log").find(noSolution), std::string::npos);
    earlier.expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    ZqVeltrinRunner, ZqVeltrinRunnerUnsavedRun,
    ::testing::Values(
        UnsavedRun{"NoSolutionWithinTheSolvingDuration", [] { SiteCopy::setSolvingDuration(0); }, "", ""},
        UnsavedRun{"StoppedByXBeforeTheFirstSolution", replaceBySlowSite, "x", ""}),
    [](auto const& a_info) { return a_info.param.name; });

// A signal before the first solution ends the run with the signal's exit code;
// nothing is saved and an earlier run's files stay as they were.
TEST(ZqVeltrinRunnerSignal, SigtermBeforeTheFirstSolutionLeavesTheEarlierFilesAndEndsWith143) {
    SiteCopy const site;
    writeLogSettings();
    replaceBySlowSite();
    EarlierFiles const earlier;
    BackgroundRun program;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (SiteCopy::read("run.out") != menu && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    program.signal(SIGTERM);
    int const status = program.waitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 143);
    std::string const log = SiteCopy::read("run.log");
    ASSERT_EQ(log.find("Found Initial"), std::string::npos) << "the first solution came before the signal";
    EXPECT_NE(log.find(noSolution), std::string::npos);
    earlier.expectUntouched();
}

struct ClockStep {
    std::string name;
    long long seconds;
};

void PrintTo(ClockStep const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqVeltrinRunnerClockStep : public ::testing::TestWithParam<ClockStep> {};

// The wall clock stepped an hour while a busy run computes: the solving
// duration still ends the run, neither at the step nor an hour later.
TEST_P(ZqVeltrinRunnerClockStep, LeavesTheSolvingDurationAsItIs) {
    SiteCopy const site;
    writeLogSettings();
    SiteCopy::writeBusyParameters();
    SiteCopy::setSolvingDuration(3);
    testSupport::ClockStepShim const shim(GetParam().seconds, 300);
    auto const start = std::chrono::steady_clock::now();
    BackgroundRun program;
    int const status = program.waitForEnd(60);
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << SiteCopy::read("run.err");
    EXPECT_TRUE(shim.wasStepSeen());
    EXPECT_GE(seconds, 3.0);
    EXPECT_EQ(outputEntries(), bothFiles);
}

INSTANTIATE_TEST_SUITE_P(ZqVeltrinRunner, ZqVeltrinRunnerClockStep,
                         ::testing::Values(ClockStep{"AnHourForward", 3600}, ClockStep{"AnHourBack", -3600}),
                         [](auto const& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace zqVeltrinRunnerTest
