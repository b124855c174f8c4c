/*
 * Reads one pairing of a lot route step with a tool, including its times, and builds two texts
 * from the identifiers: one for messages and one as a key. Both texts are put together from the
 * members on each call, so they follow later changes to them.
 */
#include "zqVeltrinAdapter/InputProcessability.h"

#include "base/core/stringtools.h"
#include "zqVeltrinAdapter/columnReading.h"

namespace zqVeltrinAdapter {

InputProcessability::InputProcessability(CSVParser& a_parser) {
    // Lots and tools have identifiers that are not blank: such a row serves none.
    m_lotRouteStepID.m_lotID =
        columns::readIdentifier(a_parser, "LotNumber", "kept as it stands: the row names no lot");
    m_lotRouteStepID.m_routeStepID =
        columns::readIdentifier(a_parser, "RouteStepID", "kept as it stands: the row names no lot");
    m_toolID = columns::readIdentifier(a_parser, "ToolID", "kept as it stands: the row names no tool");
    m_changeoverTimeRecipeGroup = columns::readIdentifier(a_parser, "ChangeoverTimeRecipeGroup");
    columns::readOptionalDuration(a_parser, "PTime", m_pTime);
    columns::readOptionalDuration(a_parser, "CTime", m_cTime);
    columns::readOptionalDateTime(a_parser, "ReportRunDateTime", m_reportRunDateTime);
}

std::set<std::string> InputProcessability::getSignature() {
    return {"LotNumber", "RouteStepID", "ToolID", "ChangeoverTimeRecipeGroup", "PTime", "CTime", "ReportRunDateTime"};
}

std::string InputProcessability::getLogIdentifier() const {
    return base::stringtools::concat(m_lotRouteStepID, " ToolID: ", m_toolID);
}

// The tool appears twice, so a step written as L1_S1 on tool T1 gives "L1_S1_T1_T1". Code that
// builds or compares such keys elsewhere has to repeat it as well.
std::string InputProcessability::getProcessabilityKey() const {
    return base::stringtools::concat(m_lotRouteStepID, "_", m_toolID, "_", m_toolID);
}

}  // namespace zqVeltrinAdapter
