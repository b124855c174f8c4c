#pragma once

#include <vector>

#include "scheduler/model/OperationHandle.h"

namespace scheduler {

// Numbers the schedule-graph nodes: node 0 is the start node, then the
// operations job by job in operation order, then the final node.
class NodeIndexMapper {
public:
    NodeIndexMapper() : m_jobStartNodes(1, 1) {}

    // Appends a job with the given number of operations.
    void addJob(unsigned a_nmbOperations) { m_jobStartNodes.push_back(m_jobStartNodes.back() + a_nmbOperations); }

    unsigned getNodeIndex(OperationHandle const& a_handle) const {
        return m_jobStartNodes[a_handle.m_jobIndex] + a_handle.m_operationIndex;
    }
    // Defined for operation nodes only.
    OperationHandle getOperationHandle(unsigned a_nodeIndex) const;
    unsigned getFinalNodeIndex() const { return m_jobStartNodes.back(); }
    // Nodes of the first (final) operations of the jobs that have operations, ascending.
    std::vector<unsigned> getNodesOfStartOperations() const;
    std::vector<unsigned> getNodesOfFinalOperations() const;
    // Entry j: node of job j's operation 0; the last entry is the final node.
    std::vector<unsigned> const& getJobStartNodes() const { return m_jobStartNodes; }

private:
    std::vector<unsigned> m_jobStartNodes;
};

}  // namespace scheduler
