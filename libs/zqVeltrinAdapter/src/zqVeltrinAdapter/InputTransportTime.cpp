/*
 * Fills the transport time between two tools from three columns; the signature lists the same
 * three names, so the two places must change together.
 */
#include "zqVeltrinAdapter/InputTransportTime.h"

#include "zqVeltrinAdapter/columnReading.h"

namespace zqVeltrinAdapter {

InputTransportTime::InputTransportTime(CSVParser& a_parser) {
    m_fromTool = columns::readWord(a_parser, "FromTool");
    m_toTool = columns::readWord(a_parser, "ToTool");
    columns::readOptionalDuration(a_parser, "TransportTime", m_transportTime);
}

std::set<std::string> InputTransportTime::getSignature() { return {"FromTool", "ToTool", "TransportTime"}; }

}  // namespace zqVeltrinAdapter
