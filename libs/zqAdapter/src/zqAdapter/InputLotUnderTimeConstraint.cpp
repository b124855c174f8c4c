/*
 * Reads which lot is under which time constraint, and since when, composing the key from the lot,
 * the constraint identifier and two optional route steps.
 */
#include "zqAdapter/InputLotUnderTimeConstraint.h"

#include "zqAdapter/attributes.h"
#include "zqAdapter/timeConstraintIdentifier.h"

namespace zqAdapter {

namespace {
char const* const STEP = "it names the constraint only with a route step of that name";
}

InputLotUnderTimeConstraint::InputLotUnderTimeConstraint(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_key.m_lotID = attributes::text(a, "LotID", attributes::Empty::warned, "it matches no lot");
    // Receives the whole attribute set rather than one name, so the choice of attribute is made in
    // that function.
    m_key.m_tcKey.m_genericTimeConstraintID = readTimeConstraintIdentifier(a);
    m_key.m_tcKey.m_startRouteStepID = attributes::optionalText(a, "StartRouteStepID", STEP);
    m_key.m_tcKey.m_endRouteStepID = attributes::optionalText(a, "EndRouteStepID", STEP);
    m_constraintStartDateTime = attributes::required<DateTime>(a, "ConstraintStartDateTime");
}

}  // namespace zqAdapter
