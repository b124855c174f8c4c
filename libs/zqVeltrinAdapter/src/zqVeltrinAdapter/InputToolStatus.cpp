#include "zqVeltrinAdapter/InputToolStatus.h"

#include "zqVeltrinAdapter/columnReading.h"

namespace zqVeltrinAdapter {

InputToolStatus::InputToolStatus(CSVParser& a_parser) {
    m_toolID = columns::readWord(a_parser, "ToolId");
    m_loadPortIndex = columns::readCount(a_parser, "LoadPortIndex");
    columns::readOptionalDateTime(a_parser, "StartDateTime", m_startDateTime);
    columns::readOptionalDateTime(a_parser, "EndDateTime", m_endDateTime);
    columns::readOptionalDateTime(a_parser, "ReportRunDateTime", m_reportRunDateTime);
}

std::set<std::string> InputToolStatus::getSignature() {
    return {"ToolId", "LoadPortIndex", "StartDateTime", "EndDateTime", "ReportRunDateTime"};
}

}  // namespace zqVeltrinAdapter
