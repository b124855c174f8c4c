// A fault that many records share draws a handful of warnings, whether the
// reader, the preprocessor, the translation or the translation back finds it:
// the first records with it are each told, the others counted in one warning
// that names the list file and the last line, or, for records that no file
// holds, neither.
#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "ZqRequestBuilder.h"
#include "base/text/CountedWarning.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "zqAdapter/TransformationImpl.h"
#include "zqAdapter/read.h"
#include "zqAdapter/translateResponse.h"

using namespace zqAdapter;
namespace fs = boost::filesystem;

namespace repeatedWarnings {
namespace {

// Far above the number of warnings told singly, so a fault that escapes the counting floods the
// log and fails the check on the number of warnings.
constexpr unsigned NMB_RECORDS = 10000;
constexpr unsigned NMB_TOLD = base::CountedWarning::NMB_TOLD;

// A case sets either file and record or inCode, and a null file selects inCode. The three texts at
// the end must match the warnings literally, because the test picks its warnings out of the log by
// them.
struct RepeatedCase {
    char const* name;
    // The list file of the fab fixture the records are appended to, one a
    // line; none for records built in code.
    char const* file;
    // The k-th record appended (from 0), for a list file.
    std::function<std::string(unsigned a_k)> record;
    // Builds the records in code and runs the step, for no list file.
    std::function<void()> inCode;
    // These add to the total: with 5 of them the count must name 10005 less NMB_TOLD. Whoever adds
    // or removes such a record in the fixture has to adapt the number here.
    unsigned nmbFixtureFaults;  // the fixture's own records with the fault
    char const* toldStart;      // of the warnings about the records told
    char const* kind;           // the kind the count names
};

void PrintTo(RepeatedCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqRepeatedWarnings : public testing::TestWithParam<RepeatedCase> {};

// Copies the fab fixture into the directory, with the records appended to
// the file's list, each on a line of its own; returns the last one's line.
unsigned writeFab(zqTest::TemporaryDirectory const& a_directory, RepeatedCase const& a_case) {
    unsigned lastLine = 0;
    for (fs::directory_iterator it(fs::path(TEST_DATA_DIR) / "fab"), end; it != end; ++it) {
        if (it->path().extension() != ".xml") {
            continue;
        }
        std::string content = zqTest::contentOf(it->path());
        if (it->path().filename() == a_case.file) {
            // The last closing tag is that of the list itself, so text inserted before it lands
            // inside the list, after the fixture's own records.
            std::size_t const close = content.rfind("</");
            std::string appended;
            for (unsigned k = 0; k < NMB_RECORDS; ++k) {
                // The line break after each record is what makes the sum for the last line right.
                appended += "    " + a_case.record(k) + "\n";
            }
            content.insert(close, appended);
            lastLine = static_cast<unsigned>(std::count(content.begin(), content.begin() + close, '\n')) + NMB_RECORDS;
        }
        a_directory.write(it->path().filename().string(), content);
    }
    return lastLine;
}

// Runs the step with the faulty records, then picks the warnings of the case's kind out of the
// log. There must be NMB_TOLD single ones and, as the last, the count of all the others, compared
// word for word.
TEST_P(ZqRepeatedWarnings, AreCountedAfterTheFirstFew) {
    RepeatedCase const& c = GetParam();
    zqTest::TemporaryDirectory const directory;
    testSupport::LogCapture const log;
    // The part common to both kinds of case. Records from a file get the quoted path before it and
    // the last line after it. For records built in code it is already the whole warning.
    std::string expected = std::to_string(NMB_RECORDS + c.nmbFixtureFaults - NMB_TOLD) + " more records alike (" +
                           c.kind + ")";
    if (c.file != nullptr) {
        unsigned const lastLine = writeFab(directory, c);
        // Reading and constructing are all that the file cases run: the faults meant for the
        // reader, the preprocessor and the translation must all show up within this line.
        TransformationImpl const impl(Parameters{}, read(directory.path()));
        expected = "\"" + (directory.path() / c.file).string() + "\": " + expected + ", up to line " +
                   std::to_string(lastLine);
    } else {
        c.inCode();
    }
    std::string const countOfKind = " more records alike (" + std::string(c.kind) + ")";
    std::vector<std::string> seen;
    for (std::string const& warning : zqTest::warnings(log)) {
        // Other warnings may be in the log too, from the fixture or from other faults of the
        // appended records, and are left out. The rfind from position 0 tests for a prefix. The
        // count needs the second test, since for a file it begins with the path.
        if (warning.rfind(c.toldStart, 0) == 0 || warning.find(countOfKind) != std::string::npos) {
            seen.push_back(warning);
        }
    }
    // Fatal on purpose: it guards the call of back below, which needs at least one element.
    ASSERT_EQ(seen.size(), NMB_TOLD + 1) << testing::PrintToString(seen);
    EXPECT_EQ(seen.back(), expected);
}

// Begins with a space, as it is put straight after other attributes, and closes the element.
// ContainerID is absent because lotRecord supplies it through its second argument.
std::string const LOT_END =
    " WafersCount=\"25\" Priority=\"1\" Status=\"Wait\" StepStartDateTime=\"2017-03-01T08:00:00\" "
    "ReportRunDateTime=\"2017-03-01T12:00:00\"/>";

// The number makes the lot IDs distinct: 7 gives lot X7 at step S10. An argument for a_more
// replaces the default entirely, so a case that wants a ContainerID besides its own attribute has
// to repeat it. It must begin with a space.
std::string lotRecord(unsigned a_k, std::string const& a_more = " ContainerID=\"C\"") {
    return "<XmlInputLot LotID=\"X" + std::to_string(a_k) + "\" RouteStepID=\"S10\"" + a_more + LOT_END;
}

// Lots without processabilities, built in code: no file, no line.
void translateLotsBuiltInCode() {
    // The request gets lots X0 to X9999 and no processabilities at all, so each lot has the fault.
    // No fixture is involved, hence the 0 fixture faults in the table.
    Request request;
    for (unsigned k = 0; k < NMB_RECORDS; ++k) {
        request.lots.push_back(zqTest::lot("X" + std::to_string(k), "S1", "Wait"));
    }
    TransformationImpl const impl(Parameters{}, std::move(request));
}

// A schedule whose lot steps all take no time.
void translateEmptySteps() {
    scheduler::Response response;
    std::vector<std::vector<LotRouteStepToolID>> assignment;
    // Job and assignment entry are added in the same pass, so the k-th job belongs to the k-th
    // inner list, with one operation and one tool each.
    for (unsigned k = 0; k < NMB_RECORDS; ++k) {
        scheduler::ScheduledOperation operation;
        operation.m_originalIndex = 0;
        // Start and end are the same point in time, which is the fault wanted here: an interval of
        // length zero.
        operation.m_processingInterval = base::Interval(base::PointInTime(100), base::PointInTime(100));
        response.m_jobs.emplace_back();
        response.m_jobs.back().m_operations.push_back(operation);
        assignment.push_back({LotRouteStepToolID{LotRouteStepID("X" + std::to_string(k), "S1"), "T1"}});
    }
    translateResponse(scheduler::Request(), response, assignment);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZqRepeatedWarnings,
    testing::Values(
        RepeatedCase{"ReaderEmptyTexts", "lots.xml", [](unsigned a_k) { return lotRecord(a_k, " ContainerID=\"\""); },
                     nullptr, 0, "Empty value kept: the translation does not use it",
                     "attribute ContainerID: Empty value kept"},
        RepeatedCase{"ReaderUnreadableValues", "lots.xml",
                     [](unsigned a_k) { return lotRecord(a_k, " ContainerID=\"C\" LoadPortID=\"x\""); }, nullptr, 0,
                     "Value that cannot be read, taken as ", "attribute LoadPortID: Value that cannot be read"},
        RepeatedCase{"ReaderIrregularValues", "lots.xml",
                     [](unsigned a_k) {
                         // Only StepStartDateTime has the hour 08, so the search finds that one
                         // and ReportRunDateTime keeps its regular form. The 13 characters of date
                         // and hour are replaced, giving 2017-3-01T08:00:00.
                         std::string record = lotRecord(a_k);
                         return record.replace(record.find("2017-03-01T08"), 13, "2017-3-01T08");
                     },
                     nullptr, 0, "Date-time with a one-digit month, read as ",
                     "attribute StepStartDateTime: Date-time with a one-digit month"},
        RepeatedCase{"ReaderMissingRouteSteps", "routes.xml",
                     [](unsigned a_k) { return "<XmlInputRoute RouteStepID=\"R" + std::to_string(a_k) + "\"/>"; },
                     nullptr, 0, "Missing attribute NextRouteStepID; route record ignored",
                     "attribute NextRouteStepID: Missing attribute"},
        RepeatedCase{"PreprocessorZeroLoadingTimes", "tools.xml",
                     [](unsigned a_k) {
                         // Only the loading time is zero. The unloading time of two minutes keeps
                         // the record to the one fault that is counted.
                         return "<XmlInputTool ToolID=\"Z" + std::to_string(a_k) +
                                "\" Type=\"parent\" EqptProcessTimeModel=\"batchsinglechamber\" "
                                "ChangeoverTimeHardwareTypeID=\"H2\" BatchCarriersMax=\"4\" BatchLoadingTime=\"PT0S\" "
                                "BatchUnloadingTime=\"PT2M\"/>";
                     },
                     nullptr, 0, "BatchLoadingTime is zero for tool Z", "BatchLoadingTime zero"},
        RepeatedCase{"PreprocessorNeitherMinimumNorMaximum", "qtimes.xml",
                     [](unsigned a_k) {
                         // Both steps and both flags are given, but neither a minimum nor a
                         // maximum, which is the reason for the skipping.
                         return "<XmlInputQTime QTimeID=\"N" + std::to_string(a_k) +
                                "\" StartRouteStepID=\"S10\" EndRouteStepID=\"S30\" StartBeforeProcessing=\"true\" "
                                "EndAfterProcessing=\"true\"/>";
                     },
                     nullptr, 0, "Skipped InputTimeConstraint since it must be either a minimum or a maximum",
                     "not either a minimum or a maximum constraint"},
        RepeatedCase{"PreprocessorUnknownTimeConstraints", "lotsUnderTimeConstraint.xml",
                     [](unsigned a_k) {
                         // All the records concern the same lot L5. What differs is the constraint
                         // ID, U0 to U9999, and none of these may be defined in the fixture's
                         // constraints.
                         return "<XmlInputLotUnderTimeConstraint LotID=\"L5\" GenericTimeConstraintID=\"U" +
                                std::to_string(a_k) +
                                "\" StartRouteStepID=\"S10\" EndRouteStepID=\"S30\" "
                                "ConstraintStartDateTime=\"2017-03-01T10:00:00\"/>";
                     },
                     nullptr, 0, "TimeConstraint ", "time constraint not found"},
        RepeatedCase{"TranslationLotsWithoutProcessability", "lots.xml", [](unsigned a_k) { return lotRecord(a_k); },
                     nullptr, 5, "No processability found for lot ", "no processability found"},
        RepeatedCase{"TranslationUnknownTransportTools", "transportTimes.xml",
                     [](unsigned a_k) {
                         // The count comes out right only while the fixture has no tool named T0
                         // to T9999. The one fixture fault in this case is a transport time of its
                         // own with an unknown tool.
                         return "<XmlInputTransportTime FromToolID=\"SW1\" ToToolID=\"T" + std::to_string(a_k) +
                                "\" TransportTime=\"PT2M\"/>";
                     },
                     nullptr, 1, "Non existent toolID ", "ToolID not in InputTools"},
        RepeatedCase{"TranslationOfRecordsBuiltInCode", nullptr, nullptr, translateLotsBuiltInCode, 0,
                     "No processability found for lot X", "no processability found"},
        RepeatedCase{"ResponseStepsWithoutTime", nullptr, nullptr, translateEmptySteps, 0,
                     "Detected an OutputLotRouteStep that has an empty time interval", "empty time interval"}),
    zqTest::CaseName());

}  // namespace
}  // namespace repeatedWarnings
