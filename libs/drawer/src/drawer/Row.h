#pragma once

#include <string>
#include <vector>

// version.hpp must precede optional.hpp (Boost 1.74).
#include <boost/serialization/version.hpp>
#include <boost/optional.hpp>

#include "base/time/PointInTime.h"
#include "drawer/Interval.h"
#include "drawer/MaximumTimeLag.h"

namespace drawer {

// One row of a Gantt chart: a job or a resource with its bars.
class Row {
public:
    std::string m_label;  // the job's or resource's identifier
    double m_top = 0.0;
    double m_height = 1.0;  // never negative
    std::vector<Interval> m_intervals;
    std::vector<MaximumTimeLag> m_maximumTimeLags;  // job rows only
    // Job rows: the job's dates; resource rows: the availability date in both.
    base::PointInTime m_initiationDate;
    base::PointInTime m_releaseDate;
    boost::optional<base::PointInTime> m_dueDate;  // job rows only
};

}  // namespace drawer
