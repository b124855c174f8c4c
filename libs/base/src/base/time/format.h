#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

#include "base/time/Duration.h"
#include "base/time/PointInTime.h"

namespace base::format {

using TimePoint = std::chrono::system_clock::time_point;

// "YYYY-MM-DDThh<sep>mm<sep>ss<frac>mmm", in local time followed by the UTC
// offset "+hh<sep>mm" when a_local is true, otherwise in UTC.
std::string asISO8601(TimePoint a_timePoint, std::string const& a_timeSeparator,
                      std::string const& a_fractionSeparator, bool a_local);
std::string asISO8601(PointInTime a_point, std::string const& a_timeSeparator, std::string const& a_fractionSeparator,
                      bool a_local);
// "P<y>Y<m>M<d>DT<h>H<m>M<s><frac>000S" with a year of 365 and a month of 30 days.
std::string asISO8601(Duration a_duration, std::string const& a_fractionSeparator);

// Empty when the text is no duration; raises Duration::OverflowException when
// the total does not fit.
std::optional<Duration> durationFromIso8601(std::string const& a_text);

// Reads "YYYY-MM-DDThh:mm:ss" with an optional ignored fraction and an optional
// "+hh:mm"/"-hh:mm" offset ending the text (anything else is taken as UTC);
// the time may end after the date, the hour or the minute, also before an
// offset ("2020-08-17T07:00+01:00" is 06:00 UTC, "2020-08-17+01:00" the day's
// start at +01:00). Empty when the text cannot be read: a date not in the
// calendar, a time field out of range (hour 00-23, minute and second 00-59;
// 24:00:00 is the end of the day, with a fraction of zeros only), a malformed
// offset, a year beyond 9999. A text that reads as a moment outside the points
// a PointInTime holds (1901-12-13T20:45:52 to 2038-01-19T03:14:07 UTC, the
// infinite point) raises PointInTime::OutOfRangeException: the date-time is
// well-formed, the system cannot hold it.
std::optional<PointInTime> pointInTimeFromIso8601(std::string const& a_text);

// True when the text begins, after blanks, with more than four digits: a year
// beyond 9999, which no date-time reading takes (not even as a time of day).
bool beginsWithYearBeyond9999(std::string const& a_text);

// The fields of the date-time at the start of a text as pointInTimeFromIso8601
// takes them, the text's own numbers: leading blanks skipped, four digits of
// the year, a month of one or two digits (blanks before it skipped), two
// digits each of day (blanks before it skipped), hour, minute and second, one
// character of any kind between them. A text may end after any field; the
// fields it leaves out are 1 (month, day) or 0 (the time). A "+" or "-" in the
// place of the separator before the hour, minute or second that begins an
// offset ("+hh", "+hhmm" or "+hh:mm", then nothing but blanks) ends the fields
// there, at the sign.
struct Iso8601PointFields {
    unsigned year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    unsigned nmbFields = 0;       // 1 (the year only) to 6 (down to the second)
    bool oneDigitMonth = false;
    bool plainForm = true;        // "-", "-", "T" or a blank, ":" and ":" between the fields, no blank before one
    std::size_t end = 0;          // position after the last character read
};

// Empty when the text does not begin so, and for a year beyond 9999 (the point
// reader then reads nothing); the calendar is not checked here.
std::optional<Iso8601PointFields> iso8601PointFields(std::string const& a_text);

// True when both texts can be read and denote the same point; raises as
// pointInTimeFromIso8601 does.
bool areISO8601PointsInTimeEqual(std::string const& a_lhs, std::string const& a_rhs);

// The local calendar date "YYYY-MM-DD".
std::string asDate(PointInTime a_point);

std::tm get_zero_std_tm();

}  // namespace base::format
