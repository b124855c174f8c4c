/*
 * Fills one changeover record from the parser's current line by column name, so the header must be
 * read and a line taken first.
 */
#include "zqVeltrinAdapter/InputChangeoverTime.h"

#include "zqVeltrinAdapter/columnReading.h"

namespace zqVeltrinAdapter {

InputChangeoverTime::InputChangeoverTime(CSVParser& a_parser) {
    m_changeoverTimeHardwareType = columns::readIdentifier(a_parser, "ChangeoverTimeHardwareType");
    m_fromChangeoverTimeRecipeGroup = columns::readIdentifier(a_parser, "FromChangeoverTimeRecipeGroup");
    m_toChangeoverTimeRecipeGroup = columns::readIdentifier(a_parser, "ToChangeoverTimeRecipeGroup");
    columns::readOptionalDuration(a_parser, "ChangeoverTime", m_changeoverTime);
}

std::set<std::string> InputChangeoverTime::getSignature() {
    // The same names as the constructor reads; as a set they compare with
    // CSVParser::getFileSignature whatever the column order.
    return {"ChangeoverTimeHardwareType", "FromChangeoverTimeRecipeGroup", "ToChangeoverTimeRecipeGroup",
            "ChangeoverTime"};
}

}  // namespace zqVeltrinAdapter
