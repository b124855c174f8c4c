/*
 * Converts between attribute texts and points in time held as seconds since 1970-01-01 UTC.
 * Reading goes from narrow to wide: a fixed-layout reader takes the usual form, the general ISO
 * 8601 parser takes what that reader declines, and a text still unread is tried as a time of day
 * on 1970-01-01. The fast reader may decline freely, but whatever it accepts must give the same
 * value as the general parser.
 */
#include "zqAdapter/DateTime.h"

#include <cstdint>
#include <limits>

#include "base/time/dateTimeText.h"
#include "base/time/format.h"

namespace zqAdapter {

namespace {

// The number of the two or four digits at the position, or -1.
int digitsAt(std::string const& a_text, std::size_t a_position, std::size_t a_count) {
    // Nothing checks the length here, so the caller must have made sure that the digits lie within
    // the text.
    int value = 0;
    for (std::size_t i = a_position; i < a_position + a_count; ++i) {
        if (a_text[i] < '0' || a_text[i] > '9') {
            return -1;
        }
        value = value * 10 + (a_text[i] - '0');
    }
    return value;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
std::int64_t daysFromEpoch(int a_year, int a_month, int a_day) {
    // Years are counted from March, which puts the leap day at the end of a year. For 1970-01-01
    // that gives year 1969, era 4, year of era 369 and day of year 306, so 584388 + 135080 -
    // 719468 = 0. Plain division finds the era because the caller admits no year before 1900.
    int const year = a_year - (a_month <= 2 ? 1 : 0);
    int const era = year / 400;
    int const yearOfEra = year - era * 400;
    int const dayOfYear = (153 * (a_month + (a_month > 2 ? -3 : 9)) + 2) / 5 + a_day - 1;
    int const dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

// The usual form "YYYY-MM-DDThh:mm:ss", optionally with "+hh:mm" or "-hh:mm",
// with every field in its range, read without the general parser, which gives
// the same value for it; none for any other text.
boost::optional<base::PointInTime> readPlainDateTime(std::string const& a_text) {
    // The length is tested first, so the fixed positions read afterwards exist.
    if ((a_text.size() != 19 && a_text.size() != 25) || a_text[4] != '-' || a_text[7] != '-' || a_text[10] != 'T' ||
        a_text[13] != ':' || a_text[16] != ':') {
        return boost::none;
    }
    int const year = digitsAt(a_text, 0, 4), month = digitsAt(a_text, 5, 2), day = digitsAt(a_text, 8, 2);
    int const hour = digitsAt(a_text, 11, 2), minute = digitsAt(a_text, 14, 2), second = digitsAt(a_text, 17, 2);
    static int const daysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool const leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    // A field with a non-digit is -1 and fails its lower bound; the month is checked before it
    // indexes daysInMonth.
    if (year < 1900 || year > 2200 || month < 1 || month > 12 || day < 1 || day > daysInMonth[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59) {
        return boost::none;
    }
    std::int64_t offset = 0;
    if (a_text.size() == 25) {
        int const offsetHours = digitsAt(a_text, 20, 2), offsetMinutes = digitsAt(a_text, 23, 2);
        if ((a_text[19] != '+' && a_text[19] != '-') || a_text[22] != ':' || offsetHours < 0 || offsetHours > 23 ||
            offsetMinutes < 0 || offsetMinutes > 59) {
            return boost::none;
        }
        // The offset is subtracted to reach UTC: 12:00:00+02:00 gives 7200 and becomes 10:00:00.
        offset = (a_text[19] == '+' ? 1 : -1) * (offsetHours * 3600 + offsetMinutes * 60);
    }
    std::int64_t const seconds = daysFromEpoch(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    // Checked before the narrowing cast; a value that does not fit is left to the general parser.
    if (seconds < std::numeric_limits<base::PointInTime::Rep>::min() ||
        seconds > std::numeric_limits<base::PointInTime::Rep>::max()) {
        return boost::none;
    }
    return base::PointInTime(static_cast<base::PointInTime::Rep>(seconds));
}

}  // namespace

boost::optional<DateTime> DateTime::Translator::get_value(std::string const& a_text) const {
    // The second reading would take the empty text for midnight of 1970-01-01.
    if (a_text.empty()) {
        return boost::none;
    }
    if (boost::optional<base::PointInTime> const plain = readPlainDateTime(a_text)) {
        return DateTime(*plain);
    }
    std::optional<base::PointInTime> point = base::format::pointInTimeFromIso8601(a_text);
    // A year beyond 9999 is no time of day either.
    if (!point && !base::format::beginsWithYearBeyond9999(a_text)) {
        // "08:30:00" is read as 1970-01-01T08:30:00, which is 30600 seconds.
        point = base::format::pointInTimeFromIso8601("1970-01-01T" + a_text);
    }
    if (!point) {
        return boost::none;
    }
    return DateTime(*point);
}

boost::optional<std::string> DateTime::Translator::put_value(DateTime const& a_value) const {
    return base::format::asISO8601(a_value.m_pointInTime, ":", ".", true);
}

std::string DateTime::Translator::expected() const {
    return "a date-time YYYY-MM-DDThh:mm:ss with an optional +hh:mm or -hh:mm offset, or a time of day hh:mm:ss";
}

boost::optional<DateTime> DateTime::Translator::read(std::string const& a_text, std::string& a_irregularity) const {
    if (boost::optional<base::PointInTime> const plain = readPlainDateTime(a_text)) {
        return DateTime(*plain);
    }
    boost::optional<DateTime> const value = get_value(a_text);
    if (!value || base::format::isPlainDateTime(a_text)) {
        return value;
    }
    // Parsing again shows which of the two readings produced the value, so that the remark
    // describes the text actually read.
    a_irregularity = base::format::pointInTimeFromIso8601(a_text)
                         ? base::format::describeIrregularDateTime(a_text)
                         : base::format::describeIrregularDateTime("1970-01-01T" + a_text);  // a time of day
    return value;
}

std::string DateTime::Translator::shown(DateTime const& a_value) const {
    // With false the text is in UTC and carries no offset, hence the one appended.
    return base::format::asISO8601(a_value.m_pointInTime, ":", ".", false) + "+00:00";
}

}  // namespace zqAdapter
