#pragma once

#include <string>

#include <boost/optional/optional.hpp>

#include "base/time/PointInTime.h"

namespace zqVeltrinAdapter {

// A point in time of the site files; 0 (1970-01-01T00:00:00 UTC) stands for
// no date given.
class DateTime {
public:
    // ISO 8601 text to point in time and back.
    struct Translator {
        using internal_type = std::string;
        using external_type = DateTime;

        // "YYYY-MM-DDThh:mm:ss" in UTC with an optional UTC offset; none when
        // the text cannot be read or a time field is out of its range. A
        // date-time outside the range the system holds raises (see
        // base::format::pointInTimeFromIso8601).
        boost::optional<DateTime> get_value(std::string const& a_text) const;
        // "YYYY-MM-DDThh:mm:ss.000" in UTC, without offset.
        boost::optional<std::string> put_value(DateTime const& a_dateTime) const;
    };

    DateTime() = default;
    DateTime(base::PointInTime a_point) : m_point(a_point) {}

    base::PointInTime get() const { return m_point; }
    operator base::PointInTime() const { return m_point; }
    // False for the default 0, which means no date given.
    bool isGiven() const { return m_point != base::PointInTime(); }

    friend bool operator==(DateTime a_lhs, DateTime a_rhs) { return a_lhs.m_point == a_rhs.m_point; }
    friend bool operator!=(DateTime a_lhs, DateTime a_rhs) { return !(a_lhs == a_rhs); }

private:
    base::PointInTime m_point;
};

}  // namespace zqVeltrinAdapter
