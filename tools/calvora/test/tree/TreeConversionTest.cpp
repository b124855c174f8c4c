/*
 * Checks the conversions between the program's values and QVariant in both directions, and the
 * names listed for enumeration values. Each table case holds a function that converts one value
 * and describes the result as text; the table test sets raw or date mode, runs the function once
 * in each of two time zones and compares the text with the one expected there. The enumeration
 * tests stand apart because they also look at which assertions failed. A case must do its
 * conversion inside its function, since mode and zone are set only while the test runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QTime>

#include "testSupport/LogCapture.h"
#include "TreeTestSupport.h"
#include "base/core/AssertionFailedException.h"
#include "base/time/Duration.h"
#include "base/time/Interval.h"
#include "base/time/PointInTime.h"
#include "calvora/tree/QVariantConversion.h"
#include "drawer/VisualizationConfiguration.h"
#include "generator/RandomRequestGeneratorConfiguration.h"
#include "scheduler/model/ConstructionHeuristicParameters.h"
#include "scheduler/model/HillClimbingParameters.h"
#include "scheduler/model/ResponseType.h"
#include "zqAdapter/Parameters.h"

namespace calvora::test {
namespace {

using QVariantConversion::fromQVariant;
using QVariantConversion::toQVariant;

// Puts the type in front of the text, so a case checks both at once: 86399 seconds give "QTime
// 23:59:59.000" in date mode and "int 86399" in raw mode.
std::string describe(QVariant const& a_value) {
    if (!a_value.isValid()) {
        return "invalid";
    }
    return std::string(a_value.typeName()) + " " + a_value.toString().toStdString();
}

// Converts into a copy of a_field and reports the outcome together with the value the field holds
// afterwards. A case starts from a recognisable value such as 7, so "false int 7" shows that a
// refused input left the field alone, and "raises Invalid Duration: -5, int 7" shows the same for
// an exception.
template <typename T>
std::string describeFrom(QVariant const& a_value, T a_field) {
    try {
        // False means that the input was refused without an exception, as when a QSize is offered
        // to a number. An invalid QVariant is no refusal for an optional: it empties the optional
        // and gives true.
        bool const converted = fromQVariant(a_value, a_field);
        // The field is read back through toQVariant, so the mode of the case decides how it is
        // written. In raw mode, -1500 ms becomes "int -1": the fraction is cut towards zero, not
        // rounded down to -2.
        return std::string(converted ? "true " : "false ") + describe(toQVariant(a_field));
    } catch (std::exception const& a_error) {
        return std::string("raises ") + a_error.what() + ", " + describe(toQVariant(a_field));
    }
}

// The texts end in Z, so the instant does not depend on the pinned zone. That matters at the
// limits of 32-bit seconds: 2038-01-19T03:14:07Z is 2147483647 and is taken, while one second
// later is refused; 1901-12-13T20:45:52Z is -2147483648 and is taken, while one second earlier is
// refused.
QDateTime utc(char const* a_text) { return QDateTime::fromString(a_text, Qt::ISODate).toUTC(); }

// One conversion in raw or date mode, with what it gives in UTC and in a zone
// with summer time (Central European: +1, +2 from March to October).
struct ConversionCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    std::string m_name;
    // True handles times as plain seconds, false as times of day and dates.
    bool m_raw;
    // A function and not a finished text, because the table is built before the test has set mode
    // and zone.
    std::function<std::string()> m_convert;
    std::string m_utc;
    std::string m_summerTimeZone;  // empty: as in UTC
};

// Found by GoogleTest through the argument's namespace, so a failing case is reported by its name.
void PrintTo(ConversionCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

// Zones in POSIX TZ notation, where the sign counts westwards: CET-1 is one hour ahead of UTC.
// Summer time starts on the last Sunday in March (M3.5.0) and ends on the last Sunday in October
// at 3 o'clock (M10.5.0/3).
char const* const ZONES[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"};

class TreeConversionTable : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(TreeConversionTable, InBothZones) {
    ConversionCase const& conversion = GetParam();
    testSupport::LogCapture const log;  // keeps the raised exceptions' records off the console
    // Holds for both passes of the loop, while the zone is pinned anew in each.
    RawSeconds const mode(conversion.m_raw);
    for (char const* zone : ZONES) {
        ::testSupport::ScopedTimeZone const pinned(zone);
        // Comparing the pointers is enough, since zone is a copy of one of the array's elements.
        bool const utcZone = zone == ZONES[0];
        // An empty second text means that the zone must make no difference, so the UTC text is
        // expected in both passes.
        std::string const expected =
            utcZone || conversion.m_summerTimeZone.empty() ? conversion.m_utc : conversion.m_summerTimeZone;
        EXPECT_EQ(conversion.m_convert(), expected) << zone;
    }
}

// Captures the value by copy, because the returned function runs long after the argument is gone.
std::function<std::string()> to(base::Duration a_value) {
    return [a_value] { return describe(toQVariant(a_value)); };
}
std::function<std::string()> to(base::PointInTime a_value) {
    return [a_value] { return describe(toQVariant(a_value)); };
}

// A duration is a time of day up to 86399 seconds (23:59:59); from 86400 on, and for infinity, it
// stays a number. A point in time follows the zone: 1593561600 is midnight in UTC and 02:00 in
// summer time. The text "ab\0cd" is given its length of 5, as it would otherwise end at the NUL
// before the conversion sees it. Literals such as "\x01" "b" are split because a hexadecimal
// escape would swallow a following b or c as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeConversionTable,
    ::testing::Values(
        ConversionCase{"durationLastTimeOfDay", false, to(base::Duration(86399)), "QTime 23:59:59.000", ""},
        ConversionCase{"durationOneDay", false, to(base::Duration(86400)), "int 86400", ""},
        ConversionCase{"durationZero", false, to(base::Duration(0)), "QTime 00:00:00.000", ""},
        ConversionCase{"durationInfinite", false, to(base::Duration::infinity()), "int 2147483647", ""},
        ConversionCase{"durationRaw", true, to(base::Duration(86399)), "int 86399", ""},
        ConversionCase{"pointInTimeRaw", true, to(base::PointInTime(0)), "int 0", ""},
        ConversionCase{"pointInTimeEpoch", false, to(base::PointInTime(0)), "QDateTime 1970-01-01T00:00:00.000",
                       "QDateTime 1970-01-01T01:00:00.000"},
        ConversionCase{"pointInTimeSummer", false, to(base::PointInTime(1593561600)),
                       "QDateTime 2020-07-01T00:00:00.000", "QDateTime 2020-07-01T02:00:00.000"},
        ConversionCase{"intervalRaw", true,
                       [] { return describe(toQVariant(base::Interval(base::PointInTime(3600), base::PointInTime::infinity()))); },
                       "QString [3600, INF]", ""},
        ConversionCase{"intervalDates", false,
                       [] { return describe(toQVariant(base::Interval(base::PointInTime(3600), base::PointInTime::infinity()))); },
                       "QString [1970-01-01 01:00:00, INF]", "QString [1970-01-01 02:00:00, INF]"},
        ConversionCase{"durationRangeRaw", true,
                       [] {
                           // An infinite upper end is written as INF, unlike a single infinite
                           // duration, which gives 2147483647.
                           generator::RandomRequestGeneratorConfiguration::Range<base::Duration> const range{
                               base::Duration(60), base::Duration::infinity()};
                           return describe(toQVariant(range));
                       },
                       "QString [60, INF]", ""},
        ConversionCase{"durationRangeDates", false,
                       [] {
                           // The same range as above with raw seconds off: the text stays "[60,
                           // INF]", so the ends of a duration range are not turned into times of
                           // day.
                           generator::RandomRequestGeneratorConfiguration::Range<base::Duration> const range{
                               base::Duration(60), base::Duration::infinity()};
                           return describe(toQVariant(range));
                       },
                       "QString [60, INF]", ""},
        ConversionCase{"realRange", false,
                       [] {
                           // The ends appear in short form, 0.1 and not a padded or fully expanded
                           // fraction.
                           return describe(
                               toQVariant(generator::RandomRequestGeneratorConfiguration::Range<double>{0.1, 2.5}));
                       },
                       "QString [0.1, 2.5]", ""},
        ConversionCase{"textCutAtNul", false,
                       [] { return describe(toQVariant(std::string("ab\0cd", 5))); }, "QString ab", ""},
        ConversionCase{"emptyOptional", false,
                       [] { return describe(toQVariant(boost::optional<unsigned>())); }, "invalid", ""},
        ConversionCase{"enumerationValue", false,
                       [] { return describe(toQVariant(scheduler::Parameters::StartDatePolicy::ELBest)); }, "int 2", ""},
        ConversionCase{"timeToDuration", false,
                       [] { return describeFrom(QVariant(QTime(23, 59, 59)), base::Duration(7)); }, "true QTime 23:59:59.000",
                       ""},
        ConversionCase{"secondsToDuration", true, [] { return describeFrom(QVariant(5400), base::Duration(7)); },
                       "true int 5400", ""},
        ConversionCase{"negativeDuration", true, [] { return describeFrom(QVariant(-5), base::Duration(7)); },
                       "raises Invalid Duration: -5, int 7", ""},
        ConversionCase{"beforeEpochTruncated", true,
                       [] { return describeFrom(QVariant(QDateTime::fromMSecsSinceEpoch(-1500)), base::PointInTime(7)); },
                       "true int -1", ""},
        ConversionCase{"localDateTime", true,
                       [] {
                           // A QDateTime without a time specification is local time and so must be
                           // built while the zone is pinned. 02:00 is 1593568800 in UTC; in summer
                           // time it is two hours, or 7200 seconds, earlier: 1593561600. The case
                           // textEndOfTheDay differs by the same 7200 seconds.
                           return describeFrom(QVariant(QDateTime(QDate(2020, 7, 1), QTime(2, 0))), base::PointInTime(7));
                       },
                       "true int 1593568800", "true int 1593561600"},
        ConversionCase{"lastDate", true,
                       [] { return describeFrom(QVariant(utc("2038-01-19T03:14:07Z")), base::PointInTime(7)); },
                       "true int 2147483647", ""},
        ConversionCase{"dateAfter2038Refused", true,
                       [] { return describeFrom(QVariant(utc("2038-01-19T03:14:08Z")), base::PointInTime(7)); },
                       "false int 7", ""},
        ConversionCase{"firstDate", true,
                       [] { return describeFrom(QVariant(utc("1901-12-13T20:45:52Z")), base::PointInTime(7)); },
                       "true int -2147483648", ""},
        ConversionCase{"dateBefore1901Refused", true,
                       [] { return describeFrom(QVariant(utc("1901-12-13T20:45:51Z")), base::PointInTime(7)); },
                       "false int 7", ""},
        ConversionCase{"invalidDateRefused", true,
                       [] { return describeFrom(QVariant(QString("no date")), base::PointInTime(7)); }, "false int 7", ""},
        // Texts are read by Qt's ISO 8601 reader, which refuses a time of day
        // out of its range and takes 24:00:00 as the end of the day.
        ConversionCase{"textHour25Refused", true,
                       [] { return describeFrom(QVariant(QString("2020-08-17T25:00:00")), base::PointInTime(7)); },
                       "false int 7", ""},
        ConversionCase{"textMinute60Refused", true,
                       [] { return describeFrom(QVariant(QString("2020-08-17T10:60:00")), base::PointInTime(7)); },
                       "false int 7", ""},
        ConversionCase{"textSecond60Refused", true,
                       [] { return describeFrom(QVariant(QString("2020-08-17T10:30:60")), base::PointInTime(7)); },
                       "false int 7", ""},
        ConversionCase{"textEndOfTheDay", true,
                       [] { return describeFrom(QVariant(QString("2020-08-17T24:00:00")), base::PointInTime(7)); },
                       "true int 1597708800", "true int 1597701600"},
        ConversionCase{"textTimeOfDayOutOfRangeRefused", false,
                       [] { return describeFrom(QVariant(QString("25:00:00")), base::Duration(7)); },
                       "false QTime 00:00:07.000", ""},
        ConversionCase{"secondsToPointInTime", true, [] { return describeFrom(QVariant(-60), base::PointInTime(7)); },
                       "true int -60", ""},
        ConversionCase{"nullEmptiesOptional", true,
                       [] { return describeFrom(QVariant(), boost::optional<unsigned>(4u)); }, "true invalid", ""},
        ConversionCase{"nullOnEmptyOptional", true,
                       [] { return describeFrom(QVariant(), boost::optional<unsigned>()); }, "true invalid", ""},
        ConversionCase{"numberSetsOptional", true,
                       [] { return describeFrom(QVariant(5), boost::optional<unsigned>()); }, "true uint 5", ""},
        ConversionCase{"refusedOptionalKept", true,
                       [] { return describeFrom(QVariant(QSize(1, 1)), boost::optional<unsigned>(4u)); }, "false uint 4",
                       ""},
        ConversionCase{"secondsSetOptionalDate", true,
                       [] { return describeFrom(QVariant(90), boost::optional<base::PointInTime>()); }, "true int 90", ""},
        ConversionCase{"text", true, [] { return describeFrom(QVariant(QString::fromUtf8("Wärme")), std::string("x")); },
                       "true QString Wärme", ""},
        ConversionCase{"textXmlCannotHold", true,
                       [] { return describeFrom(QVariant(QString::fromUtf8("a\x01" "b\xEF\xBF\xBE" "c")), std::string("x")); },
                       "true QString a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c", ""},
        ConversionCase{"textToNumber", true, [] { return describeFrom(QVariant(QString("2.5")), 1.0); }, "true double 2.5",
                       ""},
        ConversionCase{"numberRefused", true, [] { return describeFrom(QVariant(QSize(1, 1)), 1u); }, "false uint 1", ""},
        ConversionCase{"boolFromInt", true, [] { return describeFrom(QVariant(1), false); }, "true bool true", ""}),
    [](::testing::TestParamInfo<ConversionCase> const& a_info) { return a_info.param.m_name; });

// The whole lists are compared, so adding, renaming or moving an enumeration value fails here
// until the list is adapted. The order counts as much as the names, because values travel as
// numbers.
TEST(TreeConversion, EnumerationTexts) {
    using drawer::VisualizationConfiguration;
    EXPECT_EQ(calvora::detail::getEnumValues<VisualizationConfiguration::ColorCriterion>(),
              (QStringList{"Job", "Resource", "Weight", "Rank", "BatchFamily", "SetupFamily", "Lateness",
                           "WeightedTardiness", "TimeLagViolationCost", "TimeLagViolationSeverity",
                           "TimeLagViolationExceedance", "Score", "TargetIndex", "TargetVolume"}));
    EXPECT_EQ(calvora::detail::getEnumValues<VisualizationConfiguration::OperationHeight>(),
              (QStringList{"Uniform", "NmbItems"}));
    EXPECT_EQ(calvora::detail::getEnumValues<VisualizationConfiguration::SortingCriterion>(),
              (QStringList{"Index", "Identifier", "Weight", "InitiationDate", "ReleaseDate", "DueDate", "StartDate",
                           "EndDate", "TimeLagViolationCost", "TimeLagViolationSeverity", "TimeLagViolationExceedance",
                           "NmbOperations"}));
    EXPECT_EQ(calvora::detail::getEnumValues<VisualizationConfiguration::Mode>(),
              (QStringList{"Resources", "Jobs", "JobsAndTargets"}));
    // ELBest comes third, which agrees with the table case that converts it to "int 2".
    EXPECT_EQ(calvora::detail::getEnumValues<scheduler::Parameters::StartDatePolicy>(),
              (QStringList{"Earliest", "Latest", "ELBest"}));
    EXPECT_EQ(calvora::detail::getEnumValues<scheduler::ResponseType>(),
              (QStringList{"Incomplete", "Initial", "Updated", "Intermediate", "Improved", "Final"}));
    EXPECT_EQ(calvora::detail::getEnumValues<scheduler::HillClimbingParameters::Strategy>(),
              (QStringList{"BestImprovement", "FirstImprovement", "Stochastic"}));
    EXPECT_EQ(calvora::detail::getEnumValues<scheduler::ConstructionHeuristicParameters::Method>(),
              (QStringList{"GreedyJobInsertions", "ListScheduling"}));
    EXPECT_EQ(calvora::detail::getEnumValues<zqAdapter::Parameters::Model>(),
              (QStringList{"SimplifiedWithBatching", "DetailedWithoutBatching", "AcademicComplexJobShops"}));
}

// Covers both ends of the valid range under the two kinds of recorder: one notes a failed
// assertion and lets the conversion go on, the other makes it raise.
TEST(TreeConversion, EnumerationValuesAreChecked) {
    scheduler::Parameters::StartDatePolicy policy = scheduler::Parameters::StartDatePolicy::Latest;
    drawer::VisualizationConfiguration::Mode mode = drawer::VisualizationConfiguration::Mode::Resources;
    {
        // Lives in its own block so that it is gone before the raising recorder below is created.
        AssertionRecorder recorder;
        // 2 is the last of the three modes and must pass without a failed assertion; the single
        // entry expected below belongs to the 3.
        EXPECT_TRUE(fromQVariant(QVariant(2), mode));
        EXPECT_EQ(mode, drawer::VisualizationConfiguration::Mode::JobsAndTargets);
        // One past the last policy. With recording alone the conversion carries on after the
        // failed check and still returns true.
        EXPECT_TRUE(fromQVariant(QVariant(3), policy));
        // The recorded text is the asserted condition itself, so rewording the condition in the
        // conversion means changing it here too.
        EXPECT_EQ(recorder.m_failed, std::vector<std::string>{"i < static_cast<int>(d)"});
    }
    // Set again because the 3 was accepted above, so the final comparison needs a known starting
    // value.
    policy = scheduler::Parameters::StartDatePolicy::Latest;
    {
        AssertionRecorder recorder(true);
        EXPECT_THROW(fromQVariant(QVariant(-1), policy), base::AssertionFailedException);
        EXPECT_EQ(recorder.m_failed, std::vector<std::string>{"i > -1"});
    }
    // The check comes before the assignment: after the exception the field still has its old
    // value.
    EXPECT_EQ(policy, scheduler::Parameters::StartDatePolicy::Latest);
}

}  // namespace
}  // namespace calvora::test
