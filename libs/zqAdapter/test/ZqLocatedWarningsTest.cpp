// The warnings of the preprocessor and the translation name the file and the
// line of the record they are about.
#include <algorithm>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "zqAdapter/TransformationImpl.h"
#include "zqAdapter/read.h"

using namespace zqAdapter;
namespace fs = boost::filesystem;

namespace locatedWarnings {
namespace {

// One row of the table: a textual edit on one line of a fab file and the warning it must draw. The
// text to replace is searched from the start of that line, so its first occurrence there is the
// one changed. No replacement holds a line break, so the changed record keeps its line number and
// one field serves both the edit and the expected place.
struct WarningCase {
    char const* name;
    char const* file;
    unsigned line;  // of the changed record and of the record the warning names
    char const* before;
    char const* after;
    char const* message;  // the warning's start
};

// Found by gtest through argument-dependent lookup, so it has to stay in the namespace of
// WarningCase; without it a failing row would be printed as raw bytes.
void PrintTo(WarningCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqLocatedWarnings : public testing::TestWithParam<WarningCase> {};

// Copies the fab's list files into a fresh directory with the row's edit applied, then reads and
// translates the copy, so the fixture stays untouched for the other rows.
TEST_P(ZqLocatedWarnings, NameFileAndLine) {
    WarningCase const& change = GetParam();
    fs::path const fab = fs::path(TEST_DATA_DIR) / "fab";
    zqTest::TemporaryDirectory const directory;
    for (fs::directory_iterator it(fab), end; it != end; ++it) {
        if (it->path().extension() != ".xml") {
            continue;
        }
        std::string content = zqTest::contentOf(it->path());
        if (it->path().filename() == change.file) {
            std::size_t begin = 0;
            for (unsigned line = 1; line < change.line; ++line) {
                begin = content.find('\n', begin) + 1;
            }
            std::size_t const at = content.find(change.before, begin);
            // A text that is missing gives npos and one found further down lies behind the line's
            // end; both stop the test here. Without this a shifted fixture would have some other
            // record changed than the one the row names.
            ASSERT_LT(at, content.find('\n', begin));
            content.replace(at, std::string(change.before).size(), change.after);
        }
        directory.write(it->path().filename().string(), content);
    }
    // The capture has to start before the next statement, which both reads the directory and
    // translates the request.
    testSupport::LogCapture const log;
    TransformationImpl const impl(Parameters{}, read(directory.path()));
    std::string const place =
        "(\"" + (directory.path() / change.file).string() + "\" line " + std::to_string(change.line) + ", record ";
    std::vector<std::string> const warnings = zqTest::warnings(log);
    // The same warning has to begin with the message and contain the place. Further warnings
    // beside it are tolerated.
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](std::string const& a_warning) {
        return a_warning.rfind(change.message, 0) == 0 && a_warning.find(place) != std::string::npos;
    })) << testing::PrintToString(warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZqLocatedWarnings,
    testing::Values(
        WarningCase{"ZeroLoadingTime", "tools.xml", 5, "BatchLoadingTime=\"PT5M\"", "BatchLoadingTime=\"PT0S\"",
                    "BatchLoadingTime is zero for tool BC1"},
        WarningCase{"ZeroUnloadingTime", "tools.xml", 5, "BatchUnloadingTime=\"PT2M\"", "BatchUnloadingTime=\"PT0S\"",
                    "BatchUnloadingTime is zero for tool BC1"},
        WarningCase{"ZeroCoolingTime", "tools.xml", 8, "BoatCoolingTime=\"PT15M\"", "BoatCoolingTime=\"PT0S\"",
                    "BoatCoolingTime is zero for tool BT1"},
        WarningCase{"NoCarriers", "tools.xml", 5, "BatchCarriersMax=\"4\"", "BatchCarriersMax=\"0\"",
                    "Found BatchCarriersMax = 0 for tool BC1"},
        WarningCase{"EmptyTransportTool", "transportTimes.xml", 3, "FromToolID=\"SW1\"", "FromToolID=\"\"",
                    "Empty toolID found in InputTransportTime"},
        WarningCase{"UnknownTransportTool", "transportTimes.xml", 3, "FromToolID=\"SW1\"", "FromToolID=\"true1\"",
                    "Non existent toolID true1 found in InputTransportTime"},
        WarningCase{"MinimumAndMaximum", "qtimes.xml", 3, "ConstraintMaxDuration=",
                    "ConstraintMinDuration=\"PT1M\" ConstraintMaxDuration=", "Skipped InputTimeConstraint"},
        WarningCase{"UnknownConstraint", "lotsUnderTimeConstraint.xml", 3, "GenericTimeConstraintID=\"Q1\"",
                    "GenericTimeConstraintID=\"Q9\"", "TimeConstraint GenericTimeConstraintID: Q9"},
        WarningCase{"ConstraintStartAfterTheRelease", "lotsUnderTimeConstraint.xml", 3, "2017-03-01T10:00:00+01:00",
                    "2017-03-05T10:00:00", "Set InputTimeConstraint::ConstraintStartDateTime"},
        WarningCase{"ZeroBatchTime", "processabilities.xml", 11, "BatchProcessingTime=\"PT1H\"",
                    "BatchProcessingTime=\"PT0S\"", "BatchProcessingTime is zero for processability"},
        WarningCase{"NoWafers", "processabilities.xml", 11, "BatchWafersMax=\"50\"", "BatchWafersMax=\"0\"",
                    "Found BatchWafersMax = 0 for family FC"},
        WarningCase{"WaferLimitsDiffer", "processabilities.xml", 12, "BatchWafersMax=\"50\"", "BatchWafersMax=\"40\"",
                    "Found inhomogenous values of BatchWafersMax for family FC"},
        WarningCase{"BatchTimesDiffer", "processabilities.xml", 12, "BatchProcessingTime=\"PT1H\"",
                    "BatchProcessingTime=\"PT2H\"", "Found inhomogenous batch processing times for family FC"},
        WarningCase{"NoBatchFamily", "processabilities.xml", 11, "FamilyKey=\"FC\"", "FamilyKey=\"\"",
                    "Batching not possible for processability LotID: L1"},
        WarningCase{"LotAtAStepWithoutTools", "lots.xml", 3, "RouteStepID=\"S10\"", "RouteStepID=\"S40\"",
                    "No processability found for lot L1"}),
    zqTest::CaseName());

}  // namespace
}  // namespace locatedWarnings
