/*
 * Reads one lot from an XML element and names its status for output. Attributes fall into two
 * groups: those that must be there, and those whose absence is replaced by a default.
 */
#include "zqAdapter/InputLot.h"

namespace zqAdapter {

namespace {
// The translator receives these texts without values, so their order has to follow LotStatus:
// "wait" at index 2 is Wait.
char const* const lotStatusTexts[] = {"running", "frozen", "wait", "hold"};
}

InputLot::LotStatusTranslator::LotStatusTranslator() : EnumerationTranslator(lotStatusTexts) {}

InputLot::InputLot(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_lotRouteStepID.m_lotID = attributes::text(a, "LotID", attributes::Empty::refused);
    m_lotRouteStepID.m_routeStepID = attributes::text(a, "RouteStepID", attributes::Empty::refused);
    m_containerID = attributes::text(a, "ContainerID", attributes::Empty::warned, attributes::UNUSED);
    m_wafersCount = attributes::required<std::uint32_t>(a, "WafersCount");
    m_priority = attributes::required<std::int32_t>(a, "Priority");
    m_status = attributes::required<LotStatus>(a, "Status", LotStatusTranslator());
    m_stepStartDateTime = attributes::required<DateTime>(a, "StepStartDateTime");
    // Without the attribute the start is second 0, the same value as an explicit
    // 1970-01-01T00:00:00+00:00.
    m_processStartDateTime = attributes::withDefault<DateTime>(a, "ProcessStartDateTime", DateTime());
    m_toolID = attributes::optionalText(a, "ToolID", "a running or frozen lot keeps only a tool of that name");
    m_loadPortID = attributes::withDefault<std::uint32_t>(a, "LoadPortID", 0);
    m_rank = attributes::withDefault<std::int32_t>(a, "Rank", 0);
    m_reportRunDateTime = attributes::required<DateTime>(a, "ReportRunDateTime");
}

std::string toString(InputLot::LotStatus a_status) {
    switch (a_status) {
        case InputLot::LotStatus::Running: return "Running";
        case InputLot::LotStatus::Frozen: return "Frozen";
        case InputLot::LotStatus::Wait: return "Wait";
        case InputLot::LotStatus::Hold: return "Hold";
    }
    // Reached just for a number cast to LotStatus that matches no enumerator, since each
    // enumerator returns above.
    return std::string();
}

}  // namespace zqAdapter
