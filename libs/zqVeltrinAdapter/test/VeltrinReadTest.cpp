#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include <fstream>

#include "SiteFixture.h"
#include "base/persistence.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

std::string const lotSignature =
    "Location;LotNumber;MaskID;OperationStartDateTime;Priority;PriorityClass;ReportRunDateTime;RouteStepID;WafersCount";

// The fixture's notes.txt is of no kind.
std::string const notesSkipped =
    "Skipped \"input/notes.txt\": its header holds the columns of no kind of data (file \"input/notes.txt\", line 1)";

void append(fs::path const& a_path, std::string const& a_text) {
    std::ofstream file(a_path.string(), std::ios::binary | std::ios::app);
    file << a_text;
}

std::string failureOf(fs::path const& a_configuration) {
    try {
        read(a_configuration);
    } catch (std::exception const& exception) {
        return exception.what();
    }
    return "no exception";
}

TEST(VeltrinRead, TheFixtureSiteGivesEveryKind) {
    SiteDirectory site;
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");

    EXPECT_EQ(request.m_configuration.m_solvingDuration.get().getSeconds(), 30);
    EXPECT_EQ(request.m_tools.size(), 3u);
    EXPECT_EQ(request.m_changeoverTimes.size(), 2u);
    EXPECT_EQ(request.m_transportTimes.size(), 2u);
    EXPECT_EQ(request.m_toolStatuses.size(), 3u);
    EXPECT_EQ(request.m_masks.size(), 4u);
    EXPECT_EQ(request.m_lots.size(), 8u);
    EXPECT_EQ(request.m_frozenLots.size(), 1u);
    EXPECT_EQ(request.m_processabilities.size(), 10u);
    EXPECT_EQ(request.m_productionTargets.size(), 4u);
    EXPECT_FALSE(request.m_schedulerParametersLoaded);

    // Rows in file order; the lot file has extra columns in another order.
    EXPECT_EQ(request.m_lots[0].m_lotRouteStepID, LotRouteStepID("L1", "S1"));
    EXPECT_EQ(request.m_lots[3].m_status, InputLot::LotStatus::Hold);
    EXPECT_EQ(request.m_lots[7].m_priorityClass, boost::none);
    EXPECT_EQ(request.m_lots[7].m_priority, 4u);
    // The changeover file has Windows line ends: the last column is matched and clean.
    EXPECT_EQ(request.m_changeoverTimes[0].m_changeoverTime.get().getSeconds(), 600);
    EXPECT_EQ(request.m_changeoverTimes[1].m_toChangeoverTimeRecipeGroup, "RG1");
    EXPECT_EQ(request.m_toolStatuses[2].m_loadPortIndex, 2u);
    EXPECT_EQ(request.m_processabilities[9].m_toolID, "T2");
    EXPECT_EQ(request.m_productionTargets[2].m_type, InputProductionTarget::ProductionTargetType::S);

    EXPECT_EQ(withoutSiteDefaults(messages(capture, Severity::warning)), std::vector<std::string>{notesSkipped});
    EXPECT_TRUE(messages(capture, Severity::error).empty());
    auto const traces = messages(capture, Severity::trace);
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.front(), "Start Reading  the input data");
    EXPECT_EQ(traces.back(), "Finish Reading  the input data");
}

