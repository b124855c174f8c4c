#include "scheduler/graph/IndicatorCalculator.h"

#include <algorithm>
#include <cmath>

#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/realEquality.h"

namespace scheduler {

double IndicatorCalculator::computeCompletionRate(double a_scheduledVolume, double a_initialVolume,
                                                  double a_requestedVolume) {
    return std::min(1.0, (a_scheduledVolume + a_initialVolume) / a_requestedVolume);
}

double IndicatorCalculator::computeTargetSatisfactionIndicator(ConjunctiveGraph const& a_cg,
                                                               std::vector<base::PointInTime> const& a_startDates) {
    return computeTargetSatisfactionIndicator(a_cg, a_cg.computeScheduledTargetVolumes(a_startDates));
}

double IndicatorCalculator::computeTargetSatisfactionIndicator(ConjunctiveGraph const& a_cg,
                                                               std::vector<double> const& a_volumes) {
    double const alpha = a_cg.getAlpha();
    bool const alphaIsZero = isEqual(alpha, 0.0);
    std::vector<Target> const& targets = a_cg.getTargets();
    if (targets.empty()) {
        return alphaIsZero ? 1.0 : 0.0;
    }
    if (alphaIsZero) {
        double product = 1.0;
        for (unsigned i = 0; i < targets.size(); ++i) {
            double const rate =
                computeCompletionRate(a_volumes[i], targets[i].m_initialVolume, targets[i].m_requestedVolume);
            product *= std::pow(rate, targets[i].m_weight);
        }
        return product;
    }
    double sum = 0.0;
    for (unsigned i = 0; i < targets.size(); ++i) {
        double const rate = computeCompletionRate(a_volumes[i], targets[i].m_initialVolume, targets[i].m_requestedVolume);
        sum += targets[i].m_weight * std::pow(rate, alpha);
    }
    return std::pow(sum, 1.0 / alpha);
}

}  // namespace scheduler
