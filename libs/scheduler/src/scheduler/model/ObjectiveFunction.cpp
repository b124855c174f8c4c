/*
 * Validates, compares and builds lexicographic objective functions. The list of member pointers
 * from getCriteria drives validation, equality and the undefined function, so these treat the
 * criteria alike. Rating and comparing indicators is handed to a temporary IndicatorComparator. A
 * Builder starts from the undefined function, gives each added criterion the next rank and
 * validates only in build.
 */
#include "scheduler/model/ObjectiveFunction.h"

#include <algorithm>
#include <vector>

#include "base/archive/persistence.h"
#include "base/core/raise.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

// A criterion left out of this array would escape validation and equality, and would keep its
// default impact in the undefined function.
std::array<ObjectiveFunction::Criterion, 10> const& ObjectiveFunction::getCriteria() {
    static std::array<Criterion, 10> const criteria = {
        &ObjectiveFunction::m_makespan,
        &ObjectiveFunction::m_weightedWaitingRatio,
        &ObjectiveFunction::m_totalWeightedCompletionTime,
        &ObjectiveFunction::m_totalWeightedTardiness,
        &ObjectiveFunction::m_maximumLateness,
        &ObjectiveFunction::m_nmbTimeLagViolations,
        &ObjectiveFunction::m_timeLagViolationSeverity,
        &ObjectiveFunction::m_timeLagViolationExceedance,
        &ObjectiveFunction::m_totalScore,
        &ObjectiveFunction::m_overallTargetSatisfaction,
    };
    return criteria;
}

namespace {

// Overwriting each criterion matters because a default-constructed function already has the
// makespan at rank 0 with weight 1.
ObjectiveFunction makeUndefinedObjectiveFunction() {
    ObjectiveFunction objectiveFunction;
    for (CriterionImpact ObjectiveFunction::*criterion : ObjectiveFunction::getCriteria()) {
        objectiveFunction.*criterion = CriterionImpact(INVALID_INDEX, 0.0);
    }
    return objectiveFunction;
}

}  // namespace

void ObjectiveFunction::assertValid() const {
    for (CriterionImpact ObjectiveFunction::*criterion : ObjectiveFunction::getCriteria()) {
        (this->*criterion).assertValid();
    }
    // Only enabled criteria take part in the rank rules, while the loop above also checks the
    // disabled ones.
    std::vector<unsigned> ranks;
    for (CriterionImpact ObjectiveFunction::*criterion : ObjectiveFunction::getCriteria()) {
        if ((this->*criterion).isEnabled()) {
            ranks.push_back((this->*criterion).m_rank);
        }
    }
    if (ranks.empty()) {
        base::raise<InvalidRequestException>("Undefined objective function");
    }
    std::sort(ranks.begin(), ranks.end());
    // Criteria may share a rank, so duplicates go before the gap check. Ranks 0, 0, 1 become 0, 1
    // and pass; 0, 2 fails because position 1 holds 2, and a lone 1 fails at position 0.
    // std::unique removes only adjacent duplicates, hence the sort first.
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        if (ranks[i] != i) {
            base::raise<InvalidRequestException>("Lexicographical ranks must be contiguous (starting with zero)");
        }
    }
}

boost::container::small_vector<double, 3> ObjectiveFunction::getRating(Indicators const& a_indicators) const {
    return IndicatorComparator(*this).getRating(a_indicators);
}

bool ObjectiveFunction::isBetter(Indicators const& a_lhs, Indicators const& a_rhs) const {
    return IndicatorComparator(*this).isBetter(a_lhs, a_rhs);
}

bool ObjectiveFunction::isSame(Indicators const& a_lhs, Indicators const& a_rhs) const {
    return IndicatorComparator(*this).isSame(a_lhs, a_rhs);
}

bool ObjectiveFunction::operator==(ObjectiveFunction const& a_other) const {
    return std::all_of(ObjectiveFunction::getCriteria().begin(), ObjectiveFunction::getCriteria().end(),
                       [this, &a_other](CriterionImpact ObjectiveFunction::*a_criterion) {
                           return this->*a_criterion == a_other.*a_criterion;
                       });
}

ObjectiveFunction const& getUndefinedObjectiveFunction() {
    static ObjectiveFunction const undefinedObjectiveFunction = makeUndefinedObjectiveFunction();
    return undefinedObjectiveFunction;
}

ObjectiveFunction::Builder::Builder()
    : m_objectiveFunction(std::make_unique<ObjectiveFunction>(getUndefinedObjectiveFunction())) {}

// Makes a deep copy, so that two builders never share an objective function, and carries on at the
// same next rank.
ObjectiveFunction::Builder::Builder(Builder const& a_other)
    : m_objectiveFunction(std::make_unique<ObjectiveFunction>(*a_other.m_objectiveFunction)),
      m_nextRank(a_other.m_nextRank) {}

ObjectiveFunction::Builder& ObjectiveFunction::Builder::operator=(Builder const& a_other) {
    *m_objectiveFunction = *a_other.m_objectiveFunction;
    m_nextRank = a_other.m_nextRank;
    return *this;
}

ObjectiveFunction::Builder::~Builder() = default;

// Adding the same criterion twice overwrites its first impact but still uses up a rank: the
// makespan added twice ends at rank 1, leaving rank 0 empty, and build raises unless another
// criterion fills it.
ObjectiveFunction::Builder& ObjectiveFunction::Builder::addCriterion(CriterionImpact ObjectiveFunction::*a_criterion,
                                                                     double a_weight) {
    (*m_objectiveFunction).*a_criterion = CriterionImpact(m_nextRank, a_weight);
    ++m_nextRank;
    return *this;
}

// Returns a copy, so the builder can be extended and built again without changing earlier results.
ObjectiveFunction ObjectiveFunction::Builder::build() const {
    m_objectiveFunction->assertValid();
    return *m_objectiveFunction;
}

}  // namespace scheduler

BASE_PERSISTENCE_INSTANTIATE(scheduler::ObjectiveFunction);
