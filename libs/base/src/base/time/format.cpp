#include "base/time/format.h"

#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "base/core/raise.h"

namespace base::format {

namespace {

std::tm toBrokenDown(std::int64_t a_seconds, bool a_local) {
    std::tm brokenDown = get_zero_std_tm();
    auto const seconds = static_cast<std::time_t>(a_seconds);
    if (a_local) {
        localtime_r(&seconds, &brokenDown);
    } else {
        gmtime_r(&seconds, &brokenDown);
    }
    return brokenDown;
}

void writeTwoDigits(std::ostringstream& a_text, long a_value) { a_text << std::setw(2) << a_value; }

Duration const& unitSecond() {
    static Duration const unit(1);
    return unit;
}
Duration const& unitMinute() {
    static Duration const unit = unitSecond() * 60;
    return unit;
}
Duration const& unitHour() {
    static Duration const unit = unitMinute() * 60;
    return unit;
}
Duration const& unitDay() {
    static Duration const unit = unitHour() * 24;
    return unit;
}
Duration const& unitMonth() {
    static Duration const unit = unitDay() * 30;
    return unit;
}
Duration const& unitYear() {
    static Duration const unit = unitDay() * 365;
    return unit;
}

bool isDigit(char a_c) { return a_c >= '0' && a_c <= '9'; }

// Reads digits (optionally ".digits", ignored) from a_position. Values beyond
// the 32-bit range saturate there, so that the unit product raises.
std::int64_t readNumber(std::string const& a_text, std::size_t& a_position) {
    std::int64_t value = 0;
    while (a_position < a_text.size() && isDigit(a_text[a_position])) {
        value = std::min<std::int64_t>(value * 10 + (a_text[a_position] - '0'), std::int64_t{1} << 40);
        ++a_position;
    }
    if (a_position < a_text.size() && a_text[a_position] == '.') {
        ++a_position;
        while (a_position < a_text.size() && isDigit(a_text[a_position])) {
            ++a_position;
        }
    }
    return value;
}

std::locale const& pointReaderLocale() {
    static std::locale const loc(std::locale::classic(),
                                 new boost::posix_time::time_input_facet("%Y-%m-%dT%H:%M:%S"));
    return loc;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t a_year, unsigned a_month, unsigned a_day) {
    std::int64_t const year = a_month <= 2 ? a_year - 1 : a_year;
    std::int64_t const era = (year >= 0 ? year : year - 399) / 400;
    auto const yearOfEra = static_cast<unsigned>(year - era * 400);
    unsigned const dayOfYear = (153 * (a_month > 2 ? a_month - 3 : a_month + 9) + 2) / 5 + a_day - 1;
    unsigned const dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// The seconds since the epoch of a text "YYYY-MM-DDThh:mm:ss" whose fields
// lie in their ranges (years of the time library, 1400 to 9999); empty for any
// other text, which the time library's reader reads. Nearly every date-time
// of the fab data has this form, and the reader takes some thousand times as
// long.
std::optional<std::int64_t> readPlainPoint(std::string const& a_text) {
    if (a_text.size() != 19 || a_text[4] != '-' || a_text[7] != '-' || a_text[10] != 'T' || a_text[13] != ':' ||
        a_text[16] != ':') {
        return std::nullopt;
    }
    auto const number = [&a_text](std::size_t a_begin, std::size_t a_length, unsigned& a_value) {
        a_value = 0;
        for (std::size_t i = a_begin; i < a_begin + a_length; ++i) {
            if (!isDigit(a_text[i])) {
                return false;
            }
            a_value = a_value * 10 + static_cast<unsigned>(a_text[i] - '0');
        }
        return true;
    };
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour) ||
        !number(14, 2, minute) || !number(17, 2, second)) {
        return std::nullopt;
    }
    static constexpr unsigned DAYS_IN_MONTH[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool const leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1400 || month < 1 || month > 12 || day < 1 ||
        day > DAYS_IN_MONTH[month - 1] + (month == 2 && leap ? 1 : 0) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

boost::posix_time::ptime const& startOfEpoch() {
    static boost::posix_time::ptime const epoch(boost::gregorian::date(1970, 1, 1));
    return epoch;
}

bool isSpace(char a_c) {
    return a_c == ' ' || a_c == '\t' || a_c == '\n' || a_c == '\v' || a_c == '\f' || a_c == '\r';
}

bool onlySpacesFrom(std::string const& a_text, std::size_t a_position) {
    for (; a_position < a_text.size(); ++a_position) {
        if (!isSpace(a_text[a_position])) {
            return false;
        }
    }
    return true;
}

// True when the text from the position is a UTC offset as far as its shape
// goes: a sign and "hh", "hhmm" or "hh:mm", then nothing but blanks.
bool isOffsetShaped(std::string const& a_text, std::size_t a_position) {
    std::size_t const size = a_text.size();
    auto const twoDigits = [&](std::size_t a_at) {
        return a_at + 1 < size && isDigit(a_text[a_at]) && isDigit(a_text[a_at + 1]);
    };
    if (a_position >= size || (a_text[a_position] != '+' && a_text[a_position] != '-') ||
        !twoDigits(a_position + 1)) {
        return false;
    }
    std::size_t at = a_position + 3;
    if (at < size && a_text[at] == ':') {
        if (!twoDigits(at + 1)) {
            return false;
        }
        at += 3;
    } else if (twoDigits(at)) {
        at += 2;
    }
    return onlySpacesFrom(a_text, at);
}

// The offset "+hh:mm" or "-hh:mm" at the end of the text in seconds east of
// UTC: 0 when there is none, empty when it is malformed.
std::optional<std::int64_t> readOffset(std::string const& a_text) {
    std::size_t const size = a_text.size();
    if (size <= 5) {
        return 0;
    }
    char const sign = a_text[size - 6];
    if ((sign != '+' && sign != '-') || a_text[size - 3] != ':') {
        return 0;
    }
    char const h1 = a_text[size - 5], h2 = a_text[size - 4], m1 = a_text[size - 2], m2 = a_text[size - 1];
    if (!isDigit(h1) || !isDigit(h2) || !isDigit(m1) || !isDigit(m2)) {
        return std::nullopt;
    }
    int const hours = (h1 - '0') * 10 + (h2 - '0');
    int const minutes = (m1 - '0') * 10 + (m2 - '0');
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    std::int64_t const offset = hours * 3600 + minutes * 60;
    return sign == '+' ? offset : -offset;
}

}  // namespace

std::tm get_zero_std_tm() {
    std::tm zero{};
    return zero;
}

std::string asISO8601(TimePoint a_timePoint, std::string const& a_timeSeparator,
                      std::string const& a_fractionSeparator, bool a_local) {
    auto const nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(a_timePoint.time_since_epoch()).count();
    // Floor division, so that moments before 1970 keep a fraction in 0..999.
    std::int64_t seconds = nanoseconds / 1000000000;
    if (nanoseconds % 1000000000 < 0) {
        --seconds;
    }
    std::int64_t const milliseconds = (nanoseconds - seconds * 1000000000) / 1000000;
    std::tm const time = toBrokenDown(seconds, a_local);

    std::ostringstream text;
    text << std::setfill('0') << std::setw(4) << time.tm_year + 1900 << '-';
    writeTwoDigits(text, time.tm_mon + 1);
    text << '-';
    writeTwoDigits(text, time.tm_mday);
    text << 'T';
    writeTwoDigits(text, time.tm_hour);
    text << a_timeSeparator;
    writeTwoDigits(text, time.tm_min);
    text << a_timeSeparator;
    writeTwoDigits(text, time.tm_sec);
    text << a_fractionSeparator << std::setw(3) << milliseconds;
    if (a_local) {
        long const offset = time.tm_gmtoff;
        long const absolute = offset < 0 ? -offset : offset;
        text << (offset < 0 ? '-' : '+');
        writeTwoDigits(text, absolute / 3600);
        text << a_timeSeparator;
        writeTwoDigits(text, (absolute % 3600) / 60);
    }
    return text.str();
}

std::string asISO8601(PointInTime a_point, std::string const& a_timeSeparator, std::string const& a_fractionSeparator,
                      bool a_local) {
    return asISO8601(TimePoint(std::chrono::seconds(a_point.getSeconds())), a_timeSeparator, a_fractionSeparator,
                     a_local);
}

std::string asISO8601(Duration a_duration, std::string const& a_fractionSeparator) {
    std::int64_t const s = a_duration.getSeconds();
    std::int64_t const r = s % 31536000 % 2592000;
    std::ostringstream text;
    text << 'P' << s / 31536000 << 'Y' << (s % 31536000) / 2592000 << 'M' << r / 86400 << "DT" << (r % 86400) / 3600
         << 'H' << (r % 3600) / 60 << 'M' << r % 60 << a_fractionSeparator << "000S";
    return text.str();
}

std::optional<Duration> durationFromIso8601(std::string const& a_text) {
    if (a_text.size() < 2 || a_text[0] != 'P') {
        return std::nullopt;
    }
    Duration total;
    std::size_t position = 1;
    auto const addComponent = [&total](std::int64_t a_value, Duration a_unit) { total += a_unit * a_value; };

    if (a_text[position] != 'T') {
        while (true) {
            std::int64_t const value = readNumber(a_text, position);
            if (position >= a_text.size()) {
                return std::nullopt;
            }
            switch (a_text[position]) {
                case 'Y': addComponent(value, unitYear()); break;
                case 'M': addComponent(value, unitMonth()); break;
                case 'D': addComponent(value, unitDay()); break;
                default: return std::nullopt;
            }
            ++position;
            if (position == a_text.size()) {
                return total;
            }
            if (a_text[position] == 'T') {
                break;
            }
        }
    }
    ++position;  // past 'T'
    if (position == a_text.size()) {
        return total;
    }
    while (true) {
        std::int64_t const value = readNumber(a_text, position);
        if (position >= a_text.size()) {
            return std::nullopt;
        }
        switch (a_text[position]) {
            case 'H': addComponent(value, unitHour()); break;
            case 'M': addComponent(value, unitMinute()); break;
            case 'S': addComponent(value, unitSecond()); break;
            default: break;  // unknown time designators are skipped
        }
        ++position;
        if (position == a_text.size()) {
            return total;
        }
    }
}

bool beginsWithYearBeyond9999(std::string const& a_text) {
    std::size_t position = 0;
    while (position < a_text.size() && isSpace(a_text[position])) {
        ++position;
    }
    std::size_t const start = position;
    while (position < a_text.size() && isDigit(a_text[position])) {
        ++position;
    }
    return position - start > 4;
}

std::optional<Iso8601PointFields> iso8601PointFields(std::string const& a_text) {
    // The time library's reader with the format "%Y-%m-%dT%H:%M:%S": it stops
    // where the text ends and passes over one character of any kind for each
    // character of the format between the fields. A sign there that begins
    // an offset ends the fields instead (the library would read the offset's
    // hours as the next field).
    std::size_t const size = a_text.size();
    std::size_t position = 0;
    auto const skipSpaces = [&]() {
        std::size_t const start = position;
        while (position < size && isSpace(a_text[position])) {
            ++position;
        }
        return position != start;
    };
    // Up to a_most digits, at least a_least of them.
    auto const digits = [&](std::size_t a_least, std::size_t a_most, unsigned& a_value) {
        std::size_t const start = position;
        a_value = 0;
        while (position < size && position - start < a_most && isDigit(a_text[position])) {
            a_value = a_value * 10 + static_cast<unsigned>(a_text[position] - '0');
            ++position;
        }
        return position - start >= a_least;
    };
    Iso8601PointFields fields;
    skipSpaces();
    if (position == size || !digits(4, 4, fields.year) || (position < size && isDigit(a_text[position]))) {
        return std::nullopt;  // no year, or one beyond 9999
    }
    // The separator before each further field, the field's reading, and the
    // separators of the plain form.
    struct Field {
        unsigned Iso8601PointFields::*value;
        std::size_t least;
        std::size_t most;
        bool spacesBefore;
        char separator;
        char alternative;
    };
    static constexpr Field FIELDS[] = {
        {&Iso8601PointFields::month, 1, 2, true, '-', '-'},   {&Iso8601PointFields::day, 2, 2, true, '-', '-'},
        {&Iso8601PointFields::hour, 2, 2, false, 'T', ' '},   {&Iso8601PointFields::minute, 2, 2, false, ':', ':'},
        {&Iso8601PointFields::second, 2, 2, false, ':', ':'},
    };
    fields.nmbFields = 1;
    for (Field const& field : FIELDS) {
        if (position == size) {
            break;
        }
        if (field.value != &Iso8601PointFields::month && field.value != &Iso8601PointFields::day &&
            isOffsetShaped(a_text, position)) {
            break;
        }
        char const separator = a_text[position++];
        if (separator != field.separator && separator != field.alternative) {
            fields.plainForm = false;
        }
        if (position == size) {
            break;
        }
        if (field.spacesBefore && skipSpaces()) {
            fields.plainForm = false;
        }
        std::size_t const start = position;
        if (!digits(field.least, field.most, fields.*field.value)) {
            return std::nullopt;
        }
        if (field.value == &Iso8601PointFields::month && position - start == 1) {
            fields.oneDigitMonth = true;
        }
        ++fields.nmbFields;
    }
    fields.end = position;
    return fields;
}

namespace {

// The seconds since the epoch of the moment a date-time text reads as,
// whatever its range; empty when the text cannot be read.
std::optional<std::int64_t> secondsFromIso8601(std::string const& a_text) {
    if (std::optional<std::int64_t> const seconds = readPlainPoint(a_text)) {
        return seconds;
    }
    std::optional<Iso8601PointFields> const fields = iso8601PointFields(a_text);
    if (!fields) {
        return std::nullopt;
    }
    if (fields->year < 1400 || fields->year == 9999) {
        // The time library's calendar runs from 1400 to 9999 (whose last day
        // ends in 10000). The Gregorian calendar repeats every 400 years
        // (146097 days): the same text 2000 years later or earlier reads as
        // the moment 5 x 146097 days later or earlier.
        std::int64_t const shift = fields->year < 1400 ? 2000 : -2000;
        std::size_t yearAt = 0;
        while (isSpace(a_text[yearAt])) {
            ++yearAt;
        }
        std::string shifted = a_text;
        shifted.replace(yearAt, 4, std::to_string(fields->year + shift));
        std::optional<std::int64_t> const seconds = secondsFromIso8601(shifted);
        if (!seconds) {
            return std::nullopt;
        }
        return *seconds - shift / 400 * 146097 * 86400;
    }
    std::size_t const size = a_text.size();
    // Where an offset ended the fields before the second, the time library
    // reads the text before it.
    bool const offsetAfterTheFields = fields->nmbFields < 6 && fields->end < size;
    std::istringstream stream(offsetAfterTheFields ? a_text.substr(0, fields->end) : a_text);
    stream.imbue(pointReaderLocale());
    boost::posix_time::ptime time(boost::posix_time::not_a_date_time);
    try {
        stream >> time;
    } catch (std::exception const&) {
        return std::nullopt;
    }
    if (time.is_special()) {
        return std::nullopt;
    }
    // The end of the day has no fraction but zeros.
    bool zeroFraction = true;
    if (std::size_t at = fields->end; fields->nmbFields == 6 && at < size && (a_text[at] == '.' || a_text[at] == ',')) {
        for (++at; at < size && isDigit(a_text[at]); ++at) {
            zeroFraction = zeroFraction && a_text[at] == '0';
        }
    }
    // The time library adds up hours, minutes and seconds out of their range
    // (T99:00:00 is four days on); only 24:00:00, the end of the day, is read.
    bool const endOfDay = fields->hour == 24 && fields->minute == 0 && fields->second == 0 && zeroFraction;
    if ((fields->hour > 23 && !endOfDay) || fields->minute > 59 || fields->second > 59) {
        return std::nullopt;
    }
    std::optional<std::int64_t> const offset = readOffset(a_text);
    if (!offset) {
        return std::nullopt;
    }
    return (time - startOfEpoch()).total_seconds() - *offset;
}

}  // namespace

std::optional<PointInTime> pointInTimeFromIso8601(std::string const& a_text) {
    std::optional<std::int64_t> const seconds = secondsFromIso8601(a_text);
    if (!seconds) {
        return std::nullopt;
    }
    if (*seconds < std::numeric_limits<PointInTime::Rep>::min() || *seconds > PointInTime::INFINITE_SECONDS) {
        raise<PointInTime::OutOfRangeException>();
    }
    return PointInTime(static_cast<PointInTime::Rep>(*seconds));
}

bool areISO8601PointsInTimeEqual(std::string const& a_lhs, std::string const& a_rhs) {
    auto const lhs = pointInTimeFromIso8601(a_lhs);
    auto const rhs = pointInTimeFromIso8601(a_rhs);
    return lhs && rhs && *lhs == *rhs;
}

std::string asDate(PointInTime a_point) {
    std::tm const time = toBrokenDown(a_point.getSeconds(), true);
    std::ostringstream text;
    text << std::setfill('0') << std::setw(4) << time.tm_year + 1900 << '-';
    writeTwoDigits(text, time.tm_mon + 1);
    text << '-';
    writeTwoDigits(text, time.tm_mday);
    return text.str();
}

}  // namespace base::format
