/*
 * Rates a schedule graph from scratch, which gives the reference that the incremental rating
 * follows term by term. computeIndicators takes job completions from the earliest start dates,
 * then rates makespan, time lags and scores over one chosen set of dates, and targets over a set
 * chosen separately. For targets, the scheduled volumes are summed over the nodes, turned into
 * completion rates capped at 1 and blended into one number with the exponent alpha. The
 * incremental rating enters at that last step with volumes of its own.
 */
#include "scheduler/graph/IndicatorCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/realEquality.h"

namespace scheduler {

// The cap keeps a surplus on one target from making up for a shortfall on another. Scheduled 30
// plus initial 20 of 100 requested gives 0.5; 90 plus 20 gives 1, not 1.1.
double IndicatorCalculator::computeCompletionRate(double a_scheduledVolume, double a_initialVolume,
                                                  double a_requestedVolume) {
    return std::min(1.0, (a_scheduledVolume + a_initialVolume) / a_requestedVolume);
}

double IndicatorCalculator::computeTargetSatisfactionIndicator(ConjunctiveGraph const& a_cg,
                                                               std::vector<base::PointInTime> const& a_startDates) {
    return computeTargetSatisfactionIndicator(a_cg, a_cg.computeScheduledTargetVolumes(a_startDates));
}

// Blends the rates as a weighted power mean, (sum of weight * rate^alpha)^(1/alpha). At alpha 0
// the outer exponent would divide by zero, so a product of rate^weight takes its place. a_volumes
// needs one entry per target, in target order.
double IndicatorCalculator::computeTargetSatisfactionIndicator(ConjunctiveGraph const& a_cg,
                                                               std::vector<double> const& a_volumes) {
    double const alpha = a_cg.getAlpha();
    bool const alphaIsZero = isEqual(alpha, 0.0);
    std::vector<Target> const& targets = a_cg.getTargets();
    if (targets.empty()) {
        return alphaIsZero ? 1.0 : 0.0;
    }
    if (alphaIsZero) {
        // Rates 0.25 and 1 with weights of 0.5 give 0.5 * 1 = 0.5. A target at rate 0 with a
        // positive weight brings the whole product to 0.
        double product = 1.0;
        for (unsigned i = 0; i < targets.size(); ++i) {
            double const rate =
                computeCompletionRate(a_volumes[i], targets[i].m_initialVolume, targets[i].m_requestedVolume);
            product *= std::pow(rate, targets[i].m_weight);
        }
        return product;
    }
    // The same rates and weights with alpha 1 give 0.125 + 0.5 = 0.625, so the weaker target pulls
    // the result down less than in the product.
    double sum = 0.0;
    for (unsigned i = 0; i < targets.size(); ++i) {
        double const rate = computeCompletionRate(a_volumes[i], targets[i].m_initialVolume, targets[i].m_requestedVolume);
        sum += targets[i].m_weight * std::pow(rate, alpha);
    }
    return std::pow(sum, 1.0 / alpha);
}

Indicators IndicatorCalculator::computeIndicators(ConjunctiveGraph const& a_cg, bool a_utopia, bool a_earliest) {
    Indicators indicators;
    indicators.m_totalWeightedCompletionTime = 0.0;
    indicators.m_totalWeightedTardiness = 0.0;
    // Starts at the smallest value so that the maximum can be negative when all jobs with due
    // dates are early.
    indicators.m_maximumLateness = a_cg.hasDueDates() ? std::numeric_limits<std::int32_t>::min() : 0;
    indicators.m_nmbTimeLagViolations = 0;
    indicators.m_timeLagViolationSeverity = 0.0;
    indicators.m_timeLagViolationExceedance = 0.0;
    indicators.m_totalScore = 0.0;

    std::vector<base::PointInTime> const& esd = a_cg.getEarliestStartDates();
    std::vector<PrecomputedMaxTimeLag> const& maxTimeLags = a_cg.getMaxTimeLags();
    // The latest start dates are requested here only if time lags exist and neither flag asks for
    // the earliest.
    bool const useEarliest = a_earliest || a_utopia || maxTimeLags.empty();
    std::vector<base::PointInTime> const& dates = useEarliest ? esd : a_cg.getLatestStartDates();

    unsigned const finalNode = a_cg.getFinalNodeIndex();
    auto const finalEdges = a_cg.getIncomingEdges(finalNode);
    double weightSum = 0.0;
    double ratioSum = 0.0;
    for (unsigned job = 0; job < a_cg.getNmbJobs(); ++job) {
        PrecomputedJobData const& jobData = a_cg.getJobData(job);
        ConjunctiveGraph::GraphEdge const& finalEdge = finalEdges[job];
        // Completion uses the earliest start dates even when dates refers to the latest, so job
        // terms do not depend on a_earliest.
        base::PointInTime const completionTime = esd[finalEdge.m_oppositeNode] + finalEdge->getDuration();
        double const weight = jobData.m_weight;
        indicators.m_totalWeightedCompletionTime += weight * completionTime.getSeconds();
        if (jobData.m_hasDueDate) {
            std::int64_t const lateness =
                std::int64_t{completionTime.getSeconds()} - std::int64_t{jobData.m_dueDate.getSeconds()};
            // Checked before the cast to 32 bits below, which would otherwise change the value
            // silently.
            if (lateness < std::numeric_limits<std::int32_t>::min() || lateness > std::numeric_limits<std::int32_t>::max()) {
                base::PointInTime::raiseOverflow();
            }
            indicators.m_maximumLateness = std::max(indicators.m_maximumLateness, static_cast<std::int32_t>(lateness));
            if (lateness > 0) {
                indicators.m_totalWeightedTardiness += weight * static_cast<double>(lateness);
            }
        }
        base::Duration const routeDuration = jobData.m_theoreticalRouteDuration;
        // Jobs without a route duration stay out of both sums. Weights 1 and 3 with ratios 2 and 1
        // give (2 + 3) / 4 = 1.25.
        if (routeDuration != base::Duration()) {
            base::Duration const flowTime = completionTime - jobData.m_initiationDate;
            weightSum += weight;
            ratioSum += weight * flowTime.getSeconds() / routeDuration.getSeconds();
        }
    }
    indicators.m_makespan = dates[finalNode];
    indicators.m_weightedWaitingRatio = weightSum > 0.0 ? ratioSum / weightSum : 1.0;

    for (PrecomputedMaxTimeLag const& lag : maxTimeLags) {
        // A time lag means something only between two scheduled operations; the start date of an
        // unscheduled one must not enter the sums.
        if (!a_cg.isScheduled(lag.m_startNodeIndex) || !a_cg.isScheduled(lag.m_endNodeIndex)) {
            continue;
        }
        base::Duration const lagDuration = lag.computeDuration(dates);
        if (lag.isViolated(lagDuration)) {
            ++indicators.m_nmbTimeLagViolations;
        }
        indicators.m_timeLagViolationSeverity += lag.computeViolationSeverity(lagDuration);
        indicators.m_timeLagViolationExceedance += lag.computeViolationExceedance(lagDuration);
    }

    if (a_cg.hasScores() && !a_utopia) {
        indicators.m_totalScore = computeTotalScore(a_cg, dates);
    }
    indicators.m_overallTargetSatisfaction = 0.0;
    if (a_cg.hasTargets() && !a_utopia) {
        // Selected by a_earliest rather than by dates: without time lags dates is the earliest
        // set, yet targets are still measured at the latest start dates unless a_earliest is set.
        indicators.m_overallTargetSatisfaction =
            IndicatorCalculator::computeTargetSatisfactionIndicator(a_cg, a_earliest ? esd : a_cg.getLatestStartDates());
    }
    return indicators;
}

// Walks the topological ordering, which must hold scheduled nodes only, as the assertion demands.
// The incremental rating visits nodes by index instead and gives unscheduled ones share 0.
double IndicatorCalculator::computeTotalScore(ConjunctiveGraph const& a_cg,
                                              std::vector<base::PointInTime> const& a_startDates) {
    base::Interval const& horizon = a_cg.getSchedulingHorizon();
    double totalScore = 0.0;
    for (unsigned const node : a_cg.getTopologicalOrdering()) {
        if (a_cg.isArtificial(node)) {
            continue;
        }
        BASE_ASSERT(a_cg.isScheduled(node));
        PrecomputedNodeData const& nodeData = a_cg.getNodeData(node);
        // Rounded to double per node, exactly as DateTerms::add forms its terms. A score of 10
        // with share 0.5 adds 5.
        totalScore += static_cast<double>(
            nodeData.m_score * computeHorizonShare(a_startDates[node], nodeData.m_processingDuration, horizon));
    }
    return totalScore;
}

void IndicatorCalculator::computeScheduledTargetVolumes(ConjunctiveGraph const& a_cg,
                                                        std::vector<base::PointInTime> const& a_startDates,
                                                        std::vector<double>& a_volumes) {
    base::Interval const& horizon = a_cg.getSchedulingHorizon();
    // Resets the caller's buffer to one zero per target, so old contents do not matter and its
    // memory can be reused.
    a_volumes.assign(a_cg.getTargets().size(), 0.0);
    for (unsigned const node : a_cg.getTopologicalOrdering()) {
        if (a_cg.isArtificial(node)) {
            continue;
        }
        std::vector<TargetContribution> const& contributions = a_cg.getTargetContributions(node);
        if (contributions.empty()) {
            continue;
        }
        long double const overlap = computeHorizonShare(a_startDates[node], a_cg.getProcessingDuration(node), horizon);
        for (TargetContribution const& contribution : contributions) {
            // One node may feed several targets with the same share: at share 0.5, volumes 40 and
            // 10 add 20 and 5.
            a_volumes[contribution.m_targetIndex] += static_cast<double>(overlap * contribution.m_volume);
        }
    }
}

}  // namespace scheduler
