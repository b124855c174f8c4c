#pragma once

#include <vector>

namespace scheduler {

// The arrays of a TopologicalQueue, kept apart from it so that a graph can lend
// the same storage to pass after pass without allocating.
class TopologicalQueueStorage {
public:
    std::vector<unsigned> m_nmbInEdges;  // per node: incoming edges whose source is not taken yet
    std::vector<unsigned> m_queue;       // nodes in the order in which they became ready
    std::vector<unsigned> m_positions;   // per queued node: its position in m_queue
};

}  // namespace scheduler
