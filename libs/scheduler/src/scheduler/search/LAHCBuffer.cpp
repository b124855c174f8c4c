/*
 * Decides whether a candidate replaces the current schedule, comparing worse candidates with the
 * cached worst entry of a cyclic history. The constructor fills the cache from the given history,
 * and shouldAccept refreshes it through updateMaximum once its occurrence count reaches zero.
 * "Maximum" means worst according to the comparator.
 */
#include "scheduler/search/LAHCBuffer.h"

#include <ostream>
#include <utility>

#include "base/core/AssertionChecker.h"
#include "scheduler/model/IndicatorComparator.h"

namespace scheduler {

LAHCBuffer::LAHCBuffer(IndicatorComparator const& a_indicatorComparator, std::vector<Indicators> a_history)
    : m_indicatorComparator(a_indicatorComparator), m_history(std::move(a_history)) {
    if (!m_history.empty()) {
        updateMaximum();
    }
}

bool LAHCBuffer::shouldAccept(Indicators const& a_current, Indicators const& a_candidate) {
    if (m_history.empty()) {
        return !isBetter(a_current, a_candidate);
    }
    unsigned const position = m_position;
    // Advanced before the tests, so a rejected or merely equal candidate also uses up its turn and
    // leaves the entry at this position unchanged.
    m_position = static_cast<unsigned>((position + 1) % m_history.size());

    // With costs, current 5 and maximum 8, a candidate of 7 passes and one of 8 is rejected,
    // because it has to beat the maximum strictly.
    if (isBetter(a_current, a_candidate) && !isBetter(a_candidate, m_maximum)) {
        return false;
    }
    if (!isBetter(a_candidate, a_current)) {
        return true;
    }
    Indicators& entry = m_history[position];
    // Replacing a worst entry by an equal value keeps the count. With entries 8, 8, 5 the count is
    // 2; overwriting both eights with 4 brings it to 0, and the rescan makes 5 the maximum.
    if (isSame(entry, m_maximum) && isBetter(a_candidate, entry)) {
        --m_nmbMaximumOccurrences;
    }
    entry = a_candidate;
    if (m_nmbMaximumOccurrences == 0) {
        updateMaximum();
    }
    return true;
}

void LAHCBuffer::updateMaximum() {
    auto firstMaxElementIt = m_history.begin();
    for (auto it = m_history.begin(); it != m_history.end(); ++it) {
        if (isBetter(*firstMaxElementIt, *it)) {
            firstMaxElementIt = it;
        }
    }
    BASE_ASSERT(firstMaxElementIt != end(m_history));
    m_maximum = *firstMaxElementIt;
    m_nmbMaximumOccurrences = 0;
    // Counting can start at the first worst entry, because the strict comparison above would have
    // chosen an earlier equal one.
    for (auto it = firstMaxElementIt; it != m_history.end(); ++it) {
        if (isSame(*it, m_maximum)) {
            ++m_nmbMaximumOccurrences;
        }
    }
}

bool LAHCBuffer::isBetter(Indicators const& a_lhs, Indicators const& a_rhs) const {
    return m_indicatorComparator.isBetter(a_lhs, a_rhs);
}

bool LAHCBuffer::isSame(Indicators const& a_lhs, Indicators const& a_rhs) const {
    return m_indicatorComparator.isSame(a_lhs, a_rhs);
}

std::ostream& operator<<(std::ostream& a_stream, LAHCBuffer const& a_buffer) {
    a_stream << "LAHCBuffer[max is " << a_buffer.m_maximum << " max occurs " << a_buffer.m_nmbMaximumOccurrences
             << " times values are [";
    for (Indicators const& entry : a_buffer.m_history) {
        a_stream << entry;
    }
    return a_stream << "]";
}

}  // namespace scheduler
