#include "scheduler/construction/InsertionBound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <boost/container/small_vector.hpp>

#include "base/time/Interval.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/IndicatorCalculator.h"
#include "scheduler/graph/InsertionMove.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {

InsertionBound::InsertionBound(ConjunctiveGraph const& a_cg, IndicatorComparator const& a_comparator)
    : m_comparator(a_comparator), m_makespanFirst(a_comparator.ratesShorterMakespanFirst()), m_gainsBounded(true) {
    if (a_cg.hasScores() || a_cg.hasTargets()) {
        base::PointInTime const horizonBegin = a_cg.getSchedulingHorizon().getBegin();
        for (unsigned job = 0; job < a_cg.getNmbJobs(); ++job) {
            m_gainsBounded = m_gainsBounded && !(a_cg.getJobData(job).m_releaseDate < horizonBegin);
        }
    }
}

bool InsertionBound::isApplicable(ConjunctiveGraph const& a_cg) { return a_cg.getFamilies().empty(); }

std::vector<std::int64_t> const& InsertionBound::getTailLengths(ConjunctiveGraph const& a_cg) {
    if (!m_valid || m_tailLengths.size() != a_cg.getNmbNodes()) {
        computeTailLengths(a_cg);
    } else if (!m_insertedNodes.empty()) {
        updateTailLengths(a_cg);
    }
    return m_tailLengths;
}

std::int64_t InsertionBound::computeTailLength(ConjunctiveGraph const& a_cg, unsigned a_node) const {
    if (a_node == a_cg.getFinalNodeIndex()) {
        return 0;
    }
    std::int64_t length = noLength;
    for (auto const& edge : a_cg.getOutgoingEdges(a_node)) {
        std::int64_t const targetLength = m_tailLengths[edge.m_oppositeNode];
        if (edge->isEnabled() && targetLength != noLength) {
            length = std::max(length, std::int64_t{edge->getDuration().getSeconds()} + targetLength);
        }
    }
    return length;
}

void InsertionBound::computeTailLengths(ConjunctiveGraph const& a_cg) {
    std::vector<unsigned> const& ordering = a_cg.getDynamicOrdering();
    m_tailLengths.assign(a_cg.getNmbNodes(), noLength);
    for (auto it = ordering.rbegin(); it != ordering.rend(); ++it) {
        if (*it != INVALID_INDEX) {
            m_tailLengths[*it] = computeTailLength(a_cg, *it);
        }
    }
    m_insertedNodes.clear();
    m_valid = true;
}

void InsertionBound::updateTailLengths(ConjunctiveGraph const& a_cg) {
    // Only the nodes in front of an inserted one can change. They wait as one
    // bit per place of the order and are taken latest place first, so that
    // every node is recomputed after its targets: a node only ever marks
    // places in front of the one being recomputed.
    std::vector<unsigned> const& ordering = a_cg.getDynamicOrdering();
    std::size_t const nmbWords = (ordering.size() + 63) / 64;
    if (m_waiting.size() != nmbWords) {
        m_waiting.assign(nmbWords, 0);
    }
    std::size_t nmbWaiting = 0;
    std::size_t word = 0;
    auto mark = [this, &a_cg, &nmbWaiting, &word](unsigned a_node) {
        unsigned const position = a_cg.getDynamicPosition(a_node);
        std::uint64_t const bit = std::uint64_t{1} << (position % 64);
        if ((m_waiting[position / 64] & bit) == 0) {
            m_waiting[position / 64] |= bit;
            ++nmbWaiting;
            word = std::max<std::size_t>(word, position / 64);
        }
    };
    for (unsigned const node : m_insertedNodes) {
        if (a_cg.isScheduled(node)) {
            mark(node);
        }
    }
    m_insertedNodes.clear();
    while (nmbWaiting != 0) {
        while (m_waiting[word] == 0) {
            --word;
        }
        auto const bit = static_cast<unsigned>(63 - __builtin_clzll(m_waiting[word]));
        m_waiting[word] &= ~(std::uint64_t{1} << bit);
        --nmbWaiting;
        unsigned const node = ordering[word * 64 + bit];
        std::int64_t const length = computeTailLength(a_cg, node);
        if (length == m_tailLengths[node]) {
            continue;
        }
        m_tailLengths[node] = length;
        for (auto const& edge : a_cg.getIncomingEdges(node)) {
            if (edge->isEnabled()) {
                mark(edge.m_oppositeNode);
            }
        }
    }
}

