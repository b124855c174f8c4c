/*
 * Fills a frozen lot from the parser's row, one column after the other, and names in getSignature
 * the same six columns that the constructor asks for.
 */
#include "zqVeltrinAdapter/InputFrozenLot.h"

#include "zqVeltrinAdapter/columnReading.h"

namespace zqVeltrinAdapter {

InputFrozenLot::InputFrozenLot(CSVParser& a_parser) {
    m_lotRouteStepID.m_lotID = columns::readWord(a_parser, "LotId", "read as the empty text: the row names no lot");
    m_lotRouteStepID.m_routeStepID =
        columns::readWord(a_parser, "RouteStepId", "read as the empty text: the row names no lot");
    m_toolID = columns::readWord(a_parser, "ToolId", "read as the empty text: the row names no tool");
    columns::readOptionalDateTime(a_parser, "inst", m_inst);
    columns::readOptionalDateTime(a_parser, "ReportRunDateTime", m_reportRunDateTime);
    m_rank = columns::readCount(a_parser, "Rank", "read as 0: placed among the first");
}

// The spellings "LotId" and "RouteStepId" belong to this export; InputLot reads its identifiers
// from "LotNumber" and "RouteStepID", so the names can't be shared.
std::set<std::string> InputFrozenLot::getSignature() {
    return {"LotId", "RouteStepId", "ToolId", "inst", "ReportRunDateTime", "Rank"};
}

}  // namespace zqVeltrinAdapter