TEST(VeltrinRead, TheFirstFileOfAKindInNameOrderWins) {
    SiteDirectory site;
    // "a" sorts before "lots.csv"; a subdirectory's files come right after it.
    fs::create_directory("input/a");
    SiteDirectory::write("input/a/lots.csv", lotSignature + "\nSTK;LA;M1;2020-08-17T06:00:00;1;;;S1;5\n");
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");
    ASSERT_EQ(request.m_lots.size(), 1u);
    EXPECT_EQ(request.m_lots[0].m_lotRouteStepID.m_lotID, "LA");
    auto const warnings = withoutSiteDefaults(messages(capture, Severity::warning));
    std::string const aLots = " (file \"input/a/lots.csv\", line 2, column \"";
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "Empty field, read as no priority class: the lot is weighted by its Priority" + aLots +
                      "PriorityClass\", value \"\")",
                  "Empty field, read as no report time: not taken for the start of the horizon" + aLots +
                      "ReportRunDateTime\", value \"\")",
                  "Column \"Status\" not in the header, no lot is taken as on hold (file \"input/a/lots.csv\", line 1)",
                  "File with header " + lotSignature +
                      " is given more than once; its rows are not read (file \"input/lots.csv\", line 1)",
                  notesSkipped}));
}

TEST(VeltrinRead, AHeaderOnlyFileLeavesTheKindOpen) {
    SiteDirectory site;
    SiteDirectory::write("input/a_lots.csv", lotSignature + "\n");
    testSupport::LogCapture capture;
    EXPECT_EQ(read("site.cfg").m_lots.size(), 8u);
    EXPECT_EQ(withoutSiteDefaults(messages(capture, Severity::warning)), std::vector<std::string>{notesSkipped});
}

TEST(VeltrinRead, ShortLinesAreSkippedAndReadingGoesOn) {
    SiteDirectory site;
    append("input/lots.csv", "2020;short;M1;T1\n\n2020-08-17T05:55:00;more;M1;T1;Wait;;High_PIT;1;25;S1;L9\n");
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");
    ASSERT_EQ(request.m_lots.size(), 9u);
    EXPECT_EQ(request.m_lots[8].m_lotRouteStepID.m_lotID, "L9");
    auto const warnings = withoutSiteDefaults(messages(capture, Severity::warning));
    ASSERT_EQ(warnings.size(), 3u);
    std::string const header = " in File with header " + lotSignature + " is skipped";
    EXPECT_EQ(warnings[0], "Line 2020;short;M1;T1" + header +
                               ": it has 4 fields, and column \"Status\" is field 5 (file \"input/lots.csv\", line 10)");
    EXPECT_EQ(warnings[1], "Empty line" + header + " (file \"input/lots.csv\", line 11)");
}

TEST(VeltrinRead, MissingKindsAreReportedInOrder) {
    SiteDirectory site;
    fs::remove("input/lots.csv");
    fs::remove("input/tools.csv");
    fs::remove("input/masks.csv");
    // Each names the input directory and what it found of the kind.
    EXPECT_EQ(failureOf("site.cfg"), "No input lots found. (directory \"input\": no file has the columns " +
                                         lotSignature + ")");
    // A byte-order mark stays part of the first column name.
    SiteDirectory::write("input/lots.csv", "\xEF\xBB\xBF" + lotSignature + "\nSTK;L1;M1;;1;;;S1;5\n");
    EXPECT_EQ(failureOf("site.cfg"),
              "No input lots found. (directory \"input\": file \"input/lots.csv\", line 1, lacks column \"Location\")");
    SiteDirectory::write("input/lots.csv", lotSignature + "\n\n");
    EXPECT_EQ(failureOf("site.cfg"),
              "No input lots found. (directory \"input\": file \"input/lots.csv\" holds no row that could be read)");
    SiteDirectory::write("input/lots.csv", lotSignature + "\nSTK;L1;M1;;1;;;S1;5\n");
    SiteDirectory::write("input/tools.csv", "ToolID;LotsLoadPortsCount;MasksLoadPortsCount;MaskLibrarySize;"
                                            "ChangeoverTimeHardwareType\nT1;1;1;1;HW\n");
    EXPECT_EQ(failureOf("site.cfg"), "No input tools found. (directory \"input\": file \"input/tools.csv\", line 1, "
                                     "lacks column \"MasksLibrarysize\")");
    SiteDirectory::write("input/tools.csv", "ToolID;LotsLoadPortsCount;MasksLoadPortsCount;MasksLibrarysize;"
                                            "ChangeoverTimeHardwareType\nT1;1;1;1;HW\n");
    EXPECT_EQ(failureOf("site.cfg"), "No input masks found. (directory \"input\": no file has the columns "
                                     "Location;MaskID;PodIDNew;ReportRunDateTime;Status)");
    SiteDirectory::write("input/masks.csv", "MaskID;Status;Location;PodIDNew;ReportRunDateTime\nM1;UP;T1;P;x\n");
    fs::remove_all("input/plan");
    EXPECT_EQ(failureOf("site.cfg"), "No input processabilities found. (directory \"input\": no file has the "
                                     "columns CTime;ChangeoverTimeRecipeGroup;LotNumber;PTime;ReportRunDateTime;"
                                     "RouteStepID;ToolID)");
}

