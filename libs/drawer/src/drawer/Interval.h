#pragma once

#include <string>

#include "base/time/PointInTime.h"

namespace drawer {

// One bar of a Gantt row. Vertical values are in chart units.
class Interval {
public:
    base::PointInTime m_begin;
    base::PointInTime m_end;
    double m_top = -1.0;  // -1 until the layout places the bar
    double m_height = 1.0;
    bool m_critical = false;        // an operation the response marks as critical
    bool m_setup = false;           // a setup interval (resource rows)
    bool m_unavailability = false;  // an unavailability period (resource rows)
    double m_color = -1.0;          // colour value under the colour criterion; -1: none
    std::string m_text;             // tool tip
};

}  // namespace drawer
