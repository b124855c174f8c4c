/*
 * Reads one row of the tool export into an InputTool, with the constructor and getSignature naming
 * the same five columns.
 */
#include "zqVeltrinAdapter/InputTool.h"

#include "zqVeltrinAdapter/columnReading.h"

namespace zqVeltrinAdapter {

InputTool::InputTool(CSVParser& a_parser) {
    m_toolID = columns::readKeyWord(a_parser, "ToolID");
    m_lotsLoadPortsCount = columns::readCount(a_parser, "LotsLoadPortsCount");
    m_masksLoadPortsCount = columns::readCount(a_parser, "MasksLoadPortsCount");
    // The column is spelled with a small "s" in "size", unlike the member, and getSignature has to
    // match it.
    m_masksLibrarySize = columns::readCount(a_parser, "MasksLibrarysize");
    m_changeoverTimeHardwareType = columns::readWord(a_parser, "ChangeoverTimeHardwareType");
}

std::set<std::string> InputTool::getSignature() {
    return {"ToolID", "LotsLoadPortsCount", "MasksLoadPortsCount", "MasksLibrarysize", "ChangeoverTimeHardwareType"};
}

}  // namespace zqVeltrinAdapter
