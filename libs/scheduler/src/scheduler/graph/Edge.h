#pragma once

#include <iosfwd>

#include "base/time/Duration.h"
#include "scheduler/model/indices.h"

namespace scheduler {

// Payload of a schedule-graph edge: the minimum distance between the start
// dates of its ends, and the resource whose sequence the edge belongs to
// (INVALID_INDEX for route and job edges). The infinite duration disables the edge.
class Edge {
public:
    base::Duration m_duration = base::Duration::infinity();
    unsigned m_resourceIndex = INVALID_INDEX;

    Edge() = default;
    Edge(base::Duration a_duration, unsigned a_resourceIndex) : m_duration(a_duration), m_resourceIndex(a_resourceIndex) {}

    base::Duration getDuration() const { return m_duration; }
    bool isEnabled() const { return !m_duration.isInfinite(); }

    bool operator==(Edge const& a_other) const {
        return m_duration == a_other.m_duration && m_resourceIndex == a_other.m_resourceIndex;
    }
    bool operator!=(Edge const& a_other) const { return !(*this == a_other); }
};

// "duration(<duration>), resource(<index or INVALID_INDEX>)"
std::ostream& operator<<(std::ostream& a_stream, Edge const& a_edge);

}  // namespace scheduler
