/*
 * Runs read on a small site on disk and checks the Request it returns, the exception text when it
 * can't go on, and the warnings it logs on the way. A SiteDirectory sets up the files and must
 * exist before the first relative path is used. A test then changes or removes entries, starts a
 * LogCapture and calls read. Data files are recognised by the columns in their header and not by
 * their names, and many expected messages quote file, line and column, so edits to the fixture can
 * shift them. One test also passes the result through Transformation to compare whole scheduling
 * requests.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include <fstream>

#include "SiteFixture.h"
#include "base/archive/persistence.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

// The columns a lot file must have, in alphabetical order, as the messages print them. Status
// isn't among them because it is optional. The tests also use the string as the header of files
// they write.
std::string const lotSignature =
    "Location;LotNumber;MaskID;OperationStartDateTime;Priority;PriorityClass;ReportRunDateTime;RouteStepID;WafersCount";

// The fixture's notes.txt is of no kind.
std::string const notesSkipped =
    "Skipped \"input/notes.txt\": its header holds the columns of no kind of data (file \"input/notes.txt\", line 1)";

// Binary mode writes line ends exactly as given. The stream closes when the function returns, so
// the text is on disk before read opens the file.
void append(fs::path const& a_path, std::string const& a_text) {
    std::ofstream file(a_path.string(), std::ios::binary | std::ios::app);
    file << a_text;
}

// Turns the outcome into a string, so that a read that succeeds shows up in a comparison as "no
// exception" and not as a crash of the test.
std::string failureOf(fs::path const& a_configuration) {
    try {
        read(a_configuration);
    } catch (std::exception const& exception) {
        return exception.what();
    }
    return "no exception";
}

// The counts fix the contents of the fixture; other tests rely on them, such as the 8 lots and the
// 10 processabilities.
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
    // The configuration of the fixture names no parameter file, so nothing is loaded and read
    // still succeeds.
    EXPECT_FALSE(request.m_schedulerParametersLoaded);

    // Rows in file order; the lot file has extra columns in another order.
    EXPECT_EQ(request.m_lots[0].m_lotRouteStepID, LotRouteStepID("L1", "S1"));
    EXPECT_EQ(request.m_lots[3].m_status, InputLot::LotStatus::Hold);
    // An absent priority class is none and no default class; the numeric priority is kept beside
    // it.
    EXPECT_EQ(request.m_lots[7].m_priorityClass, boost::none);
    EXPECT_EQ(request.m_lots[7].m_priority, 4u);
    // The changeover file has Windows line ends: the last column is matched and clean.
    EXPECT_EQ(request.m_changeoverTimes[0].m_changeoverTime.get().getSeconds(), 600);
    EXPECT_EQ(request.m_changeoverTimes[1].m_toChangeoverTimeRecipeGroup, "RG1");
    // Statuses of other load ports are kept when reading. Leaving them out is the work of the
    // Preprocessor.
    EXPECT_EQ(request.m_toolStatuses[2].m_loadPortIndex, 2u);
    EXPECT_EQ(request.m_processabilities[9].m_toolID, "T2");
    EXPECT_EQ(request.m_productionTargets[2].m_type, InputProductionTarget::ProductionTargetType::S);

    EXPECT_EQ(withoutSiteDefaults(messages(capture, Severity::warning)), std::vector<std::string>{notesSkipped});
    EXPECT_TRUE(messages(capture, Severity::error).empty());
    auto const traces = messages(capture, Severity::trace);
    // Asserted first because front and back are undefined on an empty vector.
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.front(), "Start Reading  the input data");
    EXPECT_EQ(traces.back(), "Finish Reading  the input data");
}

// Two files with the columns of lots: the first one supplies all rows and the second is dropped
// whole, not merged.
TEST(VeltrinRead, TheFirstFileOfAKindInNameOrderWins) {
    SiteDirectory site;
    // "a" sorts before "lots.csv"; a subdirectory's files come right after it.
    fs::create_directory("input/a");
    // PriorityClass and ReportRunDateTime are left empty and Status has no column. Each gives a
    // warning but none costs the row.
    SiteDirectory::write("input/a/lots.csv", lotSignature + "\nSTK;LA;M1;2020-08-17T06:00:00;1;;;S1;5\n");
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");
    // One lot and not nine: no row of input/lots.csv has been added.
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

// A kind is settled by the first file with rows and not by the first matching header. The empty
// a_lots.csv comes earlier in name order, yet the 8 lots of lots.csv are read and no duplicate is
// reported.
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
    // Two skipped lines and the notice about notes.txt.
    ASSERT_EQ(warnings.size(), 3u);
    std::string const header = " in File with header " + lotSignature + " is skipped";
    // The message names the first needed column that the line is too short for: four fields are
    // there and Status would be the fifth.
    EXPECT_EQ(warnings[0], "Line 2020;short;M1;T1" + header +
                               ": it has 4 fields, and column \"Status\" is field 5 (file \"input/lots.csv\", line 10)");
    EXPECT_EQ(warnings[1], "Empty line" + header + " (file \"input/lots.csv\", line 11)");
}

// All three files are removed at once, and each repair brings the next message to light: lots,
// then tools, masks and processabilities. The texts also show three degrees of near miss: no file
// with the columns, a file that lacks one, and a file with the right header but no readable row.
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
    // The header says MaskLibrarySize where MasksLibrarysize is needed. Names must match exactly,
    // so this counts as a missing column.
    SiteDirectory::write("input/tools.csv", "ToolID;LotsLoadPortsCount;MasksLoadPortsCount;MaskLibrarySize;"
                                            "ChangeoverTimeHardwareType\nT1;1;1;1;HW\n");
    EXPECT_EQ(failureOf("site.cfg"), "No input tools found. (directory \"input\": file \"input/tools.csv\", line 1, "
                                     "lacks column \"MasksLibrarysize\")");
    SiteDirectory::write("input/tools.csv", "ToolID;LotsLoadPortsCount;MasksLoadPortsCount;MasksLibrarysize;"
                                            "ChangeoverTimeHardwareType\nT1;1;1;1;HW\n");
    EXPECT_EQ(failureOf("site.cfg"), "No input masks found. (directory \"input\": no file has the columns "
                                     "Location;MaskID;PodIDNew;ReportRunDateTime;Status)");
    // The columns stand in another order than in the message above, which doesn't matter. The
    // report time x is no date, but the row still counts and the masks are no longer missing.
    SiteDirectory::write("input/masks.csv", "MaskID;Status;Location;PodIDNew;ReportRunDateTime\nM1;UP;T1;P;x\n");
    fs::remove_all("input/plan");
    EXPECT_EQ(failureOf("site.cfg"), "No input processabilities found. (directory \"input\": no file has the "
                                     "columns CTime;ChangeoverTimeRecipeGroup;LotNumber;PTime;ReportRunDateTime;"
                                     "RouteStepID;ToolID)");
}

// The link leads to a folder that is already walked under its own name. The 10 rows alone would
// prove little, since a second file of a kind isn't read anyway; the exact list of warnings shows
// that the link wasn't followed.
TEST(VeltrinRead, DirectoriesBehindLinksAreNotEntered) {
    SiteDirectory site;
    fs::create_directory_symlink(site.root() / "input" / "plan", "input/zz");
    testSupport::LogCapture capture;
    EXPECT_EQ(read("site.cfg").m_processabilities.size(), 10u);
    EXPECT_EQ(withoutSiteDefaults(messages(capture, Severity::warning)),
              (std::vector<std::string>{notesSkipped, "Skipped \"input/zz\": a link to a directory is not entered"}));
}

// Every entry below the input directory that is no directory is a data file,
// whatever its name: read when it is a regular file (links followed), refused
// as a file that cannot be read when it is anything else. A folder is walked,
// unless it has an export's name; one behind a link is not entered, with a
// warning. Only a name that does not exist is data not given.
struct DataFileCase {
    // Becomes the last part of the test name, so it has to be unique and made of letters, digits
    // and underscores.
    char const* name;
    // Puts the entry in place of the site's input/targets.csv (removed before),
    // or beside it.
    std::function<void()> make;
    // Compared with the whole exception text, and also searched for in the error lines of the log.
    char const* refusal;  // empty when the site is read
    std::size_t nmbTargets;  // when it is read
    // Compared together with the notice about notes.txt, so an empty string means that this notice
    // is the one warning expected.
    char const* warning;  // besides the fixture's, when it is read; or empty
};

// GoogleTest finds this by the namespace of the type and prints the name of a case. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(DataFileCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

// Needs no state of its own: it ties the cases to the test, and each run builds its own site.
class VeltrinDataFiles : public testing::TestWithParam<DataFileCase> {};

// One body for both outcomes. The refusal stays empty when read returns, so comparing it tells
// which way the run went before the details are checked.
TEST_P(VeltrinDataFiles, ThatAreThereAreReadOrRefused) {
    DataFileCase const& c = GetParam();
    SiteDirectory site;
    // The good file waits beside the input directory, where read doesn't look, until the case
    // moves it back, links to it or leaves it there.
    fs::rename("input/targets.csv", "targets.csv");
    // Runs inside the site, because the cases use relative paths. It has to come before the
    // capture and the read.
    c.make();
    testSupport::LogCapture capture;
    std::string refusal;
    std::size_t nmbTargets = 0;
    try {
        nmbTargets = read("site.cfg").m_productionTargets.size();
    } catch (std::exception const& exception) {
        refusal = exception.what();
    }
    EXPECT_EQ(c.refusal, refusal);
    std::vector<std::string> warnings = withoutSiteDefaults(messages(capture, Severity::warning));
    // The branch follows the expectation and not the result, so a wrong outcome still fails in the
    // comparison above.
    if (*c.refusal == '\0') {
        EXPECT_EQ(c.nmbTargets, nmbTargets);
        std::vector<std::string> expected{notesSkipped};
        if (*c.warning != '\0') {
            expected.emplace_back(c.warning);
        }
        // Both lists are sorted because the place of a warning depends on the name of its entry:
        // input/archive is met before input/notes.txt.
        std::sort(expected.begin(), expected.end());
        std::sort(warnings.begin(), warnings.end());
        EXPECT_EQ(expected, warnings);
        EXPECT_TRUE(messages(capture, Severity::error).empty());
    } else {
        // Told once, as a refusal, and never as a file skipped.
        EXPECT_EQ(countStartingWith(warnings, "Skipped \"input/targets.csv\""), 0u) << testing::PrintToString(warnings);
        // Captured lines begin with their severity. Exactly one error line may hold the refusal,
        // so logging it both where it arises and where it is caught would fail here.
        std::vector<std::string> const lines = capture.lines();
        EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [&c](std::string const& a_line) {
                      return a_line.rfind("error ", 0) == 0 && a_line.find(c.refusal) != std::string::npos;
                  })) << testing::PrintToString(lines);
    }
}

// The target of a relative link is resolved from the folder that holds the link, so
// "../targets.csv" in input means the file put aside, while "targets.csv" there points to itself
// and forms the loop. Absent and LinkToNothing differ on purpose: without an entry the data is
// just not given, but a link that leads nowhere is an entry that can't be read. A FIFO without a
// writer would block and /dev/zero never ends, so a wrong order of checks shows as a hanging test.
INSTANTIATE_TEST_SUITE_P(
    VeltrinRead, VeltrinDataFiles,
    testing::Values(
        DataFileCase{"RegularFile", [] { fs::rename("targets.csv", "input/targets.csv"); }, "", 4, ""},
        DataFileCase{"LinkToARegularFile", [] { fs::create_symlink("../targets.csv", "input/targets.csv"); }, "", 4,
                     ""},
        DataFileCase{"Absent", [] {}, "", 0, ""},
        DataFileCase{"LinkToNothing",
                     [] { fs::create_symlink("/nonexistent-share/targets.csv", "input/targets.csv"); },
                     "Cannot open \"input/targets.csv\": No such file or directory", 0, ""},
        DataFileCase{"LinkLoop", [] { fs::create_symlink("targets.csv", "input/targets.csv"); },
                     "Cannot open \"input/targets.csv\": Too many levels of symbolic links", 0, ""},
        DataFileCase{"Fifo", [] { ASSERT_EQ(::mkfifo("input/targets.csv", 0600), 0); },
                     "Cannot read \"input/targets.csv\": not a regular file but a FIFO", 0, ""},
        DataFileCase{"LinkToDevZero", [] { fs::create_symlink("/dev/zero", "input/targets.csv"); },
                     "Cannot read \"input/targets.csv\": not a regular file but a device", 0, ""},
        DataFileCase{"Directory",
                     [] {
                         // A readable export lies inside, but a folder with an export's name is
                         // refused and not searched.
                         fs::create_directory("input/targets.csv");
                         fs::rename("targets.csv", "input/targets.csv/targets.csv");
                     },
                     "Cannot read \"input/targets.csv\": not a regular file but a directory", 0, ""},
        DataFileCase{"LinkToADirectory",
                     [] {
                         // The same through a link: the name decides for a refusal before the rule
                         // about links to folders can turn it into a mere warning.
                         fs::create_directory("archive");
                         fs::rename("targets.csv", "archive/targets.csv");
                         fs::create_directory_symlink("../archive", "input/targets.csv");
                     },
                     "Cannot read \"input/targets.csv\": not a regular file but a directory", 0, ""},
        // Any name is a data file's.
        DataFileCase{"FifoOfAnotherName",
                     [] {
                         // The targets are complete here, so the refusal comes from the pipe
                         // alone, although it lies in a subfolder and has no export's name.
                         fs::rename("targets.csv", "input/targets.csv");
                         // A failed assertion leaves the lambda and not the test, which then goes
                         // on and fails at the refusal.
                         ASSERT_EQ(::mkfifo("input/plan/pipe", 0600), 0);
                     },
                     "Cannot read \"input/plan/pipe\": not a regular file but a FIFO", 0, ""},
        // Folders of other names: walked, or not entered behind a link.
        DataFileCase{"DirectoryOfAnotherName",
                     [] {
                         // An ordinary folder name: the walk goes in and finds the 4 targets.
                         fs::create_directory("input/archive");
                         fs::rename("targets.csv", "input/archive/targets.csv");
                     },
                     "", 4, ""},
        DataFileCase{"LinkToADirectoryOfAnotherName",
                     [] {
                         // The folder lies outside input and can be reached through the link
                         // alone. As that isn't entered, no targets are read and a warning says
                         // so.
                         fs::create_directory("archive");
                         fs::rename("targets.csv", "archive/targets.csv");
                         fs::create_directory_symlink("../archive", "input/archive");
                     },
                     "", 0, "Skipped \"input/archive\": a link to a directory is not entered"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

// Bad data files end the read, but a bad parameter file doesn't: the Request comes back with the
// flag unset and the problem is logged as an error.
TEST(VeltrinRead, AParameterFileThatCannotBeReadIsLoggedOnce) {
    SiteDirectory site;
    append("site.cfg", "SCHEDULER_PARAMETERS_PATH=missing.parameters.xml\n");
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");
    EXPECT_FALSE(request.m_schedulerParametersLoaded);
    auto const errors = messages(capture, Severity::error);
    // The count guards against a second report of the same failure, and the search below checks
    // its full wording.
    EXPECT_EQ(countStartingWith(errors, "Cannot read parameter file "), 1u);
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Cannot read parameter file \"missing.parameters.xml\": Cannot open \"missing.parameters.xml\": "
                        "No such file or directory. The run only constructs solutions (file \"site.cfg\", line 5, key "
                        "\"SCHEDULER_PARAMETERS_PATH\", value \"missing.parameters.xml\")"),
              errors.end());
}

// Opening a FIFO for reading waits for a writer, and there is none here. The kind of file has to
// be checked first, or this test would never end.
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

// The same file name is used twice, first with a complete file and then with a truncated one, so
// the configuration stays unchanged between the two reads.
TEST(VeltrinRead, ParametersAreTakenOnlyWhenTheWholeFileLoads) {
    SiteDirectory site;
    scheduler::Parameters parameters;
    parameters.m_randomSeed = 42;
    parameters.m_maxNmbThreads = 3;
    // Written by the library's own persistence, so the text that is cut below has the form the
    // loader expects.
    base::persistence::saveToFile(L"good.parameters.xml", parameters);
    append("site.cfg", "SCHEDULER_PARAMETERS_PATH=good.parameters.xml\n");
    Request const loaded = read("site.cfg");
    EXPECT_TRUE(loaded.m_schedulerParametersLoaded);
    EXPECT_EQ(loaded.m_schedulerParameters.m_randomSeed, 42u);
    EXPECT_EQ(loaded.m_schedulerParameters.m_maxNmbThreads, 3u);

    // Cut off after the thread count: nothing of it is taken.
    std::string const text = SiteDirectory::read("good.parameters.xml");
    // The 16 is the length of "</maxNmbThreads>", so the cut falls right after a complete element.
    // A loader that fills the result as it goes would already hold 3 threads when it meets the
    // end.
    SiteDirectory::write("good.parameters.xml", text.substr(0, text.find("</maxNmbThreads>") + 16));
    testSupport::LogCapture capture;
    Request const broken = read("site.cfg");
    EXPECT_FALSE(broken.m_schedulerParametersLoaded);
    // Compared with a fresh Parameters object, so the test stays right when the default changes.
    EXPECT_EQ(broken.m_schedulerParameters.m_maxNmbThreads, scheduler::Parameters().m_maxNmbThreads);
    EXPECT_EQ(countStartingWith(messages(capture, Severity::error), "Cannot read parameter file "), 1u);
}

// Every file of the site (the configuration and each export, here in any
// subdirectory) rewritten with its line ends as LF, CR LF, CR alone (old Mac
// files) or a mix of them: the same rows, the same scheduling request, the same
// warnings with the same lines.
TEST(VeltrinRead, EveryLineEndReadsAlike) {
    // What must be the same for each kind of line end: the outcome of the whole path from file to
    // scheduler, and the messages.
    struct Read {
        scheduler::Request request;
        std::vector<std::string> warnings;
    };
    // Builds a new site on each call, so one rewriting never works on the result of another. The
    // line ends given are used in turn.
    auto const readWithLineEnds = [](std::vector<std::string> const& a_lineEnds) {
        SiteDirectory site;
        for (fs::recursive_directory_iterator entry("."), end; entry != end; ++entry) {
            if (!fs::is_regular_file(entry->status())) {
                continue;
            }
            std::string text;
            // Starts again for each file, so each one begins with the first line end of the list.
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
        // Braces evaluate from left to right: the scheduler request is built first, so warnings
        // logged by the Transformation are in the list as well.
        return Read{transformation.getSchedulerRequest(), withoutSiteDefaults(messages(capture, Severity::warning))};
    };
    Read const lf = readWithLineEnds({"\n"});
    // Makes sure the reference holds something; two empty requests would be equal too.
    EXPECT_EQ(lf.request.m_scenario.m_jobs.size(), 4u);
    // The type of the first element is written out so that the type of the list can be deduced;
    // the plain braces after it follow. The last entry is the mix.
    for (std::vector<std::string> const& lineEnds :
         {std::vector<std::string>{"\r\n"}, {"\r"}, {"\r", "\n", "\r\n"}}) {
        // Names the line ends in use when one of the checks below fails.
        SCOPED_TRACE(testing::PrintToString(lineEnds));
        Read const other = readWithLineEnds(lineEnds);
        EXPECT_TRUE(other.request == lf.request);
        // The warnings quote line numbers, so equal lists also show that lines are counted alike.
        EXPECT_EQ(other.warnings, lf.warnings);
    }
}

// The inputs are complete, yet a missing output directory ends the read, with the line and key
// that named it. For a configuration file that doesn't exist there is no line to quote, so the
// message holds the name alone.
TEST(VeltrinRead, ConfigurationFailuresComeFirst) {
    SiteDirectory site;
    fs::remove_all("output");
    EXPECT_EQ(failureOf("site.cfg"), "Output directory \"output\" does not exist. (file \"site.cfg\", line 2, key "
                                     "\"OUTPUT_DATA_PATH\", value \"output\")");
    EXPECT_EQ(failureOf("other.cfg"), "Configuration file \"other.cfg\" does not exist.");
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
