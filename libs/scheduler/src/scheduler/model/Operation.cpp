/*
 * Validates operations and compares them in two ways. Full equality covers all fields, while
 * batchCompatible looks only at what operations sharing a batch must have in common.
 */
#include "scheduler/model/Operation.h"

#include "base/core/algorithm.h"
#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/realEquality.h"

namespace scheduler {

// Uniqueness is checked on a copied list of the indices, before the contributions themselves, so a
// duplicate target is reported ahead of an invalid contribution.
void Operation::assertValid() const {
    std::vector<unsigned> targetIndices;
    targetIndices.reserve(m_targetContributions.size());
    for (TargetContribution const& contribution : m_targetContributions) {
        targetIndices.push_back(contribution.m_targetIndex);
    }
    if (!base::algorithm::isUnique(std::move(targetIndices))) {
        base::raise<InvalidRequestException>("TargetContribution targetIndices must be unique");
    }
    for (TargetContribution const& contribution : m_targetContributions) {
        contribution.assertValid();
    }
}

bool Operation::operator==(Operation const& a_other) const {
    // Scores are compared through isEqual rather than ==. The size check at the end keeps the
    // index loop below within both lists.
    if (m_processingDuration != a_other.m_processingDuration || m_batchFamilyIndex != a_other.m_batchFamilyIndex ||
        m_resources != a_other.m_resources || m_rank != a_other.m_rank || !isEqual(m_score, a_other.m_score) ||
        m_successorOperations != a_other.m_successorOperations ||
        m_targetContributions.size() != a_other.m_targetContributions.size()) {
        return false;
    }
    // Compares position by position, so the same contributions in another order count as
    // different.
    for (std::size_t i = 0; i < m_targetContributions.size(); ++i) {
        if (m_targetContributions[i] != a_other.m_targetContributions[i]) {
            return false;
        }
    }
    return true;
}

// Rank, score, successors and target contributions are ignored, so operations that differ only in
// these may still share a batch.
bool batchCompatible(Operation const& a_lhs, Operation const& a_rhs) {
    return a_lhs.m_processingDuration == a_rhs.m_processingDuration &&
           a_lhs.m_batchFamilyIndex == a_rhs.m_batchFamilyIndex && a_lhs.m_resources == a_rhs.m_resources;
}

}  // namespace scheduler