TEST(VeltrinRead, DirectoriesBehindLinksAreNotEntered) {
    SiteDirectory site;
    fs::create_directory_symlink(site.root() / "input" / "plan", "input/zz");
    testSupport::LogCapture capture;
    EXPECT_EQ(read("site.cfg").m_processabilities.size(), 10u);
    EXPECT_EQ(withoutSiteDefaults(messages(capture, Severity::warning)), std::vector<std::string>{notesSkipped});
}

TEST(VeltrinRead, EntriesThatAreNoRegularFilesAreSkippedWithAWarning) {
    SiteDirectory site;
    ASSERT_EQ(::mkfifo("input/pipe.csv", 0600), 0);
    fs::create_symlink("nowhere.csv", "input/dangling.csv");
    fs::create_symlink("loop.csv", "input/loop.csv");
    fs::create_symlink("lots.csv", "input/alias.csv");  // a link to a regular file is read
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");
    EXPECT_FALSE(request.m_lots.empty());
    auto const warnings = withoutSiteDefaults(messages(capture, Severity::warning));
    for (std::string const expected :
         {"Skipped \"input/pipe.csv\": not a regular file but a FIFO",
          "Skipped \"input/dangling.csv\": a link to nothing",
          "Skipped \"input/loop.csv\": Too many levels of symbolic links"}) {
        EXPECT_NE(std::find(warnings.begin(), warnings.end(), expected), warnings.end()) << expected;
    }
    // alias.csv sorts before lots.csv: the lots come from it, and lots.csv is a second lot file.
    EXPECT_EQ(request.m_origins.m_lots.m_file, "input/alias.csv");
    EXPECT_EQ(countStartingWith(warnings, "File with header "), 1u);
}

TEST(VeltrinRead, AParameterFileThatCannotBeReadIsLoggedOnce) {
    SiteDirectory site;
    append("site.cfg", "SCHEDULER_PARAMETERS_PATH=missing.parameters.xml\n");
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");
    EXPECT_FALSE(request.m_schedulerParametersLoaded);
    auto const errors = messages(capture, Severity::error);
    EXPECT_EQ(countStartingWith(errors, "Cannot read parameter file "), 1u);
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Cannot read parameter file \"missing.parameters.xml\": Cannot open \"missing.parameters.xml\": "
                        "No such file or directory. The run only constructs solutions (file \"site.cfg\", line 5, key "
                        "\"SCHEDULER_PARAMETERS_PATH\", value \"missing.parameters.xml\")"),
              errors.end());
}

TEST(VeltrinRead, AFifoAsParameterFileIsRefusedWithoutWaiting) {
    SiteDirectory site;
    ASSERT_EQ(::mkfifo("fifo.parameters.xml", 0600), 0);
    append("site.cfg", "SCHEDULER_PARAMETERS_PATH=fifo.parameters.xml\n");
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");
    EXPECT_FALSE(request.m_schedulerParametersLoaded);
    auto const errors = messages(capture, Severity::error);
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Cannot read parameter file \"fifo.parameters.xml\": Cannot read \"fifo.parameters.xml\": "
                        "not a regular file. The run only constructs solutions (file \"site.cfg\", line 5, key "
                        "\"SCHEDULER_PARAMETERS_PATH\", value \"fifo.parameters.xml\")"),
              errors.end());
}

