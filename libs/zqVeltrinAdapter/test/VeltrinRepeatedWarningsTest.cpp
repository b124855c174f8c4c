// A fault that stands on many lines of a site file draws a handful of
// warnings, not one per line, whether the reader, the preprocessing, the
// translation or the translation of a schedule finds it: the first lines
// with it are each told, the others are counted in one warning. A message
// quotes the start of a long text, with its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SiteFixture.h"
#include "SiteRows.h"
#include "base/text/CountedWarning.h"
#include "scheduler/model/Response.h"
#include "zqVeltrinAdapter/TransformationImpl.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

// Must exceed NMB_TOLD by a wide margin: a reader that warned for each line would give 1000
// warnings here, where the test accepts NMB_TOLD + 1.
constexpr unsigned NMB_LINES = 1000;
// Taken from the class that does the counting, so the expected totals follow when the number of
// warnings told there changes.
constexpr unsigned NMB_TOLD = base::CountedWarning::NMB_TOLD;

// One fault planted in one file of a site on disk. The texts are held as plain pointers, so a case
// must be given literals or other storage that outlives the test run.
struct RepeatedCase {
    char const* name;
    char const* file;
    // Returns the line without its newline, which the test adds. An empty result therefore becomes
    // an empty line of the file.
    std::function<std::string(unsigned a_k)> line;  // the k-th line appended, from 0
    // Lower than the number of lines appended where the first of them is not a fault: 1000 equal
    // keys hold 999 repeats.
    unsigned nmbFaults;                              // of the lines appended
    // Compared with the beginning of each message, so it has to stop before any text that differs
    // from line to line, such as the number in "UNKNOWN_7".
    char const* start;                               // of the warnings about them
    // The kind the count names.
    char const* kind;
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failure would print
// the bytes of the struct instead of the name of the case.
void PrintTo(RepeatedCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinRepeatedWarnings : public ::testing::TestWithParam<RepeatedCase> {
protected:
    // GoogleTest constructs a new fixture object for each case, so this member is set up before
    // the body appends its lines and is destroyed after it.
    SiteDirectory const m_site;
};

// A row of the lots export up to the separator before the wafer count. Users append the count, the
// route step and the lot, as in "25;S1;L1".
std::string const lotRow = "2020-08-17T05:55:00;c;M1;STK1;Wait;;Standard_PIT;2;";

// Leaves the parenthesis open on purpose: the caller goes on with the column and the value and
// closes it.
std::string lotsLine(unsigned a_line) { return "(file \"input/lots.csv\", line " + std::to_string(a_line); }

// Appends the faulty lines, reads the site and keeps the warnings that concern the fault. Expected
// are NMB_TOLD warnings about single lines and, after them, one count of the others.
TEST_P(VeltrinRepeatedWarnings, AreCountedAfterTheFirstFew) {
    RepeatedCase const& c = GetParam();
    std::string const before = SiteDirectory::read(c.file);
    // Counts newlines, so the file has to end with one; otherwise the first appended line would
    // join the last old one and the expected line number would be off.
    unsigned const nmbLinesBefore = static_cast<unsigned>(std::count(before.begin(), before.end(), '\n'));
    std::string appended;
    for (unsigned k = 0; k < NMB_LINES; ++k) {
        appended += c.line(k) + "\n";
    }
    // The last argument makes the write append. The valid lines of the file stay in front, so the
    // faults start at line nmbLinesBefore + 1.
    SiteDirectory::write(c.file, appended, true);
    // Has to exist before the read, since it is the reader that logs the warnings.
    testSupport::LogCapture capture;
    read("site.cfg");
    std::vector<std::string> warnings;
    for (std::string const& warning : messages(capture, Severity::warning)) {
        // Two forms belong to the fault: a told line, which begins with the text of the case, and
        // the count, which begins with the file name and names the kind in parentheses. The 2
        // covers the colon and the blank, so "site.cfg: " is compared over 10 characters. Other
        // warnings of the site are left out.
        if (warning.compare(0, std::string(c.start).size(), c.start) == 0 ||
            (warning.compare(0, std::string(c.file).size() + 2, std::string(c.file) + ": ") == 0 &&
             warning.find(std::string("(") + c.kind + ")") != std::string::npos)) {
            warnings.push_back(warning);
        }
    }
    // An ASSERT, because back() below must not be called on an empty vector.
    ASSERT_EQ(warnings.size(), NMB_TOLD + 1) << testing::PrintToString(warnings);
    EXPECT_EQ(warnings.back(), std::string(c.file) + ": " + std::to_string(c.nmbFaults - NMB_TOLD) +
                                   " more lines alike (" + c.kind + "), up to line " +
                                   std::to_string(nmbLinesBefore + NMB_LINES));
}

// The kinds are pinned by lines that are distinct or equal as the fault needs. The LX rows differ
// in their lot, so they are no repeated lots, while the rows of L1 all repeat the lot that the
// file already holds, which makes all 1000 of them faults. The two blanks in "parameter  is"
// enclose the empty text that is quoted.
INSTANTIATE_TEST_SUITE_P(
    SiteFiles, VeltrinRepeatedWarnings,
    ::testing::Values(
        RepeatedCase{"ConfigurationLinesWithoutValue", "site.cfg",
                     [](unsigned a_k) { return "# note " + std::to_string(a_k); }, NMB_LINES, "Configuration parameter #",
                     "no value"},
        RepeatedCase{"EmptyConfigurationLines", "site.cfg", [](unsigned) { return std::string(); }, NMB_LINES,
                     "Configuration parameter  is not given", "no value"},
        RepeatedCase{"UnknownConfigurationKeys", "site.cfg",
                     [](unsigned a_k) { return "UNKNOWN_" + std::to_string(a_k) + "=1"; }, NMB_LINES,
                     "Unknown configuration parameter ignored",
                     "unknown key"},
        // The first line sets the key; each later one repeats the one before.
        RepeatedCase{"ConfigurationKeysGivenAgain", "site.cfg", [](unsigned) { return std::string("SKIP_HOLD=no"); },
                     NMB_LINES - 1, "Configuration parameter given more than once",
                     "repeated key"},
        RepeatedCase{"ShortLinesOfAnExport", "input/lots.csv", [](unsigned) { return std::string("L;S"); }, NMB_LINES,
                     "Line L;S in File with header ",
                     "short line"},
        RepeatedCase{"EmptyLinesOfAnExport", "input/lots.csv", [](unsigned) { return std::string(); }, NMB_LINES,
                     "Empty line in File with header ",
                     "empty line"},
        RepeatedCase{"FieldsAfterTheHeader", "input/tools.csv",
                     [](unsigned a_k) { return "TX" + std::to_string(a_k) + ";1;1;1;HW1;extra"; }, NMB_LINES,
                     "Fields after the header's",
                     "fields after the header's columns"},
        RepeatedCase{"FieldsReadAsAValueTheyDoNotHold", "input/lots.csv",
                     [](unsigned a_k) { return lotRow + std::to_string(a_k) + " wafers;S1;LX" + std::to_string(a_k); },
                     NMB_LINES, "Text after the count ignored",
                     "column \"WafersCount\": Text after the count ignored"},
        RepeatedCase{"RepeatedLots", "input/lots.csv", [](unsigned) { return lotRow + "25;S1;L1"; }, NMB_LINES,
                     "Duplicated LotRouteStepID",
                     "repeated lot route step"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

// The rows of a site built in code, as the reader leaves them: each list has
// its file, each row its line.
constexpr unsigned NMB_ROWS = 10000;

// The counterpart of RepeatedCase for faults found after reading: rows are added to a request in
// memory, and no file is read.
struct TranslationCase {
    char const* name;
    // Adds the rows with the fault to the site of lot L1 on tool X.
    std::function<void(Request& a_site)> addRows;
    // Set for faults that show when a scheduler response is translated back; the other cases are
    // complete once the translation is constructed.
    bool translatesASchedule;  // of the site, all its lot steps without time
    unsigned nmbFaults;        // rows (or lot steps) with the fault
    // Searched anywhere in the message, unlike the start of a RepeatedCase, because such a message
    // can begin with the name of the lot.
    char const* told;          // a part of the warnings about the rows told
    // Also the key into the map of last lines. A name that is not in that map makes at() throw.
    char const* file;          // of the rows, as the count names it
    char const* kind;          // the kind the count names
};

void PrintTo(TranslationCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

// Needs no site directory: the files named in the messages are labels that the test puts into the
// origins.
class VeltrinRepeatedTranslationWarnings : public ::testing::TestWithParam<TranslationCase> {};

// Each row of the list on the line after the one before it, the first on line
// 2, below the header; returns the last line.
template <typename Row>
unsigned numberLines(std::vector<Row> const& a_rows, RowOrigins& a_origins, char const* a_file) {
    a_origins.m_file = a_file;
    a_origins.m_lines.clear();
    for (std::uint32_t line = 2; line < a_rows.size() + 2; ++line) {
        a_origins.m_lines.push_back(line);
    }
    return static_cast<unsigned>(a_rows.size() + 1);
}

// A schedule of the translated site that puts every lot step at the start of
// the horizon, taking no time.
void translateSchedule(TransformationImpl& a_translation) {
    // Handed back below together with the response, because a response is kept only for the
    // scenario that the translation built.
    scheduler::Request const& request = a_translation.getSchedulerRequest();
    scheduler::Response response;
    // A response counts as completed only if its type is not Incomplete and at least one solution
    // was constructed. Without these two lines it would be dropped and no step would be
    // translated.
    response.m_type = scheduler::ResponseType::Final;
    response.m_statistics.m_nmbConstructedSolutions = 1;
    // One job is added for each assignment, even if it gets no operation, so that the position in
    // m_jobs still identifies the job.
    for (auto const& assignment : a_translation.getOperationAssignment()) {
        response.m_jobs.emplace_back();
        for (unsigned index = 0; index < assignment.size(); ++index) {
            // Operations without a tool are passed over. m_originalIndex keeps the position in the
            // full list, so the gaps do not shift the later ones.
            if (!assignment[index].m_toolID.empty()) {
                scheduler::ScheduledOperation operation;
                operation.m_originalIndex = index;
                // Begin and end are the same, which gives every scheduled step the empty time
                // interval that the case is about.
                operation.m_processingInterval = base::Interval(at(0), at(0));
                response.m_jobs.back().m_operations.push_back(operation);
            }
        }
    }
    a_translation.setSchedulerResponse(request, response);
    // Returns from this helper alone when it fails; the calling test goes on to its own checks.
    ASSERT_TRUE(a_translation.isResponseAvailable());
}

// Works like the test on files, but with rows numbered by hand. The faults are found while the
// TransformationImpl is constructed or, for some cases, while a schedule is translated back.
TEST_P(VeltrinRepeatedTranslationWarnings, AreCountedAfterTheFirstFew) {
    TranslationCase const& c = GetParam();
    Request site = oneLotSite();
    // Must come before the numbering: rows added later would have no line.
    c.addRows(site);
    Request::Origins& origins = site.m_origins;
    // Filling the map also writes the file and line numbers into the origins of the site, so it
    // has to happen before the site is moved into the translation.
    std::map<std::string, unsigned> const lastLines{
        {"input/lots.csv", numberLines(site.m_lots, origins.m_lots, "input/lots.csv")},
        {"input/masks.csv", numberLines(site.m_masks, origins.m_masks, "input/masks.csv")},
        {"input/plan.csv", numberLines(site.m_processabilities, origins.m_processabilities, "input/plan.csv")},
        {"input/toolstatus.csv", numberLines(site.m_toolStatuses, origins.m_toolStatuses, "input/toolstatus.csv")},
        {"input/targets.csv", numberLines(site.m_productionTargets, origins.m_productionTargets, "input/targets.csv")},
        {"input/frozen.csv", numberLines(site.m_frozenLots, origins.m_frozenLots, "input/frozen.csv")}};
    testSupport::LogCapture capture;
    // Moves the site, so `origins` must not be used from here on. The capture above is already
    // open, because the constructor itself logs.
    TransformationImpl translation(std::move(site));
    if (c.translatesASchedule) {
        translateSchedule(translation);
    }
    std::string const countOfKind = std::string(c.file) + ": ";
    std::vector<std::string> warnings;
    for (std::string const& warning : messages(capture, Severity::warning)) {
        // The file name alone is not enough for the count, since several kinds can be counted for
        // the same file; the kind in parentheses tells them apart.
        if (warning.find(c.told) != std::string::npos ||
            (warning.rfind(countOfKind, 0) == 0 &&
             warning.find(std::string("(") + c.kind + ")") != std::string::npos)) {
            warnings.push_back(warning);
        }
    }
    ASSERT_EQ(warnings.size(), NMB_TOLD + 1) << testing::PrintToString(warnings);
    EXPECT_EQ(warnings.back(), countOfKind + std::to_string(c.nmbFaults - NMB_TOLD) + " more lines alike (" + c.kind +
                                   "), up to line " + std::to_string(lastLines.at(c.file)));
}

std::string numbered(char const* a_prefix, unsigned a_k) { return a_prefix + std::to_string(a_k); }

// Lots X0, X1, ... of the mask, and of no processability unless asked.
void addLots(Request& a_site, std::string const& a_maskID, bool a_withProcessabilities = false,
             InputLot::LotStatus a_status = InputLot::LotStatus::Wait) {
    for (unsigned k = 0; k < NMB_ROWS; ++k) {
        // The names differ, so the rows are not taken for repeated lots, which would draw a
        // warning of another kind.
        a_site.m_lots.push_back(lot(numbered("X", k), 25, a_maskID));
        a_site.m_lots.back().m_status = a_status;
        if (a_withProcessabilities) {
            // Both times are 0, so the shortest duration of these lots is 0 seconds. The cases on
            // steps without time rely on that; for the others it is enough that the row exists.
            a_site.m_processabilities.push_back(processability(numbered("X", k), "X", 0, 0));
        }
    }
}

// nmbFaults depends on whether the lot L1 of the site shares the fault. A schedule without time
// affects its step too, hence NMB_ROWS + 1, whereas L1 has a shortest duration above 0 and is not
// counted there. An unknown mask gives two kinds of warning for the same rows, checked by a case
// each.
INSTANTIATE_TEST_SUITE_P(
    SiteRows, VeltrinRepeatedTranslationWarnings,
    ::testing::Values(
        TranslationCase{"UnknownMasksOfLots", [](Request& a_site) { addLots(a_site, "MX", true); }, false, NMB_ROWS,
                        "MX given in lots does not exist in the list of masks", "input/lots.csv",
                        "mask not in the list of masks"},
        TranslationCase{"LotsWithoutTheirMask", [](Request& a_site) { addLots(a_site, "MX", true); }, false, NMB_ROWS,
                        "is not considered in the request as its masks is not given in the list", "input/lots.csv",
                        "lots whose mask is not given not considered"},
        TranslationCase{"LotsWithTheirMaskDown",
                        [](Request& a_site) {
                            // The mask has to be in the list with status DOWN; if it were absent,
                            // the lots would be reported for a mask that is not given.
                            a_site.m_masks.push_back(mask("MD", "STK", InputMask::MaskStatus::DOWN));
                            addLots(a_site, "MD", true);
                        },
                        false, NMB_ROWS, "is not considered in the request as its mask MD is down", "input/lots.csv",
                        "lots whose mask is down not considered"},
        TranslationCase{"LotsWithoutProcessability", [](Request& a_site) { addLots(a_site, "M1"); }, false, NMB_ROWS,
                        "is not considered in the request as there is no processability", "input/lots.csv",
                        "lots without processability not considered"},
        TranslationCase{"LotsOnHold",
                        [](Request& a_site) { addLots(a_site, "M1", true, InputLot::LotStatus::Hold); }, false,
                        NMB_ROWS,
                        "is not considered in the request as its status is HOLD", "input/lots.csv",
                        "lots on hold not considered"},
        TranslationCase{"UnknownToolsOfProcessabilities",
                        [](Request& a_site) {
                            // All rows are for L1 and each names another tool, so the one fault
                            // they have is that the tool is unknown.
                            for (unsigned k = 0; k < NMB_ROWS; ++k) {
                                a_site.m_processabilities.push_back(processability("L1", numbered("T", k), 60, 300));
                            }
                        },
                        false, NMB_ROWS, "given in processabilities does not exist in the list of tools",
                        "input/plan.csv",
                        "tool not in the list of tools"},
        TranslationCase{"RepeatedToolStatuses",
                        [](Request& a_site) {
                            // Runs once more than NMB_ROWS: the first status is no duplicate, so
                            // 10001 rows hold 10000 faults.
                            for (unsigned k = 0; k <= NMB_ROWS; ++k) {
                                a_site.m_toolStatuses.push_back(toolStatus("X", 0, 600, 1200));
                            }
                        },
                        false, NMB_ROWS, "Duplicated tool status in InputToolStatus", "input/toolstatus.csv",
                        "duplicated tool status"},
        TranslationCase{"TargetsOfOtherMoveTargets",
                        [](Request& a_site) {
                            // Sets the move target of P to 100. Each row of the loop then gives
                            // 200 for another lot, so it contradicts this one without repeating a
                            // couple of lot and target.
                            a_site.m_productionTargets.push_back(target(boost::none, "P", 100, 0, "L1"));
                            for (unsigned k = 0; k < NMB_ROWS; ++k) {
                                a_site.m_productionTargets.push_back(
                                    target(boost::none, "P", 200, 0, numbered("X", k)));
                            }
                        },
                        false, NMB_ROWS, "P is given different move targets", "input/targets.csv",
                        "target given different move targets"},
        TranslationCase{"RepeatedTargetCouples",
                        [](Request& a_site) {
                            // The move target stays at 100, so the rows do not contradict each
                            // other. Only the couple of L1 and P repeats, from the second row on.
                            for (unsigned k = 0; k <= NMB_ROWS; ++k) {
                                a_site.m_productionTargets.push_back(target(boost::none, "P", 100, 0, "L1"));
                            }
                        },
                        false, NMB_ROWS, "are duplicated in InputTargets", "input/targets.csv",
                        "duplicated couple of lot route step and target"},
        TranslationCase{"RepeatedFrozenLots",
                        [](Request& a_site) {
                            // The first row is valid and the 10000 after it repeat it.
                            for (unsigned k = 0; k <= NMB_ROWS; ++k) {
                                a_site.m_frozenLots.push_back(frozen("L1", "X"));
                            }
                        },
                        false, NMB_ROWS, "is given more than one time in the list of frozen lots", "input/frozen.csv",
                        "frozen lot route step given again"},
        TranslationCase{"FrozenLotsWithoutProcessability",
                        [](Request& a_site) {
                            // The lots F0, F1 and so on differ from each other, so they are not
                            // repeats, and no processability is added for them.
                            for (unsigned k = 0; k < NMB_ROWS; ++k) {
                                a_site.m_frozenLots.push_back(frozen(numbered("F", k), "X"));
                            }
                        },
                        false, NMB_ROWS, "which is frozen is not given any processability", "input/frozen.csv",
                        "frozen lot without processability"},
        TranslationCase{"ScheduledStepsWithoutTime", [](Request& a_site) { addLots(a_site, "M1", true); }, true,
                        NMB_ROWS + 1,
                        "Detected an OutputLotRouteStep that has an empty time interval", "input/lots.csv",
                        "steps of an empty time interval"},
        TranslationCase{"StepsOfNoShortestDuration", [](Request& a_site) { addLots(a_site, "M1", true); }, true,
                        NMB_ROWS,
                        "has a shortest duration of 0 seconds", "input/lots.csv", "steps of no shortest duration"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

// A text longer than 200 bytes is quoted as its first 200, with its length,
// in a warning, an error record or a refusal.
struct ExcerptCase {
    char const* name;
    std::function<void()> write;
    // The whole message, not a part of it: the test compares for equality, so the quoted length
    // and the place are checked as well.
    std::string message;  // a warning, or the refusal
};

void PrintTo(ExcerptCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinMessageExcerpts : public ::testing::TestWithParam<ExcerptCase> {
protected:
    SiteDirectory const m_site;
};

// Lengthens a file of the site, reads it and looks for the expected message among the refusal and
// the logged warnings and errors.
TEST_P(VeltrinMessageExcerpts, QuoteTheStartOfALongText) {
    GetParam().write();
    testSupport::LogCapture capture;
    std::vector<std::string> messagesSeen;
    // A path that cannot be used ends the read with an exception, while the other cases only log.
    // Both ways lead into one list, so the cases need not say which applies.
    try {
        read("site.cfg");
    } catch (std::exception const& exception) {
        messagesSeen.push_back(exception.what());
    }
    for (Severity const severity : {Severity::warning, Severity::error}) {
        for (std::string const& message : messages(capture, severity)) {
            messagesSeen.push_back(message);
        }
    }
    // Exactly one, so a message that is logged twice fails too. A record that puts other words in
    // front of the same text is not equal and does not count.
    EXPECT_EQ(std::count(messagesSeen.begin(), messagesSeen.end(), GetParam().message), 1)
        << GetParam().message << "\namong\n"
        << testing::PrintToString(messagesSeen);
}

std::string const a5000(5000, 'a');
// The quoted form of a5000 alone. When other text precedes it, the 200 bytes include that text:
// "L9 " takes 3 of them, which leaves 197 letters, and the length becomes 5003.
std::string const shown = std::string(200, 'a') + "... (5000 bytes)";

INSTANTIATE_TEST_SUITE_P(
    SiteFiles, VeltrinMessageExcerpts,
    ::testing::Values(
        ExcerptCase{"ConfigurationLine", [] { SiteDirectory::write("site.cfg", a5000 + "\n", true); },
                    "Configuration parameter " + shown +
                        " is not given a corresponding value in the file site.cfg (line 5)"},
        ExcerptCase{"ConfigurationPath", [] { SiteDirectory::write("site.cfg", "INPUT_DATA_PATH=" + a5000 + "\n", true); },
                    "Cannot access \"" + shown + "\": File name too long (file \"site.cfg\", line 5, key "
                                                 "\"INPUT_DATA_PATH\", value \"" +
                        shown + "\")"},
        ExcerptCase{"ParameterPath",
                    [] { SiteDirectory::write("site.cfg", "SCHEDULER_PARAMETERS_PATH=" + a5000 + "\n", true); },
                    "Cannot read parameter file \"" + shown +
                        "\": File name too long. The run only constructs solutions (file \"site.cfg\", line 5, key "
                        "\"SCHEDULER_PARAMETERS_PATH\", value \"" +
                        shown + "\")"},
        ExcerptCase{"ExportField",
                    [] { SiteDirectory::write("input/lots.csv", lotRow + "25;S1;L9 " + a5000 + "\n", true); },
                    "Text after the first word ignored, read as \"L9\" " + lotsLine(10) +
                        ", column \"LotNumber\", value \"L9 " + std::string(197, 'a') + "... (5003 bytes)\")"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace zqVeltrinAdapter::test
