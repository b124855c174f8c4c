#include "zqAdapter/InputProductionTarget.h"

namespace zqAdapter {

namespace {
char const* const behaviorTexts[] = {"soft", "standard", "aggressive"};
}

InputProductionTarget::BehaviorTranslator::BehaviorTranslator() : EnumerationTranslator(behaviorTexts) {}

InputProductionTarget::InputProductionTarget(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    ProductionTargetID = attributes::required<std::string>(a, "ProductionTargetID");
    MovesTargetMaximum = attributes::required<std::int32_t>(a, "MovesTargetMaximum");
    MovesTargetMinimum = attributes::required<std::int32_t>(a, "MovesTargetMinimum");
    EndDateTime = attributes::required<DateTime>(a, "EndDateTime");
    Behavior = attributes::required<enum Behavior>(a, "Behavior", BehaviorTranslator());
    SampleNumber = attributes::required<std::int32_t>(a, "SampleNumber");
    ReportRunDateTime = attributes::required<DateTime>(a, "ReportRunDateTime");
}

}  // namespace zqAdapter
