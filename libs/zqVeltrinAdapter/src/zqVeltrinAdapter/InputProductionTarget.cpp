/*
 * Reads one row of the production-target export and converts its type between text and
 * enumeration. The constructor handles the type itself, with separate messages for a blank and an
 * unknown text, and leaves the other columns to the columns helpers. The stream operator goes back
 * through the translator's put_value.
 */
#include "zqVeltrinAdapter/InputProductionTarget.h"

#include <ostream>

#include "zqVeltrinAdapter/columnReading.h"
#include "zqVeltrinAdapter/enumerationText.h"

namespace zqVeltrinAdapter {

boost::optional<InputProductionTarget::ProductionTargetType> InputProductionTarget::Translator::get_value(
    std::string const& a_text) const {
    if (equalsIgnoringCase(a_text, "F")) {
        return ProductionTargetType::F;
    }
    if (equalsIgnoringCase(a_text, "S")) {
        return ProductionTargetType::S;
    }
    return boost::none;
}

boost::optional<std::string> InputProductionTarget::Translator::put_value(ProductionTargetType a_type) const {
    // Without a default label a compiler can warn when a new enumerator has no case; the return
    // after the switch covers numbers cast to the type.
    switch (a_type) {
        case ProductionTargetType::F:
            return std::string("F");
        case ProductionTargetType::S:
            return std::string("S");
    }
    return boost::none;
}

InputProductionTarget::InputProductionTarget(CSVParser& a_parser) {
    // This block stays ahead of the other reads: warnAboutField is given the parser but no column
    // name, so it depends on "Type" being the field fetched last.
    std::string const type = a_parser.get("Type");
    m_type = Translator().get_value(type);
    // A blank text also translates to none, so it is tested first and gets the note rather than
    // the warning. "f" gives F with no message, while "X" reaches the warning.
    if (isBlankFrom(type, 0)) {
        a_parser.noteEmpty(type, "read as no type: the target weighs 1");
    } else if (!m_type) {
        columns::warnAboutField(a_parser, "Text that names no value of the column ignored");
    }
    m_productionTargetID = columns::readKeyWord(a_parser, "ProductionTargetID");
    m_movesTarget = columns::readCount(a_parser, "MovesTarget");
    m_movesDone = columns::readCount(a_parser, "MovesDone");
    columns::readOptionalDateTime(a_parser, "StartDateTime", m_startDateTime);
    columns::readOptionalDateTime(a_parser, "EndDateTime", m_endDateTime);
    m_lotRouteStepID.m_lotID = columns::readWord(a_parser, "LotID", "read as the empty text: the row names no lot");
    m_lotRouteStepID.m_routeStepID =
        columns::readWord(a_parser, "RouteStepID", "read as the empty text: the row names no lot");
}

std::set<std::string> InputProductionTarget::getSignature() {
    return {"Type", "ProductionTargetID", "MovesTarget", "MovesDone", "StartDateTime", "EndDateTime", "LotID",
            "RouteStepID"};
}

std::ostream& operator<<(std::ostream& a_stream, InputProductionTarget::ProductionTargetType a_type) {
    if (auto const text = InputProductionTarget::Translator().put_value(a_type)) {
        a_stream << *text;
    }
    return a_stream;
}

}  // namespace zqVeltrinAdapter
