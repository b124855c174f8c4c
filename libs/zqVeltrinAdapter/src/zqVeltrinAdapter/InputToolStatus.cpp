/*
 * Fills one tool status period from the parser, column by column, and names the same five columns
 * as the signature, so a column added in one place belongs in the other too.
 */
#include "zqVeltrinAdapter/InputToolStatus.h"

#include "zqVeltrinAdapter/columnReading.h"

namespace zqVeltrinAdapter {

InputToolStatus::InputToolStatus(CSVParser& a_parser) {
    m_toolID = columns::readWord(a_parser, "ToolId", "read as the empty text: the row names no tool");
    // Preprocessor::indexRows files only periods of load port 0 as unavailability, so this
    // fallback has an effect.
    m_loadPortIndex = columns::readCount(a_parser, "LoadPortIndex",
                                         "read as load port 0, whose periods make the tool unavailable");
    columns::readOptionalDateTime(a_parser, "StartDateTime", m_startDateTime);
    columns::readOptionalDateTime(a_parser, "EndDateTime", m_endDateTime);
    columns::readOptionalDateTime(a_parser, "ReportRunDateTime", m_reportRunDateTime);
}

std::set<std::string> InputToolStatus::getSignature() {
    return {"ToolId", "LoadPortIndex", "StartDateTime", "EndDateTime", "ReportRunDateTime"};
}

}  // namespace zqVeltrinAdapter
