#pragma once

#include <vector>

#include <boost/container/small_vector.hpp>

#include "scheduler/model/Indicators.h"

namespace scheduler {

class IndicatorComparator;

// The scalar rating of simulated annealing: every comparison level measured as
// its distance above the utopia rating, scaled so that the range from utopia to
// an estimated nadir counts as the level's absolute weight, combined as the
// largest scaled distance plus half of their mean.
class AnnealingRating {
public:
    using Values = boost::container::small_vector<double, 3>;

    AnnealingRating(IndicatorComparator const& a_indicatorComparator, Indicators const& a_utopiaIndicators);

    // Sets the weights from the current schedule and sampled neighbours and
    // returns the initial temperature: the a_quantile quantile of the aggregate
    // increases of the samples that are worse than the current schedule and
    // larger in aggregate; 0.0 when there is none.
    double initialize(Indicators const& a_current, std::vector<Indicators> const& a_samples, double a_quantile);
    // Requires initialize.
    double aggregate(Indicators const& a_indicators) const;

    Values const& getUtopiaRating() const { return m_utopiaRating; }
    Values const& getAggregationWeights() const { return m_aggregationWeights; }

private:
    void initializeWeights(Indicators const& a_current, std::vector<Indicators> const& a_samples);

    IndicatorComparator const& m_indicatorComparator;
    Values m_utopiaRating;
    Values m_aggregationWeights;
};

}  // namespace scheduler
