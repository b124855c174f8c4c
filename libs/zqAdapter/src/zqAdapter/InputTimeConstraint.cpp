#include "zqAdapter/InputTimeConstraint.h"

#include "zqAdapter/attributes.h"
#include "zqAdapter/timeConstraintIdentifier.h"

namespace zqAdapter {

InputTimeConstraint::InputTimeConstraint(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_key.GenericTimeConstraintID = readTimeConstraintIdentifier(a);
    m_key.StartRouteStepID = attributes::required<std::string>(a, "StartRouteStepID");
    m_key.EndRouteStepID = attributes::required<std::string>(a, "EndRouteStepID");
    StartBeforeProcessing = attributes::required<bool>(a, "StartBeforeProcessing");
    EndAfterProcessing = attributes::required<bool>(a, "EndAfterProcessing");
    ConstraintMinDuration = attributes::optional<Duration>(a, "ConstraintMinDuration");
    ConstraintMaxDuration = attributes::optional<Duration>(a, "ConstraintMaxDuration");
    ReworkPossible = attributes::withDefault<bool>(a, "ReworkPossible", false);
    ConstraintViolationCost = attributes::withDefault<double>(a, "ConstraintViolationCost", 1.0);
    DeadlineDuration = attributes::optional<Duration>(a, "DeadlineDuration");
}

}  // namespace zqAdapter
