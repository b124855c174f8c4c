/*
 * Checks, compares and prints the rank and weight of one criterion, treating disabled settings as
 * one and the same value.
 */
#include "scheduler/model/CriterionImpact.h"

#include <sstream>

#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/realEquality.h"

namespace scheduler {

void CriterionImpact::assertValid() const {
    // A NaN weight is refused too: it cannot be stored and read back.
    if (!(m_weight >= 0.0)) {
        base::raise<InvalidRequestException>("CriterionImpact: Weight must not be negative");
    }
}

bool CriterionImpact::operator==(CriterionImpact const& a_other) const {
    bool const enabled = isEnabled();
    if (enabled != a_other.isEnabled()) {
        return false;
    }
    // Two disabled impacts are equal whatever they store: rank 1 with weight 0 equals an unranked
    // one with weight 5.
    return !enabled || (m_rank == a_other.m_rank && isEqual(m_weight, a_other.m_weight));
}

std::string CriterionImpact::toString() const {
    if (isDisabled()) {
        return std::string();
    }
    std::ostringstream text;
    text << m_rank << ", " << m_weight;
    return text.str();
}

}  // namespace scheduler