void InsertionBound::noteExecutedOneOf(std::vector<RouteMove> const& a_candidates) {
    // The nodes of the others are still unscheduled and are passed over;
    // candidates of one step mostly insert the same nodes.
    for (RouteMove const& candidate : a_candidates) {
        if (!candidate.m_removals.empty()) {
            m_valid = false;
            return;
        }
        for (InsertionMove const& insertion : candidate.m_insertions) {
            if (std::find(m_insertedNodes.begin(), m_insertedNodes.end(), insertion.m_nodeIndex) ==
                m_insertedNodes.end()) {
                m_insertedNodes.push_back(insertion.m_nodeIndex);
            }
        }
    }
}

std::int64_t InsertionBound::computeRouteLength(ConjunctiveGraph const& a_cg, unsigned a_node) {
    std::int64_t length = 0;
    for (unsigned node = a_node; node != a_cg.getFinalNodeIndex();) {
        auto const& edge = a_cg.getOutgoingEdges(node).front();
        length += edge->getDuration().getSeconds();
        node = edge.m_oppositeNode;
    }
    return length;
}

void InsertionBound::prepare(ConjunctiveGraph const& a_cg) {
    m_dates = &a_cg.getEarliestStartDates();
    getTailLengths(a_cg);
    m_sums = a_cg.getEarliestRatingSums();
}

void InsertionBound::addJob(ConjunctiveGraph const& a_cg, unsigned a_job, base::PointInTime a_completionTime) {
    // Completion never moves earlier: the current one counts where the bound is below it.
    base::PointInTime const current = a_cg.getJobCompletionTime(a_job);
    if (!(current < a_completionTime)) {
        return;
    }
    std::int64_t lateness = 0;
    std::int64_t currentLateness = 0;
    IncrementalRating::Job const now = IncrementalRating::rateJob(a_cg, a_job, current, currentLateness);
    IncrementalRating::Job const later = IncrementalRating::rateJob(a_cg, a_job, a_completionTime, lateness);
    m_weightedCompletion += later.m_weightedCompletion - now.m_weightedCompletion;
    m_tardiness += later.m_tardiness - now.m_tardiness;
    m_ratio += later.m_ratio - now.m_ratio;
    m_maximumLateness = std::max(m_maximumLateness, lateness);
}

