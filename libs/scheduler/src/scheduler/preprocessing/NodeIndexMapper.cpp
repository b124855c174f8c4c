/*
 * Translates node numbers back into job and operation, using the ascending list of first nodes per
 * job that addJob() extends.
 */
#include "scheduler/preprocessing/NodeIndexMapper.h"

#include <algorithm>

#include "base/core/AssertionChecker.h"

namespace scheduler {

OperationHandle NodeIndexMapper::getOperationHandle(unsigned a_nodeIndex) const {
    // The last job starting at or before the node owns it. With 2, 0 and 3 operations the starts
    // are {1, 3, 3, 6}: for node 4 the search stops at entry 3, so job 2, operation 1. Taking the
    // last of equal starts skips the empty job 1.
    auto const next = std::upper_bound(m_jobStartNodes.begin(), m_jobStartNodes.end(), a_nodeIndex);
    BASE_ASSERT(next != m_jobStartNodes.begin());
    unsigned const jobIndex = static_cast<unsigned>(next - m_jobStartNodes.begin()) - 1;
    return OperationHandle(jobIndex, a_nodeIndex - m_jobStartNodes[jobIndex]);
}

// Jobs without operations are left out: their entry equals the next one, which
// is another job's first node or the final node.
std::vector<unsigned> NodeIndexMapper::getNodesOfStartOperations() const {
    std::vector<unsigned> result;
    for (unsigned job = 0; job + 1 < m_jobStartNodes.size(); ++job) {
        if (m_jobStartNodes[job] < m_jobStartNodes[job + 1]) {
            result.push_back(m_jobStartNodes[job]);
        }
    }
    return result;
}

std::vector<unsigned> NodeIndexMapper::getNodesOfFinalOperations() const {
    std::vector<unsigned> result;
    for (unsigned job = 0; job + 1 < m_jobStartNodes.size(); ++job) {
        if (m_jobStartNodes[job] < m_jobStartNodes[job + 1]) {
            result.push_back(m_jobStartNodes[job + 1] - 1);
        }
    }
    return result;
}

}  // namespace scheduler
