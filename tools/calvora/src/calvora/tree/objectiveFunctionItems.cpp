/*
 * Builds the editable subtree of an objective function: a summary row with one row per criterion,
 * each holding a rank and a weight. Three overloads of createItemImpl, told apart by their
 * reference type, lead to one shared template, since the objective function may stand alone or
 * belong to a request or to generator settings. The summary row is attached to the parent here, so
 * the caller must not add the returned row again.
 */
#include "calvora/tree/ItemFactory.h"

#include <utility>

#include "calvora/tree/itemRows.h"
#include "scheduler/model/ObjectiveFunction.h"

namespace calvora {

// The "ObjectiveFunction" subtrees.
namespace ItemFactory {

using namespace rows;

namespace {

// Criterion row with "rank" and "weight"; not attached.
template <typename CriterionReference>
Item criterion(Item const& a_objectiveFunction, char const* a_caption, CriterionReference a_reference) {
    Item const row = record(a_objectiveFunction, a_caption, a_reference);
    field(row, "rank", member(a_reference, &scheduler::CriterionImpact::m_rank));
    // Never negative; a weight of 0 leaves the criterion out.
    field(row, "weight", member(a_reference, &scheduler::CriterionImpact::m_weight))
        ->setValueRange(NumberRange::from(0.0));
    return row;
}

template <typename Reference>
Item objectiveFunction(Item const& a_parent, Reference a_reference) {
    using scheduler::ObjectiveFunction;
    Item const row = record(a_parent, "ObjectiveFunction", a_reference);
    a_parent->addChild(row);
    // Pointers to members let one loop build all ten rows, in the order of this table; a criterion
    // missing from it gets no row.
    static std::pair<char const*, scheduler::CriterionImpact ObjectiveFunction::*> const criteria[] = {
        {"Makespan", &ObjectiveFunction::m_makespan},
        {"WeightedWaitingRatio", &ObjectiveFunction::m_weightedWaitingRatio},
        {"TotalWeightedCompletionTime", &ObjectiveFunction::m_totalWeightedCompletionTime},
        {"TotalWeightedTardiness", &ObjectiveFunction::m_totalWeightedTardiness},
        {"MaximumLateness", &ObjectiveFunction::m_maximumLateness},
        {"NmbTimeLagViolations", &ObjectiveFunction::m_nmbTimeLagViolations},
        {"TimeLagViolationSeverity", &ObjectiveFunction::m_timeLagViolationSeverity},
        {"TimeLagViolationExceedance", &ObjectiveFunction::m_timeLagViolationExceedance},
        {"TotalScore", &ObjectiveFunction::m_totalScore},
        {"OverallTargetSatisfaction", &ObjectiveFunction::m_overallTargetSatisfaction}};
    for (auto const& [caption, impact] : criteria) {
        // criterion returns its row unattached, so it is added here. member extends the path to
        // the objective function by the table's pointer, m_makespan for the first row.
        row->addChild(criterion(row, caption, member(a_reference, impact)));
    }
    return row;
}

}  // namespace

Item createItemImpl(Item const& a_parent, ObjectiveFunctionRef a_reference, scheduler::ObjectiveFunction const&) {
    return objectiveFunction(a_parent, a_reference);
}

Item createItemImpl(Item const& a_parent, RequestObjectiveFunctionRef a_reference,
                    scheduler::ObjectiveFunction const&) {
    return objectiveFunction(a_parent, a_reference);
}

Item createItemImpl(Item const& a_parent, GeneratorObjectiveFunctionRef a_reference,
                    scheduler::ObjectiveFunction const&) {
    return objectiveFunction(a_parent, a_reference);
}

}  // namespace ItemFactory

}  // namespace calvora
