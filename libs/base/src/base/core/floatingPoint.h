#pragma once

#include <cmath>

namespace base::floatingPoint {

// True when the two values differ by at most the absolute tolerance.
inline bool almostEquals(double a_lhs, double a_rhs, double a_epsilon) { return std::abs(a_lhs - a_rhs) <= a_epsilon; }

}  // namespace base::floatingPoint
