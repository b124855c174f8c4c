#include "zqAdapter/InputLot.h"

namespace zqAdapter {

namespace {
char const* const lotStatusTexts[] = {"running", "frozen", "wait", "hold"};
}

InputLot::LotStatusTranslator::LotStatusTranslator() : EnumerationTranslator(lotStatusTexts) {}

InputLot::InputLot(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_lotRouteStepID.LotID = attributes::required<std::string>(a, "LotID");
    m_lotRouteStepID.RouteStepID = attributes::required<std::string>(a, "RouteStepID");
    ContainerID = attributes::required<std::string>(a, "ContainerID");
    WafersCount = attributes::required<std::uint32_t>(a, "WafersCount");
    Priority = attributes::required<std::int32_t>(a, "Priority");
    Status = attributes::required<LotStatus>(a, "Status", LotStatusTranslator());
    StepStartDateTime = attributes::required<DateTime>(a, "StepStartDateTime");
    ProcessStartDateTime = attributes::withDefault<DateTime>(a, "ProcessStartDateTime", DateTime());
    ToolID = attributes::withDefault<std::string>(a, "ToolID", std::string());
    LoadPortID = attributes::withDefault<std::uint32_t>(a, "LoadPortID", 0);
    Rank = attributes::withDefault<std::int32_t>(a, "Rank", 0);
    ReportRunDateTime = attributes::required<DateTime>(a, "ReportRunDateTime");
}

std::string toString(InputLot::LotStatus a_status) {
    switch (a_status) {
        case InputLot::LotStatus::Running: return "Running";
        case InputLot::LotStatus::Frozen: return "Frozen";
        case InputLot::LotStatus::Wait: return "Wait";
        case InputLot::LotStatus::Hold: return "Hold";
    }
    return std::string();
}

}  // namespace zqAdapter
