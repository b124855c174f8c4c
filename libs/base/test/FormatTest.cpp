/*
 * Checks how points in time, durations and dates are written as ISO 8601 texts and read back, with
 * counts of seconds since 1970 that must fit 32 bits. Tables of fixed cases pin exact texts and
 * edges; two further tests draw random texts and compare the reader with itself on another path or
 * with Boost's date-time reader. For these comparisons outcomeOf folds a value, an empty result
 * and a refusal into one string. Tests that write local time pin the zone first, with POSIX zone
 * texts whose sign is opposite to that of the ISO offset: EST5 is written as -05:00.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "base/core/DeferredExceptionLog.h"
#include "base/time/format.h"
#include "testSupport/ScopedTimeZone.h"
#include "testSupport/dateTimeTexts.h"

namespace {

using base::Duration;
using base::PointInTime;
using namespace base::format;

// What the date-time reading gives: the seconds, "none" for a text that cannot
// be read, "out of range" for a moment the system cannot hold.
std::string outcomeOf(std::string const& a_text) {
    try {
        base::DeferredExceptionLog const deferred;  // reported here, not logged
        // An empty result and an exception mean different things: the text is no date-time, or it
        // is one whose moment does not fit. Other exceptions are not caught and fail the calling
        // test.
        std::optional<PointInTime> const point = pointInTimeFromIso8601(a_text);
        return point ? std::to_string(point->getSeconds()) : "none";
    } catch (PointInTime::OutOfRangeException const&) {
        return "out of range";
    }
}

// With local set, the time of the zone is written with its offset; otherwise the text is in UTC
// and has no offset. The separator is used within the offset too, so an empty one gives +0100.
struct WriteCase {
    const char* zone;
    std::int32_t seconds;
    const char* timeSeparator;
    bool local;
    const char* expected;
};

TEST(Iso8601, WritesPointsInTime) {
    // For EST5, 93600 seconds are 26 hours, thus 02:00 UTC on 2 January; five hours less is 21:00
    // on 1 January. For NST3:30, second 0 falls on the day before, at 20:30. PointInTime counts
    // whole seconds, so the fraction is .000 throughout.
    WriteCase const cases[] = {
        {"UTC0", 0, ":", false, "1970-01-01T00:00:00.000"},
        {"UTC0", 0, "", false, "1970-01-01T000000.000"},
        {"UTC0", 0, ":", true, "1970-01-01T00:00:00.000+00:00"},
        {"CET-1", 0, ":", true, "1970-01-01T01:00:00.000+01:00"},
        {"CET-1", 0, "", true, "1970-01-01T010000.000+0100"},
        {"CET-1", 0, ":", false, "1970-01-01T00:00:00.000"},
        {"EST5", 93600, ":", true, "1970-01-01T21:00:00.000-05:00"},
        {"IST-5:30", 0, ":", true, "1970-01-01T05:30:00.000+05:30"},
        {"NST3:30", 0, ":", true, "1969-12-31T20:30:00.000-03:30"},
        {"UTC0", 1700000000, ":", false, "2023-11-14T22:13:20.000"},
        {"UTC0", 2147483647, ":", false, "2038-01-19T03:14:07.000"},
    };
    for (auto const& c : cases) {
        ::testSupport::ScopedTimeZone const zone(c.zone);
        EXPECT_EQ(asISO8601(PointInTime(c.seconds), c.timeSeparator, ".", c.local), c.expected)
            << c.zone << " " << c.seconds;
    }
}

TEST(Iso8601, WritesMillisecondsOfTimePoints) {
    ::testSupport::ScopedTimeZone const zone("UTC0");
    // 1500 milliseconds are one whole second and a rest of 500. Unlike PointInTime, this type
    // keeps the rest.
    TimePoint const point{std::chrono::milliseconds(1500)};
    EXPECT_EQ(asISO8601(point, ":", ".", false), "1970-01-01T00:00:01.500");
    EXPECT_EQ(asISO8601(point, ":", ",", false), "1970-01-01T00:00:01,500");
}

TEST(Iso8601, WritesDurations) {
    // 3661 is 3600 + 60 + 1. Fields that are zero are written as well, so the text has the same
    // fields for each duration.
    EXPECT_EQ(asISO8601(Duration(3661), "."), "P0Y0M0DT1H1M1.000S");
    EXPECT_EQ(asISO8601(Duration(0), "."), "P0Y0M0DT0H0M0.000S");
    // A year counts as 365 days and a month as 30. 68 years are 2144448000 seconds, one month
    // 2592000 and five days 432000; the remaining 11647 are 3 h 14 min 7 s. Together that is
    // 2147483647, the largest 32-bit count, which stands for infinity.
    EXPECT_EQ(asISO8601(Duration::infinity(), "."), "P68Y1M5DT3H14M7.000S");
    EXPECT_EQ(asISO8601(Duration(31536000 + 2592000 + 86400), ","), "P1Y1M1DT0H0M0,000S");
}

TEST(Iso8601, ReadsDurations) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // Fields are added up, so a repeated one counts twice, and a letter without digits counts as
    // 0. A fraction of a second is cut off. After the T an unknown letter is skipped with its
    // number, so PT1H1W2M gives 3600 + 120; before the T it makes the text unreadable. Digits that
    // no letter follows are refused in both parts.
    Case const cases[] = {
        {"P1Y2M3DT4H5M6S", 31536000 + 2 * 2592000 + 3 * 86400 + 4 * 3600 + 5 * 60 + 6},
        {"PT1.5S", 1},
        {"P1Y1Y", 2 * 31536000},
        {"PT", 0},
        {"P1DT", 86400},
        {"PY", 0},
        {"PT1W", 0},
        {"PT1H1W2M", 3600 + 120},
        {"P0Y0M0DT1H1M1.000S", 3661},
        {"P1W", std::nullopt},
        {"P5", std::nullopt},
        {"P", std::nullopt},
        {"", std::nullopt},
        {"1D", std::nullopt},
        {"PT5", std::nullopt},
        {"P1.", std::nullopt},
        {"PT1.", std::nullopt},
    };
    for (auto const& c : cases) {
        std::optional<Duration> const result = durationFromIso8601(c.text);
        if (c.expected) {
            // Must stop the test on an empty result, since the next line dereferences it.
            ASSERT_TRUE(result.has_value()) << c.text;
            EXPECT_EQ(result->getSeconds(), *c.expected) << c.text;
        } else {
            EXPECT_FALSE(result.has_value()) << c.text;
        }
    }
    // Moments no count holds are no empty result: the text is a date-time.
    EXPECT_EQ(outcomeOf("2040-01-01T00:00:00"), "out of range");
    // One second before the earliest 32-bit count, -2147483648, which is 1901-12-13T20:45:52.
    EXPECT_EQ(outcomeOf("1901-12-13T20:45:51"), "out of range");
}

TEST(Iso8601, ReadingOverflowingDurationsRaises) {
    // The text the writer gives for infinity. Its sum fits 32 bits, but that count is taken by
    // infinity, so reading raises; one second less, in the last check, is the longest duration
    // that can be read.
    EXPECT_THROW(durationFromIso8601("P68Y1M5DT3H14M7.000S"), Duration::OverflowException);
    EXPECT_THROW(durationFromIso8601("P100Y"), Duration::OverflowException);
    // The number alone exceeds 64 bits, so the overflow has to be noticed while the digits are
    // read, not just in the sum.
    EXPECT_THROW(durationFromIso8601("PT99999999999999999999S"), Duration::OverflowException);
    EXPECT_EQ(durationFromIso8601("P68Y1M5DT3H14M6S")->getSeconds(), 2147483646);
}

TEST(Iso8601, ReadsPointsInTime) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // The offset is subtracted to get UTC: midnight at -05:00 is 05:00 UTC, thus 18000. A text
    // without offset is taken as UTC, and a fraction is dropped. An offset with letters, hour 25
    // or minute 61 makes the whole text unreadable instead of being ignored. Unlike for durations,
    // the largest count 2147483647 is read as a value.
    Case const cases[] = {
        {"1970-01-01T00:00:00", 0},
        {"1970-01-01T01:00:00+01:00", 0},
        {"1970-01-01T00:00:00-05:00", 18000},
        {"1970-01-01T05:30:00+05:30", 0},
        {"1970-01-01T00:00:00.999", 0},
        {"1970-01-01T00:00:00Z", 0},
        {"1970-01-01T01:00:00.000+01:00", 0},
        {"2023-11-14T22:13:20", 1700000000},
        {"1969-12-31T23:59:59", -1},
        {"2038-01-19T03:14:07", 2147483647},
        {"1970-01-01T00:00:00+ab:00", std::nullopt},
        {"1970-01-01T00:00:00+25:00", std::nullopt},
        {"1970-01-01T00:00:00+01:61", std::nullopt},
        {"no date", std::nullopt},
        {"", std::nullopt},
    };
    for (auto const& c : cases) {
        std::optional<PointInTime> const result = pointInTimeFromIso8601(c.text);
        if (c.expected) {
            ASSERT_TRUE(result.has_value()) << c.text;
            EXPECT_EQ(result->getSeconds(), *c.expected) << c.text;
        } else {
            EXPECT_FALSE(result.has_value()) << c.text;
        }
    }
}

// The plain form "YYYY-MM-DDThh:mm:ss" is read apart from the others: it must
// read as the same text with a fraction, which the time library reads, also
// where a field is out of range, the year a leap year or not, or the moment
// beyond the 32-bit range.
TEST(Iso8601, PlainPointsReadAsWithAFraction) {
    // The fixed seed repeats the same draws in each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(20260817);
    auto const draw = [&random](int a_low, int a_high) { return std::uniform_int_distribution<int>(a_low, a_high)(random); };
    // Edges that the random draws may miss: 29 February in 1900, no leap year, and in 2000, a leap
    // year; the first and last years of the library's calendar, 1400 and 9999, with their
    // neighbours; and the seconds on both sides of the lower 32-bit limit.
    std::vector<std::string> texts = {"1900-02-29T00:00:00", "2000-02-29T23:59:59", "2024-02-30T00:00:00",
                                      "2023-04-31T12:00:00", "2023-00-10T12:00:00", "2023-13-10T12:00:00",
                                      "2023-01-00T12:00:00", "2023-01-10T24:00:00", "2023-01-10T12:60:00",
                                      "2023-01-10T12:00:60", "1399-12-31T23:59:59", "1400-01-01T00:00:00",
                                      "9999-12-31T23:59:59", "0000-01-01T00:00:00", "2038-01-19T03:14:08",
                                      "1901-12-13T20:45:52", "1901-12-13T20:45:51", "2023-01-1aT12:00:00"};
    char text[32];
    for (int i = 0; i < 20000; ++i) {
        // The ranges reach one step beyond the valid values, such as months 0 and 13, so that good
        // and bad fields are mixed. The order in which the arguments are drawn is left to the
        // compiler, so another compiler may produce other texts from the same seed.
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", draw(1890, 2050), draw(0, 13), draw(0, 32),
                      draw(0, 24), draw(0, 60), draw(0, 60));
        texts.emplace_back(text);
    }
    unsigned nmbRead = 0;
    unsigned nmbOutOfRange = 0;
    for (std::string const& plain : texts) {
        std::string const outcome = outcomeOf(plain);
        // The added ".0" changes neither the moment nor whether the text is readable; it only
        // takes the text off the plain path.
        ASSERT_EQ(outcome, outcomeOf(plain + ".0")) << plain;
        nmbRead += outcome != "none" && outcome != "out of range" ? 1 : 0;
        nmbOutOfRange += outcome == "out of range" ? 1 : 0;
    }
    // Two readings that both answer "none" would agree as well. The lower bounds make sure that
    // real values and refusals are compared too.
    EXPECT_GT(nmbRead, 5000u);  // enough of them valid dates
    EXPECT_GT(nmbOutOfRange, 500u);
}

// One test for each row of the table. A row expects either the exception, a point, or, with
// neither set, an empty result.
class Iso8601DateTimeTexts : public testing::TestWithParam<testSupport::DateTimeText> {};

// Hour, minute and second are read only in their range (24:00:00 is the end
// of the day); anything else is no date-time, as a month 13 is.
TEST_P(Iso8601DateTimeTexts, AreReadOnlyInRange) {
    testSupport::DateTimeText const& text = GetParam();
    if (text.outOfRange) {
        try {
            base::DeferredExceptionLog const deferred;
            pointInTimeFromIso8601(text.text);
            FAIL() << "no exception";
        } catch (PointInTime::OutOfRangeException const& error) {
            EXPECT_STREQ(error.what(), testSupport::OUT_OF_RANGE);
        }
        // Rows that expect the exception end here; their text has no result to look at.
        return;
    }
    std::optional<PointInTime> const result = pointInTimeFromIso8601(text.text);
    if (text.point) {
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->getSeconds(), *text.point);
        // The result is written in UTC, whatever offset the text has, so the two texts may differ
        // and must still name the same moment.
        EXPECT_TRUE(areISO8601PointsInTimeEqual(text.text, asISO8601(*result, ":", ".", false)));
    } else {
        EXPECT_FALSE(result.has_value()) << result->getSeconds();
        // A text that cannot be read equals nothing, not even itself.
        EXPECT_FALSE(areISO8601PointsInTimeEqual(text.text, text.text));
    }
}

// The refusal names the first point and the infinite point as the writer
// gives them.
TEST(Iso8601, TheRefusalOutOfRangeNamesTheEndsOfTheRange) {
    // With an empty fraction separator the milliseconds follow the seconds directly. The first 19
    // characters, the length of YYYY-MM-DDThh:mm:ss, cut them off again below.
    std::string const first = asISO8601(PointInTime(std::numeric_limits<PointInTime::Rep>::min()), ":", "", false);
    std::string const last = asISO8601(PointInTime::infinity(), ":", "", false);
    EXPECT_EQ(std::string(PointInTime::OutOfRangeException().what()),
              "Date-time outside the range the system holds, " + first.substr(0, 19) + " to " + last.substr(0, 19) +
                  " UTC");
}

INSTANTIATE_TEST_SUITE_P(Table, Iso8601DateTimeTexts, testing::ValuesIn(testSupport::dateTimeTexts()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

// The moment the time library's reader takes from the text, none when it
// reads none or a special value.
std::optional<boost::posix_time::ptime> readByTheTimeLibrary(std::string const& a_text) {
    // The locale owns the facet and deletes it with its last copy, so the new needs no delete.
    // Being static, it is built once for the thousands of texts read through it.
    static std::locale const loc(std::locale::classic(),
                                 new boost::posix_time::time_input_facet("%Y-%m-%dT%H:%M:%S"));
    std::istringstream stream(a_text);
    stream.imbue(loc);
    // Starts as a special value, so that a read that fails without throwing leaves it special and
    // is reported as none below.
    boost::posix_time::ptime time(boost::posix_time::not_a_date_time);
    try {
        stream >> time;
    } catch (std::exception const&) {
        return std::nullopt;
    }
    if (time.is_special()) {
        return std::nullopt;
    }
    return time;
}

// Texts near the form, with blanks, fields of one digit, other separators,
// numbers out of range and ends anywhere: the fields found are those the time
// library's reader adds up, and a text is read exactly when that reader reads
// it and its time fields are in range; refused as out of range when the moment
// lies outside the 32-bit count. A "-" and two digits where the second
// ends the text are an offset of hours alone: the library would read them as
// the second; the fields end before it, and the offset, of no form read, is
// ignored as text after the date-time.
TEST(Iso8601, FieldsAreThoseOfTheTimeLibrarysReader) {
    std::mt19937 random(20200817);
    auto const draw = [&random](int a_low, int a_high) { return std::uniform_int_distribution<int>(a_low, a_high)(random); };
    // One number in ten is written without a leading zero, so 7 becomes "7" instead of "07"; from
    // 10 on both forms are the same.
    auto const number = [&](int a_low, int a_high) {
        int const value = draw(a_low, a_high);
        char text[8];
        std::snprintf(text, sizeof text, draw(0, 9) == 0 ? "%d" : "%02d", value);
        return std::string(text);
    };
    // Gives the unusual text once in eight draws. In a nested use the chances multiply: the
    // separator "_" instead of "T" comes up once in 64.
    auto const either = [&](std::string const& a_usual, std::string const& a_other) {
        return draw(0, 7) == 0 ? a_other : a_usual;
    };
    unsigned nmbRead = 0, nmbRefused = 0, nmbOutOfRange = 0, nmbBeforeTheCalendar = 0, nmbOffsets = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string const secondSeparator = either(":", "-");
        std::string const second = number(0, 65);
        // Years start at 1390 to reach below 1400, where the library's calendar begins. The other
        // fields run past their limits, as hour 30 or minute 65, because the library adds such
        // values up.
        std::string text = either("", " ") + std::to_string(draw(1390, 2040)) + either("-", "/") +
                           either("", " ") + number(0, 13) + either("-", "x") + either("", " ") + number(0, 32) +
                           either("T", either(" ", "_")) + number(0, 30) + either(":", ".") + number(0, 65) +
                           secondSeparator + second;
        // A single digit after the "-" is too short for an offset of hours, so the second must
        // have two.
        bool const offsetOfHours = secondSeparator == "-" && second.size() == 2;
        std::size_t const secondEnd = text.size();
        text += either("", either(".5", either("x", "Z")));
        // One text in five is cut at a random length, possibly to nothing. A cut can also remove a
        // suffix and leave the second at the end again, which is why the size is compared with
        // secondEnd afterwards.
        if (draw(0, 4) == 0) {
            text.resize(static_cast<std::size_t>(draw(0, static_cast<int>(text.size()))));
        }
        bool const offsetAtTheEnd = offsetOfHours && text.size() == secondEnd;
        // The three characters removed are the "-" and its two digits: for "2020-08-17T10:30-45"
        // the library is given "2020-08-17T10:30".
        std::optional<boost::posix_time::ptime> const expected =
            readByTheTimeLibrary(offsetAtTheEnd ? text.substr(0, text.size() - 3) : text);
        std::optional<Iso8601PointFields> const fields = iso8601PointFields(text);
        std::string const read = outcomeOf(text);
        // Five fields remain, year to minute, and they end just before the "-".
        if (offsetAtTheEnd && fields) {
            EXPECT_EQ(fields->nmbFields, 5u) << '"' << text << '"';
            EXPECT_EQ(fields->end, text.size() - 3) << '"' << text << '"';
            nmbOffsets += read != "none" ? 1 : 0;
        }
        if (fields && fields->year < 1400) {
            // Before the library's calendar, whose years repeat every 400: a
            // date-time exactly when the same text 2000 years later is one.
            std::string later = text;
            // The year may follow a blank, so its place is searched for. 1396 becomes 3396, a leap
            // year as well, since 2000 years are five full cycles of 400. The later text lies
            // beyond 2038, so it is "out of range" exactly when it is a date-time.
            later.replace(text.find_first_not_of(' '), 4, std::to_string(fields->year + 2000));
            EXPECT_EQ(read, outcomeOf(later) == "none" ? "none" : "out of range") << '"' << text << '"';
            nmbBeforeTheCalendar += read != "none" ? 1 : 0;
            continue;
        }
        if (!expected) {
            EXPECT_EQ(read, "none") << '"' << text << '"';
            continue;
        }
        ASSERT_TRUE(fields.has_value()) << '"' << text << '"';
        // Time fields are added as durations, so values past their limit carry over as in the
        // library: 10:65 becomes 11:05. This checks the fields alone; whether such a time is
        // accepted is decided next.
        boost::posix_time::ptime const added =
            boost::posix_time::ptime(boost::gregorian::date(static_cast<unsigned short>(fields->year),
                                                            static_cast<unsigned short>(fields->month),
                                                            static_cast<unsigned short>(fields->day))) +
            boost::posix_time::hours(fields->hour) + boost::posix_time::minutes(fields->minute) +
            boost::posix_time::seconds(fields->second);
        ASSERT_EQ(added, *expected) << '"' << text << '"';
        // Hour 24 passes only as 24:00:00, the end of the day; 24:00:01 does not.
        bool const inRange = (fields->hour < 24 || (fields->hour == 24 && fields->minute == 0 && fields->second == 0)) &&
                             fields->minute < 60 && fields->second < 60;
        std::int64_t const seconds = (*expected - boost::posix_time::ptime(boost::gregorian::date(1970, 1, 1))).total_seconds();
        bool const representable = seconds >= std::numeric_limits<PointInTime::Rep>::min() &&
                                   seconds <= std::numeric_limits<PointInTime::Rep>::max();
        // The range of the fields is judged before that of the moment: hour 25 in the year 1500
        // gives "none", not "out of range".
        if (inRange && representable) {
            EXPECT_EQ(read, std::to_string(seconds)) << '"' << text << '"';
            ++nmbRead;
        } else if (inRange) {
            EXPECT_EQ(read, "out of range") << '"' << text << '"';
            ++nmbOutOfRange;
        } else {
            EXPECT_EQ(read, "none") << '"' << text << '"';
            ++nmbRefused;
        }
    }
    // Enough of each kind.
    EXPECT_GT(nmbRead, 1000u);
    EXPECT_GT(nmbRefused, 1000u);
    EXPECT_GT(nmbOutOfRange, 500u);
    // A low bound, as only ten of the 651 years drawn lie before 1400.
    EXPECT_GT(nmbBeforeTheCalendar, 10u);
    EXPECT_GT(nmbOffsets, 100u);
}

TEST(Iso8601, FieldsOfTexts) {
    struct Case {
        char const* text;
        unsigned nmbFields;
        bool oneDigitMonth;
        bool plainForm;
        // Position after the last field taken, counted from the start of the text, so a leading
        // blank adds one. A "T" after the day is included even when no hour follows: "2020-08-17T"
        // ends at 11.
        std::size_t end;
    };
    // A leading blank, a one-digit month or a blank in place of the "T" still leaves the form
    // plain; a blank inside the date, slashes or a sign used as a separator do not. In
    // "07:00+01:00:00" the text after the "+" is too long for an offset, so 01 is taken as the
    // second and the fields end at 19.
    Case const cases[] = {
        {"2020-08-17T10:30:00", 6, false, true, 19},   {"2020-08-17 10:30:00+02:00", 6, false, true, 19},
        {"2020-8-17T10:30:00x", 6, true, true, 18},    {" 2020-08-17T10:30:00", 6, false, true, 20},
        {"2020-08- 17T10:30:00", 6, false, false, 20},  {"2020/08/17T10:30:00", 6, false, false, 19},
        {"2020-08-17T10:30", 5, false, true, 16},      {"2020-08-17T", 3, false, true, 11},
        {"2020-08-17", 3, false, true, 10},            {"2020", 1, false, true, 4},
        // A sign that begins an offset ends the fields; one that does not is
        // a separator.
        {"2020-08-17T07:00+01:00", 5, false, true, 16}, {"2020-08-17T07+01:00", 4, false, true, 13},
        {"2020-08-17+01:00", 3, false, true, 10},       {"2020-08-17T07:00-05", 5, false, true, 16},
        {"2020-08-17T07:00+0100 ", 5, false, true, 16}, {"2020-08-17T07:00+01:00:00", 6, false, false, 19},
        {"2020-08-17T07:00:00+01:00", 6, false, true, 19},
    };
    for (Case const& c : cases) {
        std::optional<Iso8601PointFields> const fields = iso8601PointFields(c.text);
        ASSERT_TRUE(fields.has_value()) << c.text;
        EXPECT_EQ(fields->nmbFields, c.nmbFields) << c.text;
        EXPECT_EQ(fields->oneDigitMonth, c.oneDigitMonth) << c.text;
        EXPECT_EQ(fields->plainForm, c.plainForm) << c.text;
        EXPECT_EQ(fields->end, c.end) << c.text;
    }
    // The year needs four digits, and day, hour and minute need two; the month is the one shown
    // above to pass with a single digit.
    for (char const* text : {"", " ", "202-08-17", "2020-08-7T10", "2020-08-17T9:30", "2020-08-17T10:3"}) {
        EXPECT_FALSE(iso8601PointFields(text).has_value()) << '"' << text << '"';
    }
}

TEST(Iso8601, WrittenLocalPointsReadBack) {
    for (const char* zone : {"UTC0", "CET-1", "EST5", "IST-5:30", "NST3:30"}) {
        ::testSupport::ScopedTimeZone const pinned(zone);
        for (std::int32_t seconds : {0, 93600, 1700000000}) {
            std::string const text = asISO8601(PointInTime(seconds), ":", ".", true);
            // Compares the optional itself with the value: an empty one is unequal to any point,
            // so no separate check is needed.
            EXPECT_EQ(pointInTimeFromIso8601(text), PointInTime(seconds)) << zone << " " << text;
        }
    }
}

TEST(Iso8601, ComparesPointTexts) {
    // Moments are compared, not characters: 01:00 at +01:00 is midnight UTC.
    EXPECT_TRUE(areISO8601PointsInTimeEqual("1970-01-01T01:00:00+01:00", "1970-01-01T00:00:00"));
    EXPECT_FALSE(areISO8601PointsInTimeEqual("1970-01-01T01:00:00", "1970-01-01T00:00:00"));
    // An unreadable text on either side gives false and raises nothing.
    EXPECT_FALSE(areISO8601PointsInTimeEqual("garbage", "1970-01-01T00:00:00"));
    EXPECT_FALSE(areISO8601PointsInTimeEqual("1970-01-01T00:00:00", "garbage"));
}

TEST(Iso8601, WritesLocalDates) {
    {
        ::testSupport::ScopedTimeZone const zone("UTC0");
        EXPECT_EQ(asDate(PointInTime(0)), "1970-01-01");
    }
    {
        ::testSupport::ScopedTimeZone const zone("EST5");
        // Second 0 is 19:00 of the evening before in EST5, so the local date is a day earlier than
        // the UTC one.
        EXPECT_EQ(asDate(PointInTime(0)), "1969-12-31");
    }
}

TEST(Iso8601, ZeroBrokenDownTime) {
    std::tm const zero = get_zero_std_tm();
    EXPECT_EQ(zero.tm_year, 0);
    // Day 0 is no valid day of a month, which starts at 1, and tm_year 0 means 1900. The fields
    // must be filled in before the value stands for a real date.
    EXPECT_EQ(zero.tm_mday, 0);
    EXPECT_EQ(zero.tm_sec, 0);
}

}  // namespace
