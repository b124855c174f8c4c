#pragma once

#include <vector>

#include "base/time/PointInTime.h"
#include "drawer/Row.h"

namespace drawer {

// A laid-out Gantt chart.
class Response {
public:
    std::vector<Row> m_rows;     // from top to bottom
    base::PointInTime m_earliest;  // origin of the chart's time axis
    double m_totalHeight = 0.0;    // all rows and the gaps between them, in chart units
};

}  // namespace drawer
