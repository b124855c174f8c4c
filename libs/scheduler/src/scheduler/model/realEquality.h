#pragma once

#include <cmath>
#include <limits>

namespace scheduler {

// The model's equality of real numbers: |a - b| < 2^-51 * max(min(|a|, |b|), smallest normal).
// Strict, so two zeros are equal and a NaN equals nothing.
inline bool isEqual(double a_lhs, double a_rhs) noexcept {
    constexpr double tolerance = 4.440892098500626e-16;  // 2^-51
    double const magnitude = std::fmax(std::fmin(std::fabs(a_lhs), std::fabs(a_rhs)), std::numeric_limits<double>::min());
    return std::fabs(a_lhs - a_rhs) < tolerance * magnitude;
}

}  // namespace scheduler
