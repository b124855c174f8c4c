/*
 * Builds the rows of a request in memory, so that tests need no site files. Each builder sets some
 * fields from its arguments, a few to fixed values, and leaves the others at their defaults. Rows
 * refer to one another by the identifiers of lots, tools and masks, so a test has to pass the same
 * text to each builder concerned.
 */
#pragma once

#include <string>

#include "testSupport/ThrowingAssertions.h"
#include "zqVeltrinAdapter/Request.h"

// Rows of a site built in code, all lots at route step S1; the horizon starts
// at S (2020-08-17T06:00:00 UTC) and lasts the default 3 hours.
namespace zqVeltrinAdapter::test {

// Counted from 1970-01-01 UTC: 18491 days of 86400 seconds and 6 hours.
constexpr base::PointInTime::Rep S = 1597644000;

// at(3600) is 07:00 UTC, one hour into the horizon; a negative argument gives an instant before
// it.
inline base::PointInTime at(int a_secondsAfterS) { return base::PointInTime(S + a_secondsAfterS); }
inline Duration seconds(int a_seconds) { return Duration(base::Duration(a_seconds)); }

// Holds no rows yet: the caller adds them, as oneLotSite does.
inline Request siteRequest() {
    Request request;
    request.m_configuration.m_originOfTheSchedule = base::PointInTime(S);
    request.m_configuration.m_outputDataPath = "output";
    return request;
}

// With boost::none as the class, getLotWeight takes the lot's priority, here 1, in place of the
// weight of a class.
inline InputLot lot(std::string const& a_lotID, std::uint32_t a_wafers, std::string const& a_maskID,
                    boost::optional<InputLot::LotPriorityClass> a_class = InputLot::LotPriorityClass::Standard_PIT) {
    InputLot row;
    row.m_lotRouteStepID = LotRouteStepID(a_lotID, "S1");
    row.m_wafersCount = a_wafers;
    row.m_priority = 1;
    row.m_priorityClass = a_class;
    row.m_location = "STK";
    row.m_maskID = a_maskID;
    return row;
}

inline InputTool tool(std::string const& a_toolID, std::string const& a_hardwareType = "HW") {
    InputTool row;
    row.m_toolID = a_toolID;
    row.m_lotsLoadPortsCount = 2;
    row.m_masksLoadPortsCount = 1;
    row.m_masksLibrarySize = 4;
    row.m_changeoverTimeHardwareType = a_hardwareType;
    return row;
}

// The default location is the one that lot gives its rows, so a mask built without a location lies
// where the lots are.
inline InputMask mask(std::string const& a_maskID, std::string const& a_location = "STK",
                      InputMask::MaskStatus a_status = InputMask::MaskStatus::UP) {
    InputMask row;
    row.m_maskID = a_maskID;
    row.m_status = a_status;
    row.m_location = a_location;
    return row;
}

// Both times are plain seconds side by side, so a call that swaps them still compiles.
inline InputProcessability processability(std::string const& a_lotID, std::string const& a_toolID, int a_pTime,
                                          int a_cTime, std::string const& a_recipeGroup = "RG1") {
    InputProcessability row;
    row.m_lotRouteStepID = LotRouteStepID(a_lotID, "S1");
    row.m_toolID = a_toolID;
    row.m_changeoverTimeRecipeGroup = a_recipeGroup;
    row.m_pTime = seconds(a_pTime);
    row.m_cTime = seconds(a_cTime);
    return row;
}

// a_inst is an offset from S, so the default 0 is the start of the horizon.
inline InputFrozenLot frozen(std::string const& a_lotID, std::string const& a_toolID, std::uint32_t a_rank = 0,
                             int a_inst = 0) {
    InputFrozenLot row;
    row.m_lotRouteStepID = LotRouteStepID(a_lotID, "S1");
    row.m_toolID = a_toolID;
    row.m_rank = a_rank;
    row.m_inst = at(a_inst);
    return row;
}

// a_type may be boost::none, for a target without a type, which getTargetWeight weighs by 1.
inline InputProductionTarget target(boost::optional<InputProductionTarget::ProductionTargetType> a_type,
                                    std::string const& a_targetID, std::uint32_t a_movesTarget,
                                    std::uint32_t a_movesDone, std::string const& a_lotID) {
    InputProductionTarget row;
    row.m_type = a_type;
    row.m_productionTargetID = a_targetID;
    row.m_movesTarget = a_movesTarget;
    row.m_movesDone = a_movesDone;
    row.m_lotRouteStepID = LotRouteStepID(a_lotID, "S1");
    return row;
}

inline InputChangeoverTime changeover(std::string const& a_hardwareType, std::string const& a_from,
                                      std::string const& a_to, int a_seconds) {
    InputChangeoverTime row;
    row.m_changeoverTimeHardwareType = a_hardwareType;
    row.m_fromChangeoverTimeRecipeGroup = a_from;
    row.m_toChangeoverTimeRecipeGroup = a_to;
    row.m_changeoverTime = seconds(a_seconds);
    return row;
}

inline InputTransportTime transport(std::string const& a_from, std::string const& a_to, int a_seconds) {
    InputTransportTime row;
    row.m_fromTool = a_from;
    row.m_toTool = a_to;
    row.m_transportTime = seconds(a_seconds);
    return row;
}

// Both bounds are seconds after S; their order is not checked here.
inline InputToolStatus toolStatus(std::string const& a_toolID, std::uint32_t a_loadPort, int a_start, int a_end) {
    InputToolStatus row;
    row.m_toolID = a_toolID;
    row.m_loadPortIndex = a_loadPort;
    row.m_startDateTime = at(a_start);
    row.m_endDateTime = at(a_end);
    return row;
}

// A site of one lot L1 (25 wafers, mask M1) that can run on tool X.
inline Request oneLotSite() {
    // The lot, the mask and the processability are tied by the texts L1, M1 and X: a test that
    // changes one of them has to change it in each row that uses it.
    Request request = siteRequest();
    request.m_tools = {tool("X")};
    request.m_masks = {mask("M1")};
    request.m_lots = {lot("L1", 25, "M1")};
    request.m_processabilities = {processability("L1", "X", 60, 300)};
    return request;
}

using testSupport::ThrowingAssertions;

}  // namespace zqVeltrinAdapter::test
