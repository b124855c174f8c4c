#include "zqVeltrinAdapter/InputFrozenLot.h"

#include "zqVeltrinAdapter/columnReading.h"

namespace zqVeltrinAdapter {

InputFrozenLot::InputFrozenLot(CSVParser& a_parser) {
    m_lotRouteStepID.m_lotID = columns::readWord(a_parser, "LotId");
    m_lotRouteStepID.m_routeStepID = columns::readWord(a_parser, "RouteStepId");
    m_toolID = columns::readWord(a_parser, "ToolId");
    columns::readOptionalDateTime(a_parser, "inst", m_inst);
    columns::readOptionalDateTime(a_parser, "ReportRunDateTime", m_reportRunDateTime);
    m_rank = columns::readCount(a_parser, "Rank");
}

std::set<std::string> InputFrozenLot::getSignature() {
    return {"LotId", "RouteStepId", "ToolId", "inst", "ReportRunDateTime", "Rank"};
}

}  // namespace zqVeltrinAdapter
