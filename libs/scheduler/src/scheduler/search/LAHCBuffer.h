#pragma once

#include <iosfwd>
#include <vector>

#include "scheduler/model/Indicators.h"

namespace scheduler {

class IndicatorComparator;

// The history of late-acceptance hill climbing. A worse candidate passes when
// it beats the worst remembered entry; strictly improving candidates overwrite
// the entries in cyclic order. The worst entry is cached with its number of
// occurrences, so a test costs a few comparisons and the history is scanned
// again only when the last copy of the worst value has been overwritten.
class LAHCBuffer {
public:
    LAHCBuffer(IndicatorComparator const& a_indicatorComparator, std::vector<Indicators> a_history);

    // Whether the candidate replaces the current schedule; advances the
    // position on every call (when the history is not empty) and writes
    // strictly improving candidates into the history.
    bool shouldAccept(Indicators const& a_current, Indicators const& a_candidate);
    void updateMaximum();

    bool isBetter(Indicators const& a_lhs, Indicators const& a_rhs) const;
    bool isSame(Indicators const& a_lhs, Indicators const& a_rhs) const;

    unsigned getPosition() const { return m_position; }
    std::vector<Indicators> const& getHistory() const { return m_history; }
    Indicators const& getMaximum() const { return m_maximum; }
    unsigned getNmbMaximumOccurrences() const { return m_nmbMaximumOccurrences; }

private:
    friend std::ostream& operator<<(std::ostream& a_stream, LAHCBuffer const& a_buffer);

    IndicatorComparator const& m_indicatorComparator;
    unsigned m_position = 0;
    std::vector<Indicators> m_history;
    Indicators m_maximum;
    unsigned m_nmbMaximumOccurrences = 0;
};

// "LAHCBuffer[max is <max> max occurs <n> times values are [<entries>]"
std::ostream& operator<<(std::ostream& a_stream, LAHCBuffer const& a_buffer);

}  // namespace scheduler
