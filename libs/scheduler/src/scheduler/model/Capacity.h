#pragma once

#include <limits>

#include "base/core/AssertionChecker.h"

namespace scheduler {

class BatchFamily;
class Job;

// Batch capacity: a number of jobs and a number of items. Sums saturate at the
// largest unsigned value (which is also the "no limit" of a batch family), and
// differences stop at zero, so no field wraps.
class Capacity {
public:
    unsigned m_nmbJobs = 0;
    unsigned m_nmbItems = 0;

    Capacity() = default;
    Capacity(unsigned a_nmbJobs, unsigned a_nmbItems) : m_nmbJobs(a_nmbJobs), m_nmbItems(a_nmbItems) {}

    // One job with its items.
    static Capacity createJobCapacity(Job const& a_job);
    // The family's limits per batch.
    static Capacity createBatchFamilyCapacity(BatchFamily const& a_batchFamily);

    Capacity& operator+=(Capacity const& a_other) {
        m_nmbJobs = saturatingAdd(m_nmbJobs, a_other.m_nmbJobs);
        m_nmbItems = saturatingAdd(m_nmbItems, a_other.m_nmbItems);
        return *this;
    }
    Capacity operator+(Capacity const& a_other) const {
        Capacity sum(*this);
        sum += a_other;
        return sum;
    }
    Capacity operator-(Capacity const& a_other) const {
        BASE_ASSERT(*this >= a_other);
        return Capacity(saturatingSubtract(m_nmbJobs, a_other.m_nmbJobs),
                        saturatingSubtract(m_nmbItems, a_other.m_nmbItems));
    }

    // Partial order: no greater (no smaller) in both fields.
    bool operator<=(Capacity const& a_other) const {
        return m_nmbJobs <= a_other.m_nmbJobs && m_nmbItems <= a_other.m_nmbItems;
    }
    bool operator>=(Capacity const& a_other) const {
        return m_nmbJobs >= a_other.m_nmbJobs && m_nmbItems >= a_other.m_nmbItems;
    }
    bool operator==(Capacity const& a_other) const {
        return m_nmbJobs == a_other.m_nmbJobs && m_nmbItems == a_other.m_nmbItems;
    }
    bool operator!=(Capacity const& a_other) const { return !(*this == a_other); }

private:
    static unsigned saturatingAdd(unsigned a_lhs, unsigned a_rhs) {
        return a_lhs > std::numeric_limits<unsigned>::max() - a_rhs ? std::numeric_limits<unsigned>::max()
                                                                     : a_lhs + a_rhs;
    }
    static unsigned saturatingSubtract(unsigned a_lhs, unsigned a_rhs) { return a_lhs > a_rhs ? a_lhs - a_rhs : 0; }
};

}  // namespace scheduler
