#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace testSupport {

// A date-time text and what the readers of date-times make of it.
struct DateTimeText {
    char const* name;
    char const* text;
    // The moment read (seconds since 1970 UTC); none where the text is refused
    // as a month 13 is.
    std::optional<std::int32_t> point;
    // The same for the ZQ reader, which also takes a bare time of day.
    std::optional<std::int32_t> zqPoint;
    // For a text read that is not of the form YYYY-MM-DDThh:mm:ss: the start
    // of the warning of the Veltrin site reader and of the ZQ reader, before
    // ", read as".
    char const* irregularity;
    // A date-time that reads as a moment outside the range the system holds
    // (point and zqPoint none): refused by every reader with OUT_OF_RANGE.
    bool outOfRange = false;
};

// The refusal of a date-time outside the range the system holds.
inline constexpr char const* OUT_OF_RANGE =
    "Date-time outside the range the system holds, 1901-12-13T20:45:52 to 2038-01-19T03:14:07 UTC";

inline void PrintTo(DateTimeText const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

// Times of day out of range beside a month 13, days beyond their month,
// fields of one digit, offsets after a time that ends early or of another
// form, moments at and beyond the ends of the range the system holds, years
// beyond 9999, and the texts in range next to them.
inline std::vector<DateTimeText> const& dateTimeTexts() {
    static std::vector<DateTimeText> const texts = {
        {"InRange", "2020-08-17T10:30:00", 1597660200, 1597660200, ""},
        {"LastSecondOfTheDay", "2020-08-17T23:59:59", 1597708799, 1597708799, ""},
        {"Month13", "2020-13-17T10:00:00", std::nullopt, std::nullopt, ""},
        {"EndOfTheDay", "2020-08-17T24:00:00", 1597708800, 1597708800, ""},
        {"Hour24WithMinutes", "2020-08-17T24:30:00", std::nullopt, std::nullopt, ""},
        {"Hour24WithSeconds", "2020-08-17T24:00:01", std::nullopt, std::nullopt, ""},
        {"Hour25", "2020-08-17T25:00:00", std::nullopt, std::nullopt, ""},
        {"Hour99", "2020-08-17T99:00:00", std::nullopt, std::nullopt, ""},
        {"Minute60", "2020-08-17T10:60:00", std::nullopt, std::nullopt, ""},
        {"Second60", "2020-08-17T10:30:60", std::nullopt, std::nullopt, ""},
        {"Second61", "2020-08-17T10:30:61", std::nullopt, std::nullopt, ""},
        {"Hour25WithAnOffset", "2020-08-17T25:00:00+02:00", std::nullopt, std::nullopt, ""},
        {"Second60WithAFraction", "2020-08-17T10:30:60.5", std::nullopt, std::nullopt, ""},
        {"Hour25AfterABlank", "2020-08-17 25:00:00", std::nullopt, std::nullopt, ""},
        {"Minute60WithoutSeconds", "2020-08-17T10:60", std::nullopt, std::nullopt, ""},
        {"InRangeWithAnOffset", "2020-08-17T10:30:00+02:00", 1597653000, 1597653000, ""},
        {"February29", "2020-02-29T10:00:00", 1582970400, 1582970400, ""},
        {"February29OfACommonYear", "2021-02-29T10:00:00", std::nullopt, std::nullopt, ""},
        {"February30", "2020-02-30T10:00:00", std::nullopt, std::nullopt, ""},
        {"April31", "2020-04-31T10:00:00", std::nullopt, std::nullopt, ""},
        {"OneDigitMonth", "2020-8-17T10:30:00", 1597660200, 1597660200, "Date-time with a one-digit month"},
        {"OneDigitDay", "2020-08-7T10:30:00", std::nullopt, std::nullopt, ""},
        {"OneDigitHour", "2020-08-17T9:30:00", std::nullopt, std::nullopt, ""},
        {"DateOnly", "2020-08-17", 1597622400, 1597622400, "Date-time not of the form YYYY-MM-DDThh:mm:ss"},
        {"TimeOfDay", "10:30:00", std::nullopt, 37800, ""},
        {"TimeOfDayAtTheEndOfTheDay", "24:00:00", std::nullopt, 86400, ""},
        {"TimeOfDayHour25", "25:00:00", std::nullopt, std::nullopt, ""},
        {"TimeOfDaySecond60", "10:30:60", std::nullopt, std::nullopt, ""},
        {"EndOfTheDayWithAFraction", "2020-08-17T24:00:00.5", std::nullopt, std::nullopt, ""},
        {"EndOfTheDayWithZeros", "2020-08-17T24:00:00.000", 1597708800, 1597708800, ""},
        {"NoSecondsWithAnOffset", "2020-08-17T07:00+01:00", 1597644000, 1597644000, ""},
        {"NoSecondsWithAWesternOffset", "2020-08-17T07:00-05:00", 1597665600, 1597665600, ""},
        {"HourOnlyWithAnOffset", "2020-08-17T07+01:00", 1597644000, 1597644000,
         "Date-time not of the form YYYY-MM-DDThh:mm:ss"},
        {"DateOnlyWithAnOffset", "2020-08-17+01:00", 1597618800, 1597618800,
         "Date-time not of the form YYYY-MM-DDThh:mm:ss"},
        {"FractionWithAnOffset", "2020-08-17T07:00:00.5+01:00", 1597644000, 1597644000, ""},
        {"EndOfTheDayWithAnOffset", "2020-08-17T24:00+01:00", 1597705200, 1597705200, ""},
        // Offsets of other forms are text after the date-time, ignored.
        {"OffsetWithoutAColon", "2020-08-17T07:00:00+0100", 1597647600, 1597647600, "Text after the date-time ignored"},
        {"NoSecondsOffsetWithoutAColon", "2020-08-17T07:00+0100", 1597647600, 1597647600,
         "Text after the date-time ignored"},
        {"OffsetOfHoursAlone", "2020-08-17T07:00:00-05", 1597647600, 1597647600, "Text after the date-time ignored"},
        {"NoSecondsOffsetOfHoursAlone", "2020-08-17T07:00-05", 1597647600, 1597647600,
         "Text after the date-time ignored"},
        {"TextAfterAnOffset", "2020-08-17T07:00:00+01:00x", 1597647600, 1597647600, "Text after the date-time ignored"},
        {"OffsetHour24", "2020-08-17T07:00+24:00", std::nullopt, std::nullopt, ""},
        {"TimeOfDayWithAnOffset", "07:00+01:00", std::nullopt, 21600, ""},
        // The ends of the range the system holds, the infinite point its last
        // second, and the moments next to them outside it; far outside it,
        // also in years the time library's calendar lacks. A text that cannot
        // be read stays so.
        {"EarliestPoint", "1901-12-13T20:45:52", -2147483647 - 1, -2147483647 - 1, ""},
        {"LatestFinitePoint", "2038-01-19T03:14:06", 2147483646, 2147483646, ""},
        {"InfinitePoint", "2038-01-19T03:14:07", 2147483647, 2147483647, ""},
        {"InfinitePointWithAnOffset", "2038-01-19T04:14:07+01:00", 2147483647, 2147483647, ""},
        {"EarliestPointWithAnOffset", "1901-12-13T15:45:52-05:00", -2147483647 - 1, -2147483647 - 1, ""},
        {"AfterTheInfinitePoint", "2038-01-19T03:14:08", std::nullopt, std::nullopt, "", true},
        {"AfterTheInfinitePointByItsOffset", "2038-01-19T03:14:07-00:01", std::nullopt, std::nullopt, "", true},
        {"BeforeTheEarliestPoint", "1901-12-13T20:45:51", std::nullopt, std::nullopt, "", true},
        {"BeforeTheEarliestPointByItsOffset", "1901-12-13T20:45:52+00:01", std::nullopt, std::nullopt, "", true},
        {"Year2040", "2040-01-01T00:00:00", std::nullopt, std::nullopt, "", true},
        {"Year1900", "1900-01-01T00:00:00", std::nullopt, std::nullopt, "", true},
        {"Year2040DateOnly", "2040-03-01", std::nullopt, std::nullopt, "", true},
        {"Year2040WithTextAfterIt", "2040-03-01T07:58:38 local", std::nullopt, std::nullopt, "", true},
        {"Year1399", "1399-12-31T23:59:59", std::nullopt, std::nullopt, "", true},
        {"Year0", "0000-01-01T00:00:00", std::nullopt, std::nullopt, "", true},
        {"February29Of1200", "1200-02-29 10:00", std::nullopt, std::nullopt, "", true},
        {"February29Of1300", "1300-02-29 10:00", std::nullopt, std::nullopt, ""},
        {"February29Of1900", "1900-02-29T10:00:00", std::nullopt, std::nullopt, ""},
        {"Month13Of2040", "2040-13-01T00:00:00", std::nullopt, std::nullopt, ""},
        {"Hour25Of1900", "1900-01-01T25:00:00", std::nullopt, std::nullopt, ""},
        // Years end at 9999; none after it is read, not even as a time of day.
        {"Year9999", "9999-12-31T23:59:59", std::nullopt, std::nullopt, "", true},
        {"EndOfTheYear9999", "9999-12-31T24:00", std::nullopt, std::nullopt, "", true},
        {"Year10000", "10000-01-01T10:00:03", std::nullopt, std::nullopt, ""},
        {"Year10000DateOnly", "10000-01-01", std::nullopt, std::nullopt, ""},
        {"Year10000WithAnOffset", "10000-01-01T10:00:03+01:00", std::nullopt, std::nullopt, ""},
        {"Year99999AfterABlank", " 99999-12-31T23:59:59", std::nullopt, std::nullopt, ""},
    };
    return texts;
}

}  // namespace testSupport
