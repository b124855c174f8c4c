/*
 * Pins how the adapter's translators turn attribute texts into values and back, and how its key
 * types order, compare and print. The table-driven suites pair a struct of name, input and
 * expected result with a parameterised fixture; where the expected result is an optional, an empty
 * one means the translator returns nothing instead of throwing. One suite goes beyond the
 * translators: it runs the directory reader on a copy of the fab fixture with a single text
 * exchanged, so that logged warnings and error places are checked too. Tests that write date-times
 * set the time zone for their own scope first, because the text written depends on it.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "zqAdapter/BoolTranslator.h"
#include "zqAdapter/DateTime.h"
#include "zqAdapter/Duration.h"
#include "zqAdapter/InputLot.h"
#include "zqAdapter/LotRouteStepID.h"
#include "zqAdapter/LotRouteStepToolID.h"
#include "zqAdapter/LotUnderTimeConstraintKey.h"
#include "zqAdapter/TimeConstraintKey.h"
#include "zqAdapter/attributes.h"
#include "zqAdapter/read.h"
#include "base/time/format.h"
#include "testSupport/dateTimeTexts.h"

using namespace zqAdapter;

namespace {

// An empty seconds marks a text the translator has to refuse; otherwise it is the expected count
// of seconds since 1970-01-01T00:00:00 UTC.
struct DateTimeCase {
    char const* name;
    char const* text;
    std::optional<int> seconds;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as the struct. Without it a failing case would be shown as the raw bytes of the
// struct.
void PrintTo(DateTimeCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqValuesDateTimeRead : public testing::TestWithParam<DateTimeCase> {};

TEST_P(ZqValuesDateTimeRead, GivesTheUtcSecondsOrNothing) {
    auto const value = DateTime::Translator().get_value(GetParam().text);
    if (GetParam().seconds) {
        // An assertion that ends the test, since the next line dereferences the value.
        ASSERT_TRUE(value);
        EXPECT_EQ(*GetParam().seconds, value->m_pointInTime.getSeconds());
    } else {
        EXPECT_FALSE(value);
    }
}

// An offset is taken off to reach UTC: 14:05 at +01:00 is 13:05 UTC, so 1488377100 - 3600 =
// 1488373500, and at -05:00 it is 1488377100 + 18000 = 1488395100. A text without an offset counts
// as UTC. A bare time of day lands on day zero: 14 * 3600 + 5 * 60 = 50700.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqValuesDateTimeRead,
    testing::Values(DateTimeCase{"Utc", "2017-03-01T14:05:00", 1488377100},
                    DateTimeCase{"PlusOneHour", "2017-03-01T14:05:00+01:00", 1488373500},
                    DateTimeCase{"MinusFiveHours", "2017-03-01T14:05:00-05:00", 1488395100},
                    DateTimeCase{"PlusFiveThirty", "2017-03-01T14:05:00+05:30", 1488357300},
                    DateTimeCase{"BareTime", "14:05:00", 50700},
                    DateTimeCase{"MalformedOffset", "2017-03-01T14:05:00+xx:00", std::nullopt},
                    DateTimeCase{"NoDate", "yesterday", std::nullopt},
                    DateTimeCase{"Empty", "", std::nullopt}),
    zqTest::CaseName());

class ZqValuesDateTimeTexts : public testing::TestWithParam<testSupport::DateTimeText> {};

// A lot's StepStartDateTime through the directory reader: a time of day out of
// its range is refused as a month 13 is, naming the file, line and record and
// what a date-time is, a date-time outside the range the system holds naming
// that range; a text read that is not plainly the value it gives
// keeps that value with the warning the Veltrin reader gives for it, naming
// the file, line, column, record, attribute and text.
TEST_P(ZqValuesDateTimeTexts, AreReadOnlyInRange) {
    namespace fs = boost::filesystem;
    testSupport::DateTimeText const& text = GetParam();
    zqTest::TemporaryDirectory const directory;
    // The whole fixture is copied and only lots.xml is changed on the way, so whatever the reader
    // reports comes from the one exchanged text.
    for (fs::directory_iterator it(fs::path(TEST_DATA_DIR) / "fab"), end; it != end; ++it) {
        std::string content = zqTest::contentOf(it->path());
        if (it->path().filename() == "lots.xml") {
            std::string const first = "StepStartDateTime=\"2017-03-01T08:00:00\"";
            std::size_t const at = content.find(first);
            // If the fixture no longer holds this date-time the test stops here; replacing at npos
            // would throw std::out_of_range, which says less.
            ASSERT_NE(std::string::npos, at);
            // The text goes into the attribute as it stands, without escaping, so a table entry
            // must not hold a double quote or markup.
            content.replace(at, first.size(), "StepStartDateTime=\"" + std::string(text.text) + '"');
        }
        directory.write(it->path().filename().string(), content);
    }
    std::string const lots = zqTest::contentOf(directory.path() / "lots.xml");
    // The distance from the preceding line feed is the column counted from 1: an attribute name
    // directly after the line feed would give 1.
    std::size_t const column = lots.find("StepStartDateTime") - lots.rfind('\n', lots.find("StepStartDateTime"));
    // Set up after the files are written and before the read, so that the counts below concern the
    // read.
    testSupport::LogCapture const log;
    // A table entry with a zqPoint has to be read and give that value; one without has to raise,
    // which the second half of the test checks.
    if (text.zqPoint) {
        Request const request = read(directory.path());
        EXPECT_EQ(*text.zqPoint, request.lots.at(0).m_stepStartDateTime.m_pointInTime.getSeconds());
        std::vector<std::string> expected;
        // An empty irregularity means the text is plainly its value, and then the expected list
        // stays empty. The pointer is dereferenced, so a table entry must give an empty string
        // here and not null.
        if (*text.irregularity != '\0') {
            expected.push_back(std::string(text.irregularity) + ", read as " +
                               base::format::asISO8601(base::PointInTime(*text.zqPoint), ":", ".", false) +
                               "+00:00 (\"" + (directory.path() / "lots.xml").string() + "\" line 3, column " +
                               std::to_string(column) + ", record 1 XmlInputLot: StepStartDateTime=\"" + text.text +
                               "\")");
        }
        // Comparing whole lists makes an additional warning fail as well as a missing one, and
        // with an empty list it demands that no warning is given.
        EXPECT_EQ(expected, zqTest::warnings(log));
        return;
    }
    // The place has the same layout as in the warning above, and both handlers below expect it at
    // the end of the message.
    std::string const place = " (\"" + (directory.path() / "lots.xml").string() + "\" line 3, column " +
                              std::to_string(column) + ", record 1 XmlInputLot: StepStartDateTime=\"" + text.text +
                              "\")";
    try {
        read(directory.path());
        // Reached only when the read returns normally, which is wrong for an entry without a
        // value.
        FAIL() << "no exception";
    } catch (base::PointInTime::OutOfRangeException const& error) {
        // Which handler runs is itself checked against the table: a date-time outside the system's
        // range has its own exception type, while a text that is no date-time arrives in the
        // general handler.
        EXPECT_TRUE(text.outOfRange) << error.what();
        EXPECT_EQ(testSupport::OUT_OF_RANGE + place, error.what());
    } catch (std::exception const& error) {
        EXPECT_FALSE(text.outOfRange) << error.what();
        EXPECT_EQ("Value that cannot be read, expected a date-time YYYY-MM-DDThh:mm:ss with an optional +hh:mm or "
                  "-hh:mm offset, or a time of day hh:mm:ss" +
                      place,
                  error.what());
    }
    // Logged once, with its place.
    EXPECT_EQ(1u, zqTest::messages(log, base::log::Severity::error).size());
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique
// within the suite, which binds the names in the shared table.
INSTANTIATE_TEST_SUITE_P(Table, ZqValuesDateTimeTexts, testing::ValuesIn(testSupport::dateTimeTexts()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

// The zone is a POSIX TZ text, whose sign runs against the ISO 8601 offset: CET-1 is one hour
// ahead of UTC and is written +01:00, EST5 is five hours behind and is written -05:00.
struct DateTimeWriteCase {
    char const* name;
    char const* zone;
    int seconds;
    char const* text;
};

void PrintTo(DateTimeWriteCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqValuesDateTimeWrite : public testing::TestWithParam<DateTimeWriteCase> {};

TEST_P(ZqValuesDateTimeWrite, GivesLocalTimeWithTheRealOffset) {
    ::testSupport::ScopedTimeZone const zone(GetParam().zone);
    // The zone has to be set before this call, as the translator writes local time and takes the
    // offset from the zone in force at that instant.
    auto const text = DateTime::Translator().put_value(DateTime(base::PointInTime(GetParam().seconds)));
    ASSERT_TRUE(text);
    EXPECT_EQ(GetParam().text, *text);
}

// 1488377100 is 14:05 UTC, so five and a half hours ahead it is written as 19:35. The two cases
// with a summer time rule share one zone and differ only in the instant: 1498910400 is 12:00 UTC
// on 1 July and gets +02:00, while 1 March is before the last Sunday of March and gets +01:00.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqValuesDateTimeWrite,
    testing::Values(DateTimeWriteCase{"Cet", "CET-1", 1488377100, "2017-03-01T15:05:00.000+01:00"},
                    DateTimeWriteCase{"Ist", "IST-5:30", 1488377100, "2017-03-01T19:35:00.000+05:30"},
                    DateTimeWriteCase{"CetSummer", "CET-1CEST,M3.5.0,M10.5.0/3", 1498910400,
                                      "2017-07-01T14:00:00.000+02:00"},
                    DateTimeWriteCase{"CetWinterRule", "CET-1CEST,M3.5.0,M10.5.0/3", 1488377100,
                                      "2017-03-01T15:05:00.000+01:00"},
                    DateTimeWriteCase{"WestOfUtc", "EST5", 0, "1969-12-31T19:00:00.000-05:00"}),
    zqTest::CaseName());

TEST(ZqValues, WrittenDateTimeReadsBackInAnyZone) {
    ::testSupport::ScopedTimeZone const zone("IST-5:30");
    // In this zone the written text is 19:35 with +05:30, so reading has to undo both the hours
    // and the minutes of the offset and take the written milliseconds to come back to the same
    // second.
    DateTime const value(base::PointInTime(1488377100));
    auto const text = DateTime::Translator().put_value(value);
    ASSERT_TRUE(text);
    auto const back = DateTime::Translator().get_value(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(1488377100, back->m_pointInTime.getSeconds());
}

// An empty seconds stands for a text that gives no value. A duration too large for the type raises
// instead and is tested separately below.
struct DurationCase {
    char const* name;
    char const* text;
    std::optional<int> seconds;
};

void PrintTo(DurationCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqValuesDuration : public testing::TestWithParam<DurationCase> {};

TEST_P(ZqValuesDuration, GivesTheSecondsOrNothing) {
    auto const value = Duration::Translator().get_value(GetParam().text);
    if (GetParam().seconds) {
        ASSERT_TRUE(value);
        EXPECT_EQ(*GetParam().seconds, value->m_duration.getSeconds());
    } else {
        EXPECT_FALSE(value);
    }
}

// Months and years have fixed lengths of 30 and 365 days: 30 * 86400 = 2592000 and 365 * 86400 =
// 31536000. A fraction of a second is dropped, so half a second reads as 0 and is still a value,
// not a refusal.
INSTANTIATE_TEST_SUITE_P(Table, ZqValuesDuration,
                         testing::Values(DurationCase{"HourAndHalf", "PT1H30M", 5400},
                                         DurationCase{"Day", "P1D", 86400}, DurationCase{"Month", "P1M", 2592000},
                                         DurationCase{"Year", "P1Y", 31536000},
                                         DurationCase{"DayAndHours", "P1DT2H", 93600},
                                         DurationCase{"Fraction", "PT0.5S", 0},
                                         DurationCase{"NoDesignator", "1H", std::nullopt},
                                         DurationCase{"DesignatorAlone", "P", std::nullopt},
                                         DurationCase{"NumberWithoutUnit", "P5", std::nullopt},
                                         DurationCase{"Empty", "", std::nullopt}),
                         zqTest::CaseName());

// The translator reads the usual form itself: every text gives what the
// general reader gives, a value, none or the overflow.
TEST(ZqValues, DurationsReadAsTheGeneralReaderReadsThem) {
    // The texts crowd around the edges of the usual form: blanks, repeated or misordered units,
    // leading zeros and the largest 32-bit count. For the last, P24855DT3H14M7S is 24855 * 86400 +
    // 11647 = 2147483647. No expected values are listed, because the general reader decides what
    // is right for each text.
    for (std::string const text :
         {"PT20S", "PT2M", "PT0S", "PT1H", "P1Y2M3DT4H5M6S", "P1D", "P1M", "PT1M", "P1MT1M", "P1DT", "PT", "P", "P1D ",
          "PT5M ", "PT5M\t", " PT1M", "P 1D", "PT1H30M", "PT5S3H", "P1M1M", "PT1M1M", "P1H", "P1T", "PTM", "PT1.5M",
          "PT-5M", "PT5Q", "P0000000001D", "PT999999999S", "PT0000000000999S", "PT2147483646S", "PT2147483647S",
          "PT2147483648S", "P24855DT3H14M6S", "P24855DT3H14M7S", "P68Y", "P100Y", "P1Y1Y", "PT9999999999H"}) {
        SCOPED_TRACE(text);
        std::optional<base::Duration> general;
        // Overflow is kept apart from an empty result, so that a translator returning nothing
        // where the general reader raises is noticed.
        bool generalOverflows = false;
        try {
            general = base::format::durationFromIso8601(text);
        } catch (base::Duration::OverflowException const&) {
            generalOverflows = true;
        }
        try {
            auto const value = Duration::Translator().get_value(text);
            // Reached only if the translator did not raise, so the general reader must not have
            // raised either; the handler below checks the opposite case.
            EXPECT_FALSE(generalOverflows);
            EXPECT_EQ(general.has_value(), value.has_value());
            // If just one of them holds a value, the check above has already reported it, and an
            // empty optional must not be dereferenced.
            if (general && value) {
                EXPECT_EQ(general->getSeconds(), value->m_duration.getSeconds());
            }
        } catch (base::Duration::OverflowException const&) {
            EXPECT_TRUE(generalOverflows);
        }
    }
}

TEST(ZqValues, DurationsAreNeverWritten) {
    // Even an ordinary minute gives an empty result: the translator works in the reading direction
    // only.
    EXPECT_FALSE(Duration::Translator().put_value(Duration(base::Duration(60))));
}

TEST(ZqValues, DurationBeyondTheRangeRaises) {
    // With years of 365 days this is 3153600000 seconds, above the 32-bit maximum of 2147483647.
    // Raising tells a duration that is too large from a text that is none, for which the result is
    // empty.
    EXPECT_THROW(Duration::Translator().get_value("P100Y"), base::Duration::OverflowException);
}

// The optional has three states: true, false, and empty for a text that gives no value at all.
struct BoolCase {
    char const* name;
    char const* text;
    std::optional<bool> value;
};

void PrintTo(BoolCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqValuesBool : public testing::TestWithParam<BoolCase> {};

TEST_P(ZqValuesBool, Reads) {
    auto const value = BoolTranslator().get_value(GetParam().text);
    // The condition asks whether there is a value, not whether it is true; the dereferenced value
    // is the boolean. Converting to std::optional lets one comparison cover all three states.
    EXPECT_EQ(GetParam().value, value ? std::optional<bool>(*value) : std::nullopt);
}

// Case is ignored but blanks are not stripped, so " true" is not true. A word that is not known
// reads as false and is not refused; of these texts only the empty one gives nothing.
INSTANTIATE_TEST_SUITE_P(Table, ZqValuesBool,
                         testing::Values(BoolCase{"Yes", "Yes", true}, BoolCase{"TrueUpper", "TRUE", true},
                                         BoolCase{"True", "true", true}, BoolCase{"One", "1", true},
                                         BoolCase{"No", "no", false}, BoolCase{"False", "false", false},
                                         BoolCase{"Zero", "0", false}, BoolCase{"On", "on", false},
                                         BoolCase{"Truth", "truth", false},
                                         BoolCase{"LeadingBlank", " true", false},
                                         BoolCase{"Empty", "", std::nullopt}),
                         zqTest::CaseName());

TEST(ZqValues, BooleansAreWrittenAsWords) {
    EXPECT_EQ(std::string("true"), BoolTranslator().put_value(true));
    EXPECT_EQ(std::string("false"), BoolTranslator().put_value(false));
}

// Both expectations are 64 bits wide because neither 32-bit type holds the other's range:
// 4294967295 does not fit the signed one and -1 does not fit the unsigned one.
struct IntegerCase {
    char const* name;
    char const* text;
    std::optional<std::int64_t> asSigned;
    std::optional<std::int64_t> asUnsigned;
};

void PrintTo(IntegerCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqValuesInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(ZqValuesInteger, ReadsWholeNumbersOfTheRange) {
    auto const s = attributes::IntegerTranslator<std::int32_t>().get_value(GetParam().text);
    auto const u = attributes::IntegerTranslator<std::uint32_t>().get_value(GetParam().text);
    EXPECT_EQ(GetParam().asSigned, s ? std::optional<std::int64_t>(*s) : std::nullopt);
    EXPECT_EQ(GetParam().asUnsigned, u ? std::optional<std::int64_t>(*u) : std::nullopt);
}

// Blanks around the number and a leading plus are accepted. The unsigned reading refuses a minus
// sign even before zero, so "-0" is 0 signed and nothing unsigned. A number beyond the range gives
// nothing and does not wrap: 2147483648 is one too many for the signed type and still fits the
// unsigned one.
INSTANTIATE_TEST_SUITE_P(
    Table, ZqValuesInteger,
    testing::Values(IntegerCase{"Plain", "25", 25, 25}, IntegerCase{"Blanks", " 25 ", 25, 25},
                    IntegerCase{"Plus", "+7", 7, 7}, IntegerCase{"MinusOne", "-1", -1, std::nullopt},
                    IntegerCase{"MinusZero", "-0", 0, std::nullopt},
                    IntegerCase{"Fraction", "25.0", std::nullopt, std::nullopt},
                    IntegerCase{"Word", "four", std::nullopt, std::nullopt},
                    IntegerCase{"Hexadecimal", "0x10", std::nullopt, std::nullopt},
                    IntegerCase{"Empty", "", std::nullopt, std::nullopt},
                    IntegerCase{"SignAlone", "-", std::nullopt, std::nullopt},
                    IntegerCase{"SignedMaximum", "2147483647", 2147483647, 2147483647},
                    IntegerCase{"SignedMinimum", "-2147483648", -2147483648LL, std::nullopt},
                    IntegerCase{"BeyondSigned", "2147483648", std::nullopt, 2147483648LL},
                    IntegerCase{"UnsignedMaximum", "4294967295", std::nullopt, 4294967295LL},
                    IntegerCase{"BeyondUnsigned", "4294967296", std::nullopt, std::nullopt},
                    IntegerCase{"Huge", "99999999999999999999", std::nullopt, std::nullopt}),
    zqTest::CaseName());

TEST(ZqValues, EnumerationTextsMatchWholeAndIgnoringCase) {
    InputLot::LotStatusTranslator const translator;
    EXPECT_TRUE(translator.get_value("WAIT") == InputLot::LotStatus::Wait);
    EXPECT_TRUE(translator.get_value("Running") == InputLot::LotStatus::Running);
    // Neither a trailing blank nor the beginning of a status name is enough for a match.
    EXPECT_FALSE(translator.get_value("running "));
    EXPECT_FALSE(translator.get_value("run"));
    EXPECT_FALSE(translator.get_value(""));
    // A status is read but not written, as with durations.
    EXPECT_FALSE(translator.put_value(InputLot::LotStatus::Hold));
}

TEST(ZqValues, LotRouteStepKeysOrderByLotThenStepInByteOrder) {
    EXPECT_TRUE(LotRouteStepID("L1", "S10") < LotRouteStepID("L1", "S20"));
    EXPECT_FALSE(LotRouteStepID("L1", "S20") < LotRouteStepID("L1", "S10"));
    // Bytes are compared, not numbers: '1' comes before '9', so L10 precedes L9 whatever the steps
    // are.
    EXPECT_TRUE(LotRouteStepID("L10", "S9") < LotRouteStepID("L9", "S1"));
    EXPECT_TRUE(LotRouteStepID("L1", "") < LotRouteStepID("L1", "S"));
    EXPECT_EQ(LotRouteStepID("L1", "S1"), LotRouteStepID("L1", "S1"));
    EXPECT_NE(LotRouteStepID("L1", "S1"), LotRouteStepID("L1", "S2"));
}

TEST(ZqValues, LotRouteStepToolKeysOrderByToolFirst) {
    // The lot and the tool of the first two keys pull in opposite directions: L2 on A must precede
    // L1 on B, which holds only if the tool is compared first. The keys on the same tool then show
    // lot before step, and S10 before S2 in byte order.
    LotRouteStepToolID const l2OnA{LotRouteStepID("L2", "S1"), "A"};
    LotRouteStepToolID const l1OnB{LotRouteStepID("L1", "S1"), "B"};
    LotRouteStepToolID const l1S2OnA{LotRouteStepID("L1", "S2"), "A"};
    LotRouteStepToolID const l1S10OnA{LotRouteStepID("L1", "S10"), "A"};
    EXPECT_TRUE(l2OnA < l1OnB);
    EXPECT_FALSE(l1OnB < l2OnA);
    EXPECT_TRUE(l1S2OnA < l2OnA);
    EXPECT_TRUE(l1S10OnA < l1S2OnA);
    // A key must not be less than itself, as ordered containers and std::sort require of a
    // comparison.
    EXPECT_FALSE(l2OnA < l2OnA);
}

TEST(ZqValues, TimeConstraintKeysOrderOverTheirThreeFields) {
    // In the first two comparisons a later field points the other way, so an order that took the
    // fields in another sequence would fail. The extra parentheses are needed because the
    // preprocessor would split the macro argument at the commas inside the braces.
    EXPECT_TRUE((TimeConstraintKey{"Q1", "S9", "S1"} < TimeConstraintKey{"Q2", "S1", "S1"}));
    EXPECT_TRUE((TimeConstraintKey{"Q1", "S1", "S9"} < TimeConstraintKey{"Q1", "S2", "S1"}));
    EXPECT_TRUE((TimeConstraintKey{"Q1", "S1", "S1"} < TimeConstraintKey{"Q1", "S1", "S2"}));
    // The lot outranks the constraint: L1 with Q9 still precedes L2 with Q1. The constraint
    // decides only between keys of the same lot.
    EXPECT_TRUE((LotUnderTimeConstraintKey{"L1", {"Q9", "", ""}} < LotUnderTimeConstraintKey{"L2", {"Q1", "", ""}}));
    EXPECT_TRUE((LotUnderTimeConstraintKey{"L1", {"Q1", "", ""}} < LotUnderTimeConstraintKey{"L1", {"Q2", "", ""}}));
}

TEST(ZqValues, KeyTexts) {
    // The texts are compared to the character, so renaming a label or changing a separator in a
    // stream operator shows up here. The combined key prints its lot followed by the same text as
    // the constraint alone.
    std::ostringstream lotStep, constraint, lotUnder;
    lotStep << LotRouteStepID("L1", "S10");
    constraint << TimeConstraintKey{"Q7", "S10", "S20"};
    lotUnder << LotUnderTimeConstraintKey{"L1", {"Q7", "S10", "S20"}};
    EXPECT_EQ("LotID: L1, RouteStepID: S10", lotStep.str());
    EXPECT_EQ("GenericTimeConstraintID: Q7, StartRouteStepID: S10, EndRouteStepID: S20", constraint.str());
    EXPECT_EQ("LotID: L1, GenericTimeConstraintID: Q7, StartRouteStepID: S10, EndRouteStepID: S20", lotUnder.str());
}

}  // namespace
