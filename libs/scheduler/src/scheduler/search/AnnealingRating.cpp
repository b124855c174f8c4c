/*
 * Reduces a rating with several levels to one number, so that annealing can subtract one schedule
 * from another. The constructor fixes the utopia rating as the zero point, initialize derives one
 * weight per level from the current schedule and the samples, and then uses aggregate itself to
 * find a starting temperature. Smaller values are better throughout, and the assertions rely on
 * utopia being a lower bound of the ratings passed in.
 */
#include "scheduler/search/AnnealingRating.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/core/AssertionChecker.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/Logging.h"

namespace scheduler {

namespace {

// The zero test of the model's real tolerance.
bool isZero(double a_value) {
    // Twice the smallest subnormal double. With the strict comparison only 0 and plus or minus
    // 2^-1074 count as zero, so a difference of 1e-300 is still used as a divisor.
    constexpr double bound = 4.9406564584124654e-324 * 2.0;  // 2^-1073
    return std::fabs(a_value) < bound;
}

}  // namespace

// The comparator is kept by reference and must outlive this object, while the utopia rating is
// copied.
AnnealingRating::AnnealingRating(IndicatorComparator const& a_indicatorComparator,
                                 Indicators const& a_utopiaIndicators)
    : m_indicatorComparator(a_indicatorComparator) {
    IndicatorComparator::Rating const utopia = m_indicatorComparator.getRating(a_utopiaIndicators);
    m_utopiaRating.assign(utopia.begin(), utopia.end());
}

void AnnealingRating::initializeWeights(Indicators const& a_current, std::vector<Indicators> const& a_samples) {
    std::size_t const dimension = m_utopiaRating.size();
    BASE_ASSERT(dimension > 0);
    m_aggregationWeights.assign(dimension, 0.0);

    IndicatorComparator::Rating const currentRating = m_indicatorComparator.getRating(a_current);
    std::vector<IndicatorComparator::Rating> ratings;
    ratings.reserve(a_samples.size());
    for (Indicators const& sample : a_samples) {
        ratings.push_back(m_indicatorComparator.getRating(sample));
    }

    // The nadir is estimated from the best sample of each level: what that sample costs on the
    // other levels raises the nadir there. Starting from the current rating keeps it at or above
    // the current schedule. With current (5, 5) and samples (3, 9) and (8, 2), the first sample
    // raises level 1 to 9, the second raises level 0 to 8, and the nadir is (8, 9). Without
    // samples the current rating is the nadir.
    Values nadir(currentRating.begin(), currentRating.end());
    for (std::size_t i = 0; i < dimension && !ratings.empty(); ++i) {
        std::size_t best = 0;
        for (std::size_t s = 1; s < ratings.size(); ++s) {
            if (ratings[s][i] < ratings[best][i]) {
                best = s;
            }
        }
        for (std::size_t k = 0; k < dimension; ++k) {
            if (k != i) {
                nadir[k] = std::max(nadir[k], ratings[best][k]);
            }
        }
    }
    if (auto record = getLogger().open_record(boost::log::keywords::severity = base::log::Severity::info)) {
        boost::log::record_ostream stream(record);
        stream << "Simulated Annealing, nadir rating: ";
        for (std::size_t k = 0; k < dimension; ++k) {
            stream << (k == 0 ? "" : ", ") << nadir[k];
        }
        // The stream buffers its text, so it has to be flushed into the record before the record
        // is moved away.
        stream.flush();
        getLogger().push_record(std::move(record));
    }

    IndicatorComparator::Rating const weights = m_indicatorComparator.getAbsoluteWeights();
    BASE_ASSERT(weights.size() == dimension);
    for (std::size_t i = 0; i < dimension; ++i) {
        double const diff = nadir[i] - m_utopiaRating[i];
        BASE_ASSERT(diff >= 0.0);
        // Dividing by the range makes a rating at the nadir count exactly the level's weight. With
        // weight 2, utopia 10 and nadir 14 the factor is 0.5, so a rating of 12 contributes 1. A
        // level without a range keeps its plain weight, which avoids the division by zero.
        m_aggregationWeights[i] = isZero(diff) ? weights[i] : weights[i] / diff;
        BASE_ASSERT(m_aggregationWeights[i] > 0.0);
        BASE_LOG(getLogger(), info) << "Simulated Annealing, inverse aggregation weight " << i << ": "
                                    << 1.0 / m_aggregationWeights[i];
    }
}

double AnnealingRating::initialize(Indicators const& a_current, std::vector<Indicators> const& a_samples,
                                   double a_quantile) {
    // Has to come first, because aggregate asserts that there is one weight per level.
    initializeWeights(a_current, a_samples);

    double const currentAggregate = aggregate(a_current);
    std::vector<double> ratings;
    for (Indicators const& sample : a_samples) {
        if (m_indicatorComparator.isBetter(a_current, sample)) {
            double const sampleAggregate = aggregate(sample);
            // The comparator and the aggregate can disagree about a sample. Keeping only those
            // with a larger aggregate makes the temperature below positive.
            if (sampleAggregate > currentAggregate) {
                ratings.push_back(sampleAggregate);
            }
        }
    }
    BASE_LOG(getLogger(), info) << "Number of relevant samples to initialize Simulated Annealing: " << ratings.size();
    // Returning here also keeps size() - 1 below from wrapping around.
    if (ratings.empty()) {
        return 0.0;
    }
    // The cast rounds down: with 4 ratings and quantile 0.5, 3 * 0.5 = 1.5 gives position 1, the
    // second smallest. The quantile is expected in [0, 1].
    auto const position = static_cast<std::size_t>(static_cast<double>(ratings.size() - 1) * a_quantile);
    BASE_ASSERT(position < ratings.size());
    // Puts the value that a full sort would place at this position there, leaving the rest only
    // partitioned.
    std::nth_element(ratings.begin(), ratings.begin() + static_cast<std::ptrdiff_t>(position), ratings.end());
    double const temperature = ratings[position] - currentAggregate;
    BASE_LOG(getLogger(), info) << "SimulatedAnnealing: Initial temperature: " << temperature;
    BASE_ASSERT(temperature >= 0.0);
    return temperature;
}

double AnnealingRating::aggregate(Indicators const& a_indicators) const {
    IndicatorComparator::Rating const currentRating = m_indicatorComparator.getRating(a_indicators);
    std::size_t const dimension = m_utopiaRating.size();
    BASE_ASSERT(currentRating.size() == dimension);
    BASE_ASSERT(m_aggregationWeights.size() == dimension);
    // Half of the mean is the sum divided by twice the dimension. Weighted distances 1 and 3 give
    // 0.25 * 4 + 3 = 4.
    double const factor = 1.0 / (2.0 * static_cast<double>(dimension));
    double sum = 0.0;
    double maximum = -std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < dimension; ++i) {
        double const weightedDiff = (currentRating[i] - m_utopiaRating[i]) * m_aggregationWeights[i];
        BASE_ASSERT(weightedDiff >= 0.0);
        sum += weightedDiff;
        maximum = std::max(maximum, weightedDiff);
    }
    return factor * sum + maximum;
}

}  // namespace scheduler
