#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

#include "base/Duration.h"
#include "base/PointInTime.h"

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
// "+hh:mm"/"-hh:mm" offset (anything else is taken as UTC). Empty when the text
// cannot be read, its offset is malformed, or the moment lies outside the
// 32-bit range.
std::optional<PointInTime> pointInTimeFromIso8601(std::string const& a_text);

// True when both texts can be read and denote the same point.
bool areISO8601PointsInTimeEqual(std::string const& a_lhs, std::string const& a_rhs);

// The local calendar date "YYYY-MM-DD".
std::string asDate(PointInTime a_point);

std::tm get_zero_std_tm();

}  // namespace base::format
