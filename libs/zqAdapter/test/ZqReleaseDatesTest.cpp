// Release dates that the scheduler would refuse (at the infinitely late point
// in time, or too late for the lot's route to end before it) are refused by
// the translation, naming the lot's record and the attribute that gives the
// date; the dates next to them are taken.
#include <exception>
#include <string>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "ZqTestSupport.h"
#include "scheduler/model/VoidCallbacks.h"
#include "scheduler/schedule.h"
#include "zqAdapter/Transformation.h"
#include "zqAdapter/read.h"

namespace zqReleaseDatesTest {
namespace {

using namespace zqAdapter;
namespace fs = boost::filesystem;

// The fixture is only read here. Each case writes a changed copy of it into a directory of its
// own, so the cases don't affect one another.
fs::path const fixtureFab = fs::path(TEST_DATA_DIR) / "fab";

// One edit of the fixture's lots.xml and what must come of it: the first occurrence of text gives
// way to replacement, the fab is translated with the given model, and refusal decides which half
// of the test runs.
struct ReleaseDate {
    char const* name;
    // Must occur in the fixture's lots.xml exactly as written, spaces and quotes included, or the
    // case stops at the assertion before the edit.
    std::string text;  // of lots.xml
    std::string replacement;
    Parameters::Model model;
    std::string refusal;  // the whole text, "{dir}" standing for the directory; empty: taken
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReleaseDate. It makes a failure show the case's name instead of a dump of the object's bytes.
void PrintTo(ReleaseDate const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqReleaseDates : public testing::TestWithParam<ReleaseDate> {};

// Copies the fab with one date changed, then takes one of two ways. A date to be taken must also
// get through the scheduler itself, which shows that the translation let nothing pass that the
// scheduler rejects. A date to be refused must give the exact exception text and one logged error
// with the same text.
TEST_P(ZqReleaseDates, AreRefusedWithTheirPlaceOrTaken) {
    ReleaseDate const& date = GetParam();
    zqTest::TemporaryDirectory const directory;
    for (fs::directory_iterator it(fixtureFab), end; it != end; ++it) {
        std::string content = zqTest::contentOf(it->path());
        if (it->path().filename() == "lots.xml") {
            std::size_t const at = content.find(date.text);
            // Without this check a changed fixture would leave the date as it was, and the cases
            // that expect acceptance would pass without testing anything.
            ASSERT_NE(std::string::npos, at) << date.text;
            content.replace(at, date.text.size(), date.replacement);
        }
        directory.write(it->path().filename().string(), content);
    }
    Parameters parameters;
    parameters.model = date.model;
    // Has to exist before the translation runs, since the error it logs is examined at the end.
    testSupport::LogCapture const log;
    Transformation transformation;
    if (date.refusal.empty()) {
        transformation.setRequest(parameters, read(directory.path()));
        testSupport::ThrowingAssertions const assertions;
        scheduler::VoidCallbacks callbacks;
        scheduler::Response response;
        ASSERT_NO_THROW(response = scheduler::schedule(transformation.getSchedulerRequest(), callbacks));
        EXPECT_TRUE(response.m_statistics.completedConstruction());
        return;
    }
    // The directory differs from run to run, so its path is put in here. The opening quote comes
    // with it, while the closing one already stands after lots.xml in the case's text.
    std::string expected = date.refusal;
    expected.replace(expected.find("{dir}"), 5, "\"" + directory.path().string());
    try {
        transformation.setRequest(parameters, read(directory.path()));
        // FAIL returns from the test body, so the checks of the log below are reached only after
        // an exception.
        FAIL() << "no exception";
    } catch (std::exception const& error) {
        EXPECT_EQ(expected, error.what());
    }
    auto const errors = zqTest::messages(log, base::log::Severity::error);
    ASSERT_EQ(1u, errors.size()) << testing::PrintToString(errors);
    // Position 0 means that the logged message begins with the exception's text. More may follow
    // after the line break.
    EXPECT_EQ(0u, errors.back().find("Exception thrown: " + expected + "\n")) << errors.back();
}

// Replaced in four cases around L6's limit. Its 16740 s are 4 h 39 min, so a release at 22:35:07
// would end exactly at 03:14:07 and is refused, while 22:35:06 ends one second earlier and is
// taken.
std::string const l6Start = "StepStartDateTime=\"2017-03-01T12:30:00+01:00\"";
// With the replacement 03:00:07 only 840 s remain before 03:14:07, far less than the 18180 s of
// L2's route. The date itself is still a finite one, so it is the length of the route that refuses
// it.
std::string const l2ProcessStart = "ProcessStartDateTime=\"2017-03-01T11:30:00+01:00\"";
// Holds both dates, of which the replacement changes the second alone. The refusal must therefore
// name ReportRunDateTime. The new value 04:14:07+01:00 is 03:14:07 in UTC, which shows that the
// offset is applied before the comparison.
std::string const l1ReportRun = "StepStartDateTime=\"2017-03-01T08:00:00\" ReportRunDateTime=\"2017-03-01T12:00:00\"";

// L6's route takes 16740 s at least, L2's 18180 s.
INSTANTIATE_TEST_SUITE_P(
    ZqReleaseDates, ZqReleaseDates,
    testing::Values(
        ReleaseDate{"StepStartAtTheInfinitePoint", l6Start, "StepStartDateTime=\"2038-01-19T03:14:07\"",
                    Parameters::Model::SimplifiedWithBatching,
                    "Lot L6 must not be released at the infinitely late point in time 2038-01-19T03:14:07 "
                    "({dir}/lots.xml\" line 8, record 6 XmlInputLot: StepStartDateTime=2038-01-19T03:14:07 UTC)"},
        ReleaseDate{"ReportRunAtTheInfinitePointWithAnOffset", l1ReportRun,
                    "StepStartDateTime=\"2017-03-01T08:00:00\" ReportRunDateTime=\"2038-01-19T04:14:07+01:00\"",
                    Parameters::Model::DetailedWithoutBatching,
                    "Lot L1 must not be released at the infinitely late point in time 2038-01-19T03:14:07 "
                    "({dir}/lots.xml\" line 3, record 1 XmlInputLot: ReportRunDateTime=2038-01-19T03:14:07 UTC)"},
        ReleaseDate{"RouteThatCannotEndBeforeTheInfinitePoint", l6Start, "StepStartDateTime=\"2038-01-18T22:35:07\"",
                    Parameters::Model::SimplifiedWithBatching,
                    "Lot L6 cannot end before the infinitely late point in time 2038-01-19T03:14:07: released at "
                    "2038-01-18T22:35:07, its shortest route takes 16740 s ({dir}/lots.xml\" line 8, record 6 "
                    "XmlInputLot: StepStartDateTime=2038-01-18T22:35:07 UTC)"},
        ReleaseDate{"RunningLotThatCannotEnd", l2ProcessStart, "ProcessStartDateTime=\"2038-01-19T03:00:07\"",
                    Parameters::Model::SimplifiedWithBatching,
                    "Lot L2 cannot end before the infinitely late point in time 2038-01-19T03:14:07: released at "
                    "2038-01-19T03:00:07, its shortest route takes 18180 s ({dir}/lots.xml\" line 4, record 2 "
                    "XmlInputLot: ProcessStartDateTime=2038-01-19T03:00:07 UTC)"},
        ReleaseDate{"RouteEndingJustBeforeTheInfinitePoint", l6Start, "StepStartDateTime=\"2038-01-18T22:35:06\"",
                    Parameters::Model::SimplifiedWithBatching, ""},
        // The academic model counts dates apart from the fab's.
        ReleaseDate{"AcademicModelAtTheInfinitePoint", l6Start, "StepStartDateTime=\"2038-01-19T03:14:07\"",
                    Parameters::Model::AcademicComplexJobShops, ""}),
    [](testing::TestParamInfo<ReleaseDate> const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace zqReleaseDatesTest