TEST(VeltrinRead, ParametersAreTakenOnlyWhenTheWholeFileLoads) {
    SiteDirectory site;
    scheduler::Parameters parameters;
    parameters.m_randomSeed = 42;
    parameters.m_maxNmbThreads = 3;
    base::persistence::saveToFile(L"good.parameters.xml", parameters);
    append("site.cfg", "SCHEDULER_PARAMETERS_PATH=good.parameters.xml\n");
    Request const loaded = read("site.cfg");
    EXPECT_TRUE(loaded.m_schedulerParametersLoaded);
    EXPECT_EQ(loaded.m_schedulerParameters.m_randomSeed, 42u);
    EXPECT_EQ(loaded.m_schedulerParameters.m_maxNmbThreads, 3u);

    // Cut off after the thread count: nothing of it is taken.
    std::string const text = SiteDirectory::read("good.parameters.xml");
    SiteDirectory::write("good.parameters.xml", text.substr(0, text.find("</maxNmbThreads>") + 16));
    testSupport::LogCapture capture;
    Request const broken = read("site.cfg");
    EXPECT_FALSE(broken.m_schedulerParametersLoaded);
    EXPECT_EQ(broken.m_schedulerParameters.m_maxNmbThreads, scheduler::Parameters().m_maxNmbThreads);
    EXPECT_EQ(countStartingWith(messages(capture, Severity::error), "Cannot read parameter file "), 1u);
}

// Every file of the site (the configuration and each export, here in any
// subdirectory) rewritten with its line ends as LF, CR LF, CR alone (old Mac
// files) or a mix of them: the same rows, the same scheduling request, the same
// warnings with the same lines.
TEST(VeltrinRead, EveryLineEndReadsAlike) {
    struct Read {
        scheduler::Request request;
        std::vector<std::string> warnings;
    };
    auto const readWithLineEnds = [](std::vector<std::string> const& a_lineEnds) {
        SiteDirectory site;
        for (fs::recursive_directory_iterator entry("."), end; entry != end; ++entry) {
            if (!fs::is_regular_file(entry->status())) {
                continue;
            }
            std::string text;
            std::size_t line = 0;
            for (char const character : SiteDirectory::read(entry->path())) {
                if (character == '\n') {
                    text += a_lineEnds[line++ % a_lineEnds.size()];
                } else if (character != '\r') {
                    text += character;
                }
            }
            SiteDirectory::write(entry->path(), text);
        }
        testSupport::LogCapture capture;
        Transformation transformation;
        transformation.setRequest(read("site.cfg"));
        return Read{transformation.getSchedulerRequest(), withoutSiteDefaults(messages(capture, Severity::warning))};
    };
    Read const lf = readWithLineEnds({"\n"});
    EXPECT_EQ(lf.request.m_scenario.m_jobs.size(), 4u);
    for (std::vector<std::string> const& lineEnds :
         {std::vector<std::string>{"\r\n"}, {"\r"}, {"\r", "\n", "\r\n"}}) {
        SCOPED_TRACE(testing::PrintToString(lineEnds));
        Read const other = readWithLineEnds(lineEnds);
        EXPECT_TRUE(other.request == lf.request);
        EXPECT_EQ(other.warnings, lf.warnings);
    }
}

TEST(VeltrinRead, ConfigurationFailuresComeFirst) {
    SiteDirectory site;
    fs::remove_all("output");
    EXPECT_EQ(failureOf("site.cfg"), "Output directory \"output\" does not exist. (file \"site.cfg\", line 2, key "
                                     "\"OUTPUT_DATA_PATH\", value \"output\")");
    EXPECT_EQ(failureOf("other.cfg"), "Configuration file \"other.cfg\" does not exist.");
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