bool InsertionBound::computeBound(ConjunctiveGraph const& a_cg, RouteMove const& a_move, Indicators& a_bound) {
    RouteMove::Insertions const& insertions = a_move.m_insertions;
    if (!a_move.m_removals.empty() || insertions.empty()) {
        return false;
    }
    // The piece in route order: the insertions list its last node first.
    InsertionMove const& head = insertions.back();
    for (unsigned i = 0; i + 1 < insertions.size(); ++i) {
        if (!insertions[i].m_insertionPosition.empty()) {
            return false;
        }
    }
    std::vector<base::PointInTime> const& dates = *m_dates;
    std::vector<std::int64_t> const& tails = m_tailLengths;
    unsigned const finalNode = a_cg.getFinalNodeIndex();
    unsigned const first = head.m_nodeIndex;
    try {
        EdgeHandle const routePosition = detail::getRoutePredecessor(a_cg, first);
        if (dates[routePosition.m_nodeIndex].isInfinite()) {
            return false;
        }
        base::PointInTime start =
            dates[routePosition.m_nodeIndex] + a_cg.computeEdgeDuration(routePosition, EdgeHandle(first, 0));
        struct Target {
            unsigned m_node;
            base::Duration m_duration;
        };
        boost::container::small_vector<Target, 4> targets;
        for (unsigned k = 0; k < head.m_insertionPosition.size(); ++k) {
            EdgeHandle const& position = head.m_insertionPosition[k];
            unsigned const source = position.m_nodeIndex;
            if (!a_cg.isScheduled(source) || dates[source].isInfinite()) {
                return false;
            }
            EdgeHandle const slot(first, k + 1);
            base::Duration const in = a_cg.computeEdgeDuration(position, slot);
            EdgeHandle const successor = position.getSuccessor(a_cg);
            base::Duration const out = a_cg.computeEdgeDuration(slot, successor);
            // No shorter through the node than around it, or a date could move earlier.
            if (in.isInfinite() || out.isInfinite() ||
                std::int64_t{in.getSeconds()} + out.getSeconds() <
                    a_cg.getOutgoingEdges(source)[position.m_edgeIndex]->getDuration().getSeconds()) {
                return false;
            }
            start = std::max(start, dates[source] + in);
            targets.push_back(Target{successor.m_nodeIndex, out});
        }
        auto const periods = a_cg.getPreprocessor().getUnavailabilityPeriodsByBegin(first);
        if (!periods.empty()) {
            ConjunctiveGraph::adjustEarliestStartDate(periods, start, a_cg.getProcessingDuration(first));
        }

        // The piece's dates along its route, and what it adds to the gains.
        m_weightedCompletion = m_sums.m_weightedCompletion;
        m_tardiness = m_sums.m_tardiness;
        m_ratio = m_sums.m_ratio;
        m_maximumLateness = m_sums.m_maximumLateness;
        m_volumes = *m_sums.m_volumes;
        double score = m_sums.m_score;
        base::Interval const& horizon = a_cg.getSchedulingHorizon();
        base::PointInTime date = start;
        std::int64_t pieceLength = 0;
        for (auto it = insertions.rbegin(); it != insertions.rend(); ++it) {
            unsigned const node = it->m_nodeIndex;
            if (it != insertions.rbegin()) {
                base::Duration const route = a_cg.computeEdgeDuration(EdgeHandle(std::prev(it)->m_nodeIndex, 0),
                                                                      EdgeHandle(node, 0));
                date = date + route;
                pieceLength += route.getSeconds();
            }
            long double const overlap =
                IndicatorCalculator::computeHorizonShare(date, a_cg.getProcessingDuration(node), horizon);
            score += static_cast<double>(a_cg.getNodeData(node).m_score * overlap);
            for (TargetContribution const& contribution : a_cg.getTargetContributions(node)) {
                m_volumes[contribution.m_targetIndex] += static_cast<double>(overlap * contribution.m_volume);
            }
        }
        unsigned const last = insertions.front().m_nodeIndex;
        EdgeHandle const routeSuccessor = routePosition.getSuccessor(a_cg);
        base::Duration const lastEdge = a_cg.computeEdgeDuration(EdgeHandle(last, 0), routeSuccessor);
        base::PointInTime const pieceEnd = date + lastEdge;
        std::int64_t const afterPiece =
            routeSuccessor.m_nodeIndex == finalNode ? 0 : computeRouteLength(a_cg, routeSuccessor.m_nodeIndex);

        // The jobs that complete later: the piece's own, and those the first node is put in front of.
        unsigned const ownJob = a_cg.getJobIndex(first);
        boost::container::small_vector<std::pair<unsigned, base::PointInTime>, 4> completions;
        completions.emplace_back(ownJob, pieceEnd + base::Duration(static_cast<std::int32_t>(afterPiece)));
        std::int64_t const successorTail = routeSuccessor.m_nodeIndex == finalNode ? 0 : tails[routeSuccessor.m_nodeIndex];
        if (successorTail == noLength) {
            return false;
        }
        std::int64_t tail = pieceLength + lastEdge.getSeconds() + successorTail;
        for (Target const& target : targets) {
            if (target.m_node == finalNode) {
                tail = std::max<std::int64_t>(tail, target.m_duration.getSeconds());
                continue;
            }
            if (tails[target.m_node] == noLength) {
                return false;
            }
            tail = std::max(tail, target.m_duration.getSeconds() + tails[target.m_node]);
            base::PointInTime const ready = start + target.m_duration;
            if (!(dates[target.m_node] < ready)) {
                continue;
            }
            unsigned const job = a_cg.getJobIndex(target.m_node);
            base::PointInTime const completion =
                ready + base::Duration(static_cast<std::int32_t>(computeRouteLength(a_cg, target.m_node)));
            auto const known = std::find_if(completions.begin(), completions.end(),
                                            [job](auto const& a_entry) { return a_entry.first == job; });
            if (known == completions.end()) {
                completions.emplace_back(job, completion);
            } else {
                known->second = std::max(known->second, completion);
            }
        }
        for (auto const& completion : completions) {
            addJob(a_cg, completion.first, completion.second);
        }

        a_bound = Indicators();
        // A piece that starts only at infinity ends there too.
        std::int64_t const makespan =
            start.isInfinite()
                ? std::int64_t{base::PointInTime::INFINITE_SECONDS}
                : std::max<std::int64_t>(dates[finalNode].getSeconds(), std::int64_t{start.getSeconds()} + tail);
        if (makespan > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
        a_bound.m_makespan = base::PointInTime(static_cast<std::int32_t>(makespan));
        a_bound.m_totalWeightedCompletionTime = m_weightedCompletion;
        a_bound.m_totalWeightedTardiness = m_tardiness;
        a_bound.m_weightedWaitingRatio = m_sums.m_weightSum > 0.0 ? m_ratio / m_sums.m_weightSum : 1.0;
        a_bound.m_maximumLateness =
            a_cg.hasDueDates() ? static_cast<std::int32_t>(std::max<std::int64_t>(
                                     m_maximumLateness, std::numeric_limits<std::int32_t>::min()))
                               : 0;
        a_bound.m_nmbTimeLagViolations = 0;
        a_bound.m_timeLagViolationSeverity = 0.0;
        a_bound.m_timeLagViolationExceedance = 0.0;
        double const unbounded = std::numeric_limits<double>::infinity();
        a_bound.m_totalScore = !a_cg.hasScores() ? 0.0 : m_gainsBounded ? score : unbounded;
        a_bound.m_overallTargetSatisfaction =
            !a_cg.hasTargets()
                ? 0.0
                : m_gainsBounded ? IndicatorCalculator::computeTargetSatisfactionIndicator(a_cg, m_volumes) : unbounded;
        return true;
    } catch (std::exception const&) {
        // Time arithmetic out of range: the trial decides.
        return false;
    }
}

InsertionBound::Reference InsertionBound::makeReference(Indicators const& a_reference) const {
    return Reference{a_reference, m_comparator.getRating(a_reference), m_comparator.getMagnitudes(a_reference)};
}

bool InsertionBound::losesTo(Indicators const& a_bound, IndicatorComparator::Rating const& a_boundLevels,
                             Reference const& a_reference) const {
    if (a_boundLevels.empty()) {
        return false;
    }
    // Worse by far more than the rounding of a bound's few sums and differences.
    auto clearlyWorse = [&](std::size_t a_level) {
        double const boundScale = m_comparator.getMagnitudes(a_bound)[a_level];
        double const margin = 1e-12 * std::max({1.0, boundScale, a_reference.m_magnitudes[a_level]});
        return a_boundLevels[a_level] > a_reference.m_levels[a_level] + margin;
    };
    if (m_makespanFirst) {
        // The first level is the makespan alone, compared exactly.
        if (a_reference.m_indicators.m_makespan < a_bound.m_makespan) {
            return true;
        }
        return a_boundLevels.size() > 1 && !(a_bound.m_makespan < a_reference.m_indicators.m_makespan) &&
               clearlyWorse(1);
    }
    return clearlyWorse(0);
}

bool InsertionBound::findBest(ConjunctiveGraph& a_cg, std::vector<RouteMove> const& a_candidates,
                              std::function<bool()> const& a_shouldContinue, std::size_t& a_best) {
    prepare(a_cg);
    std::size_t const nmbCandidates = a_candidates.size();
    m_bounds.resize(nmbCandidates);
    m_hasBound.assign(nmbCandidates, 0);
    m_boundLevels.resize(nmbCandidates);
    m_order.clear();
    for (std::size_t i = 0; i < nmbCandidates; ++i) {
        if (computeBound(a_cg, a_candidates[i], m_bounds[i])) {
            m_hasBound[i] = 1;
            m_boundLevels[i] = m_comparator.getRating(m_bounds[i]);
            m_order.push_back(i);
        }
    }
    // Smallest bound first, then the candidates without one.
    std::stable_sort(m_order.begin(), m_order.end(), [this](std::size_t a_lhs, std::size_t a_rhs) {
        return std::lexicographical_compare(m_boundLevels[a_lhs].begin(), m_boundLevels[a_lhs].end(),
                                            m_boundLevels[a_rhs].begin(), m_boundLevels[a_rhs].end());
    });
    for (std::size_t i = 0; i < nmbCandidates; ++i) {
        if (m_hasBound[i] == 0) {
            m_order.push_back(i);
        }
    }
    constexpr unsigned pollInterval = 8;
    m_ratings.resize(nmbCandidates);
    m_isRated.assign(nmbCandidates, 0);
    Reference incumbent;
    bool hasIncumbent = false;
    m_nmbTrials = 0;
    for (std::size_t const i : m_order) {
        if (m_hasBound[i] != 0 && hasIncumbent && losesTo(m_bounds[i], m_boundLevels[i], incumbent)) {
            continue;
        }
        if (++m_nmbTrials % pollInterval == 0 && !a_shouldContinue()) {
            return false;
        }
        {
            MoveEnvironment<RouteMove> trial(a_cg, a_candidates[i], false, false);
            m_ratings[i] = a_cg.computeIndicators();
        }
        m_isRated[i] = 1;
        if (!hasIncumbent || m_comparator.isBetter(m_ratings[i], incumbent.m_indicators)) {
            incumbent = makeReference(m_ratings[i]);
            hasIncumbent = true;
        }
    }
    // The choice of a scan over all candidates in their order, starting from the worst indicators.
    Indicators best;
    a_best = nmbCandidates;
    for (std::size_t i = 0; i < nmbCandidates; ++i) {
        if (m_isRated[i] != 0 && m_comparator.isBetter(m_ratings[i], best)) {
            best = m_ratings[i];
            a_best = i;
        }
    }
    return true;
}

}  // namespace scheduler
