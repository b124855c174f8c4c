/*
 * Turns the attributes of one element into a time constraint: first its key, then its flags,
 * limits and cost.
 */
#include "zqAdapter/InputTimeConstraint.h"

#include "zqAdapter/attributes.h"
#include "zqAdapter/timeConstraintIdentifier.h"

namespace zqAdapter {

namespace {
// Passed as the warning's text for an empty step ID, at either end of the constraint.
char const* const STEP = "the constraint applies only to a route step of that name";
}

InputTimeConstraint::InputTimeConstraint(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    // Takes the whole attribute set, since ListKind lists two names for the identifier: QTimeID
    // and GenericTimeConstraintID.
    m_key.m_genericTimeConstraintID = readTimeConstraintIdentifier(a);
    m_key.m_startRouteStepID = attributes::text(a, "StartRouteStepID", attributes::Empty::warned, STEP);
    m_key.m_endRouteStepID = attributes::text(a, "EndRouteStepID", attributes::Empty::warned, STEP);
    m_startBeforeProcessing = attributes::required<bool>(a, "StartBeforeProcessing");
    m_endAfterProcessing = attributes::required<bool>(a, "EndAfterProcessing");
    // Kept optional, so that a limit not given stays distinct from a limit of zero.
    m_constraintMinDuration = attributes::optional<Duration>(a, "ConstraintMinDuration");
    m_constraintMaxDuration = attributes::optional<Duration>(a, "ConstraintMaxDuration");
    // These defaults repeat the member initializers in the header; change both together.
    m_reworkPossible = attributes::withDefault<bool>(a, "ReworkPossible", false);
    m_constraintViolationCost = attributes::withDefault<double>(a, "ConstraintViolationCost", 1.0);
    m_deadlineDuration = attributes::optional<Duration>(a, "DeadlineDuration");
}

}  // namespace zqAdapter
