#pragma once

#include <cstdint>
#include <vector>

namespace scheduler {

class ConjunctiveGraph;

// The nodes of a graph that the objective depends on, and those on a tight
// path of latest start dates to one of them.
class CriticalNodes {
public:
    // The last scheduled operation of each job whose completion the objective
    // depends on (every job's where completion dates count, else the late
    // ones' where due dates count), and the final node where the makespan counts.
    static void computeIndicatorNodes(ConjunctiveGraph const& a_cg, std::vector<unsigned>& a_nodes);
    // One flag per node: an indicator node, or on a tight path of latest start dates to one.
    static void computeCriticalNodes(ConjunctiveGraph const& a_cg, std::vector<std::uint8_t>& a_isCritical);
};

}  // namespace scheduler
