/*
 * Rates how far a lag is exceeded: one measure is capped at the violation cost, the other grows
 * without a cap past the ultimate duration.
 */
#include "scheduler/preprocessing/PrecomputedMaxTimeLag.h"

namespace scheduler {

double PrecomputedMaxTimeLag::computeViolationSeverity(base::Duration a_duration) const {
    if (a_duration > m_ultimateDuration) {
        return m_violationCost;
    }
    if (a_duration <= m_maximumDuration) {
        return 0.0;
    }
    // The range is above zero here, as the duration lies between both limits. Maximum 10, ultimate
    // 20, cost 8: a lag of 15 gives 25 * 8 / 100 = 2.
    long double const excess = (a_duration - m_maximumDuration).getSeconds();
    long double const range = (m_ultimateDuration - m_maximumDuration).getSeconds();
    return static_cast<double>((excess * excess * m_violationCost) / (range * range));
}

double PrecomputedMaxTimeLag::computeViolationExceedance(base::Duration a_duration) const {
    if (a_duration <= m_ultimateDuration) {
        return 0.0;
    }
    long double const excess = (a_duration - m_ultimateDuration).getSeconds();
    return static_cast<double>(excess * excess * m_violationCost);
}

}  // namespace scheduler
