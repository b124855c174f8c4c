#pragma once

#include <string>

#include <boost/optional.hpp>

#include "base/time/PointInTime.h"

namespace zqAdapter {

// A date-time of the ZQ XML schema.
class DateTime {
public:
    base::PointInTime m_pointInTime{0};

    DateTime() = default;
    explicit DateTime(base::PointInTime a_pointInTime) : m_pointInTime(a_pointInTime) {}

    bool operator==(DateTime const& a_other) const { return m_pointInTime == a_other.m_pointInTime; }
    bool operator!=(DateTime const& a_other) const { return !(*this == a_other); }

    // Reads ISO 8601 date-times with any "+hh:mm"/"-hh:mm" offset (none: UTC) and
    // bare times of day (seconds since midnight of 1970-01-01 UTC), hour 00-23,
    // minute and second 00-59 (24:00:00 is the end of the day); a text that
    // begins with a year beyond 9999 is neither; a date-time outside the range
    // the system holds raises (see base::format::pointInTimeFromIso8601);
    // writes local time with its offset.
    class Translator {
    public:
        using internal_type = std::string;
        using external_type = DateTime;

        boost::optional<DateTime> get_value(std::string const& a_text) const;
        boost::optional<std::string> put_value(DateTime const& a_value) const;

        // What a readable text is, for messages.
        std::string expected() const;
        // Reads the text as get_value does; a_irregularity receives why a
        // text read is not plainly the value it gives, as
        // base::format::describeIrregularDateTime says (of the date-time or
        // the time of day), and stays empty when it is.
        boost::optional<DateTime> read(std::string const& a_text, std::string& a_irregularity) const;
        // The value in UTC, "YYYY-MM-DDThh:mm:ss.000+00:00", for messages.
        std::string shown(DateTime const& a_value) const;
    };
};

}  // namespace zqAdapter
