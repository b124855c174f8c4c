/*
 * Sorts out candidate insertions that cannot win on the makespan before they are rated in full.
 * keepContenders bounds the candidates through computeBound, tries out the one with the smallest
 * bound, and drops those whose bound is already worse than that real makespan. A bound joins the
 * graph's earliest start dates with the longest path lengths to the final node, which are kept
 * from step to step. noteExecutedOneOf records what a step may have inserted, and the next
 * getTailLengths repairs or rebuilds the lengths from that, so an executed step must be reported
 * before the lengths are read again.
 */
#include "scheduler/construction/MakespanBound.h"

#include <algorithm>
#include <limits>

#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/move/MoveEnvironment.h"

namespace scheduler {

bool MakespanBound::isApplicable(ConjunctiveGraph const& a_cg, IndicatorComparator const& a_comparator) {
    return a_comparator.ratesShorterMakespanFirst() && a_cg.getFamilies().empty();
}

std::vector<std::int64_t> const& MakespanBound::getTailLengths(ConjunctiveGraph const& a_cg) {
    if (!m_valid || m_tailLengths.size() != a_cg.getNmbNodes()) {
        computeTailLengths(a_cg);
    } else if (!m_insertedNodes.empty()) {
        updateTailLengths(a_cg);
    }
    return m_tailLengths;
}

// Reads the stored lengths of the targets, which must be up to date before the call. Edges of 5
// and 3 seconds to targets with lengths 10 and 14 give max(15, 17) = 17. The result stays noBound
// if no enabled edge leads on to the final node.
std::int64_t MakespanBound::computeTailLength(ConjunctiveGraph const& a_cg, unsigned a_node) const {
    if (a_node == a_cg.getFinalNodeIndex()) {
        return 0;
    }
    std::int64_t length = noBound;
    for (auto const& edge : a_cg.getOutgoingEdges(a_node)) {
        std::int64_t const targetLength = m_tailLengths[edge.m_oppositeNode];
        // A target with noBound is left out, because adding a duration to the smallest value would
        // give a number that no longer compares equal to noBound.
        if (edge->isEnabled() && targetLength != noBound) {
            length = std::max(length, std::int64_t{edge->getDuration().getSeconds()} + targetLength);
        }
    }
    return length;
}

void MakespanBound::computeTailLengths(ConjunctiveGraph const& a_cg) {
    std::vector<unsigned> const& ordering = a_cg.getDynamicOrdering();
    m_tailLengths.assign(a_cg.getNmbNodes(), noBound);
    // Running backwards through the order computes targets before their sources. Places holding
    // INVALID_INDEX are gaps, and nodes that do not occur in the order keep noBound.
    for (auto it = ordering.rbegin(); it != ordering.rend(); ++it) {
        if (*it != INVALID_INDEX) {
            m_tailLengths[*it] = computeTailLength(a_cg, *it);
        }
    }
    m_insertedNodes.clear();
    m_valid = true;
}

void MakespanBound::updateTailLengths(ConjunctiveGraph const& a_cg) {
    // Only the nodes in front of an inserted one can change. They wait as one
    // bit per place of the order and are taken latest place first, so that
    // every node is recomputed after its targets: a node only ever marks
    // places in front of the one being recomputed.
    std::vector<unsigned> const& ordering = a_cg.getDynamicOrdering();
    std::size_t const nmbWords = (ordering.size() + 63) / 64;
    // The loop below clears each bit it takes, so the words are all zero between calls and need
    // filling only when their number changes.
    if (m_waiting.size() != nmbWords) {
        m_waiting.assign(nmbWords, 0);
    }
    std::size_t nmbWaiting = 0;
    std::size_t word = 0;
    // Testing the bit first keeps nmbWaiting equal to the number of set bits, and word never lies
    // below the highest word in use. Place 70 is bit 6 of word 1.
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
        // A waiting node exists and no set bit lies above word, so the descent ends before word 0
        // is passed.
        while (m_waiting[word] == 0) {
            --word;
        }
        // Picks the highest set bit: with bits 3 and 40 set there are 23 leading zeros, and 63 -
        // 23 = 40. The builtin is undefined for zero, which the loop above rules out.
        auto const bit = static_cast<unsigned>(63 - __builtin_clzll(m_waiting[word]));
        m_waiting[word] &= ~(std::uint64_t{1} << bit);
        --nmbWaiting;
        unsigned const node = ordering[word * 64 + bit];
        std::int64_t const length = computeTailLength(a_cg, node);
        // With an unchanged length the sources would get the same result again, so the spreading
        // stops here.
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

void MakespanBound::noteExecutedOneOf(std::vector<RouteMove> const& a_candidates) {
    // The nodes of the others are still unscheduled and are passed over.
    for (RouteMove const& candidate : a_candidates) {
        if (candidate.m_removals.empty() && candidate.m_insertions.size() == 1) {
            m_insertedNodes.push_back(candidate.m_insertions.front().m_nodeIndex);
        } else {
            // Which candidate was executed is not known here, so a single one with removals or
            // several insertions is enough to force a full recomputation.
            m_valid = false;
        }
    }
}

std::int64_t MakespanBound::computeBound(ConjunctiveGraph& a_cg, RouteMove const& a_move) {
    if (!a_move.m_removals.empty() || a_move.m_insertions.size() != 1) {
        return noBound;
    }
    unsigned const node = a_move.m_insertions.front().m_nodeIndex;
    if (a_cg.isScheduled(node)) {
        return noBound;
    }
    // The dates and lengths of the graph without the trial.
    std::vector<base::PointInTime> const& dates = a_cg.getEarliestStartDates();
    // Must run before the trial changes the edges, or the lengths would be those of the trial. For
    // the same reason the dates are not requested again below.
    getTailLengths(a_cg);
    MoveEnvironment<RouteMove> trial(a_cg, a_move, false, false);
    auto const inEdges = a_cg.getIncomingEdges(node);
    bool hasSource = false;
    base::PointInTime startDate(0);
    for (auto const& edge : inEdges) {
        if (!edge->isEnabled()) {
            continue;
        }
        if (dates[edge.m_oppositeNode].isInfinite()) {
            return noBound;
        }
        base::PointInTime const readyDate = dates[edge.m_oppositeNode] + edge->getDuration();
        // The latest source decides: sources at 10 and 20 with edges of 15 and 3 are ready at 25
        // and 23, so the node starts at 25.
        if (!hasSource || startDate < readyDate) {
            startDate = readyDate;
        }
        hasSource = true;
    }
    if (!hasSource) {
        return noBound;
    }
    auto const periods = a_cg.getPreprocessor().getUnavailabilityPeriodsByBegin(node);
    if (!periods.empty()) {
        ConjunctiveGraph::adjustEarliestStartDate(periods, startDate, a_cg.getProcessingDuration(node));
    }
    std::int64_t const tailLength = computeTailLength(a_cg, node);
    if (tailLength == noBound) {
        return noBound;
    }
    // Added in 64 bits, as the sum may exceed the 32-bit range of a date; keepContenders handles
    // that case.
    return std::int64_t{startDate.getSeconds()} + tailLength;
}

void MakespanBound::keepContenders(ConjunctiveGraph& a_cg, IndicatorComparator const& a_comparator,
                                   std::vector<RouteMove> const& a_candidates, std::vector<RouteMove>& a_contenders) {
    a_contenders.clear();
    m_bounds.clear();
    std::size_t smallest = a_candidates.size();
    for (std::size_t i = 0; i < a_candidates.size(); ++i) {
        m_bounds.push_back(computeBound(a_cg, a_candidates[i]));
        // On equal bounds the earlier candidate stays the smallest. An index equal to the number
        // of candidates means that no bound was found yet.
        if (m_bounds[i] != noBound && (smallest == a_candidates.size() || m_bounds[i] < m_bounds[smallest])) {
            smallest = i;
        }
    }
    base::PointInTime makespan = base::PointInTime::infinity();
    if (smallest != a_candidates.size()) {
        MoveEnvironment<RouteMove> trial(a_cg, a_candidates[smallest], false, false);
        makespan = a_cg.computeMakespan();
    }
    // Without a finite makespan there is nothing to compare against, so all candidates stay.
    if (makespan.isInfinite()) {
        a_contenders = a_candidates;
        return;
    }
    Indicators reference;
    reference.m_makespan = makespan;
    for (std::size_t i = 0; i < a_candidates.size(); ++i) {
        std::int64_t const bound = m_bounds[i];
        // Candidates without a bound are kept. A bound beyond the 32-bit range cannot be turned
        // into a date, but it exceeds the finite reference anyway. With a reference of 120, a
        // bound of 110 stays even if its true makespan turns out to be 140.
        bool const isWorse =
            bound != noBound &&
            (bound > std::numeric_limits<std::int32_t>::max() ||
             a_comparator.isWorseInMakespan(base::PointInTime(static_cast<std::int32_t>(bound)), reference));
        if (!isWorse) {
            a_contenders.push_back(a_candidates[i]);
        }
    }
}

}  // namespace scheduler
