/*
 * Reads a production target with its limits on moves, end time and behavior from one element's
 * attributes.
 */
#include "zqAdapter/InputProductionTarget.h"

namespace zqAdapter {

namespace {
// Position is all that ties a text to its Behavior value, so reordering these changes what is
// read.
char const* const behaviorTexts[] = {"soft", "standard", "aggressive"};
}

InputProductionTarget::BehaviorTranslator::BehaviorTranslator() : EnumerationTranslator(behaviorTexts) {}

InputProductionTarget::InputProductionTarget(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_productionTargetID = attributes::text(a, "ProductionTargetID", attributes::Empty::warned, attributes::UNUSED);
    // Maximum and minimum are stored as read, without being compared with each other.
    m_movesTargetMaximum = attributes::required<std::int32_t>(a, "MovesTargetMaximum");
    m_movesTargetMinimum = attributes::required<std::int32_t>(a, "MovesTargetMinimum");
    m_endDateTime = attributes::required<DateTime>(a, "EndDateTime");
    m_behavior = attributes::required<Behavior>(a, "Behavior", BehaviorTranslator());
    m_sampleNumber = attributes::required<std::int32_t>(a, "SampleNumber");
    m_reportRunDateTime = attributes::required<DateTime>(a, "ReportRunDateTime");
}

}  // namespace zqAdapter
