#pragma once

#include <cstddef>
#include <vector>

#include "base/time/PointInTime.h"
#include "scheduler/model/Capacity.h"

namespace scheduler {

// The earliest start dates and batch capacities that the incremental update
// overwrites during a trial move, so that once the trial is undone they can
// be put back without recomputing. Its memory is reserved at the first trial
// and reused; a journal that would outgrow it is dropped, since restoring
// would then cost about as much as recomputing.
class DateJournal {
public:
    struct Entry {
        unsigned m_nodeIndex;
        base::PointInTime m_startDate;
        Capacity m_capacity;
    };

    // Starts an empty journal when a_record, with room for a_maxNmbEntries.
    void begin(bool a_record, std::size_t a_maxNmbEntries) {
        m_entries.clear();
        m_recording = a_record;
        if (m_recording && m_entries.capacity() < a_maxNmbEntries) {
            m_entries.reserve(a_maxNmbEntries);
        }
    }
    bool isRecording() const { return m_recording; }
    // The value of a node before it is overwritten.
    void record(unsigned a_nodeIndex, base::PointInTime a_startDate, Capacity const& a_capacity) {
        if (m_entries.size() == m_entries.capacity()) {
            m_recording = false;
            return;
        }
        m_entries.push_back(Entry{a_nodeIndex, a_startDate, a_capacity});
    }
    // The entries, in the order they were recorded.
    std::vector<Entry> const& getEntries() const { return m_entries; }
    // Stops recording; what was recorded can no longer be restored.
    void drop() { m_recording = false; }
    // Stops recording and forgets the entries.
    void end() {
        m_recording = false;
        m_entries.clear();
    }

private:
    std::vector<Entry> m_entries;
    bool m_recording = false;
};

}  // namespace scheduler
