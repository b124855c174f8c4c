/*
 * Prints an edge's two fields as text and returns the stream for chaining.
 */
#include "scheduler/graph/Edge.h"

#include <ostream>

namespace scheduler {

std::ostream& operator<<(std::ostream& a_stream, Edge const& a_edge) {
    return a_stream << "duration(" << a_edge.m_duration << "), resource(" << toString(a_edge.m_resourceIndex) << ")";
}

}  // namespace scheduler
