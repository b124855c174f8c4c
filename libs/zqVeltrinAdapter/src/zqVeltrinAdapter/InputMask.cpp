/*
 * Reads one row of the mask export into an InputMask and translates its status. Text becomes a
 * MaskStatus through the translator, while the stream operator chooses its own text, because
 * put_value gives none for either status.
 */
#include "zqVeltrinAdapter/InputMask.h"

#include <ostream>

#include "zqVeltrinAdapter/columnReading.h"
#include "zqVeltrinAdapter/enumerationText.h"

namespace zqVeltrinAdapter {

boost::optional<InputMask::MaskStatus> InputMask::MaskStatusTranslator::get_value(std::string const& a_text) const {
    if (equalsIgnoringCase(a_text, "UP")) {
        return MaskStatus::UP;
    }
    if (equalsIgnoringCase(a_text, "DOWN")) {
        return MaskStatus::DOWN;
    }
    return boost::none;
}

boost::optional<std::string> InputMask::MaskStatusTranslator::put_value(MaskStatus) const { return boost::none; }

InputMask::InputMask(CSVParser& a_parser) {
    m_maskID = columns::readKeyWord(a_parser, "MaskID");
    // m_status stays none for a text other than UP or DOWN, so code that uses it has to handle
    // three cases.
    columns::readOptionalEnumeration<MaskStatusTranslator>(a_parser, "Status", m_status,
                                                           "read as no status: the mask counts as up");
    m_location = columns::readWord(a_parser, "Location");
    m_podIDNew = columns::readWord(a_parser, "PodIDNew");
    columns::readOptionalDateTime(a_parser, "ReportRunDateTime", m_reportRunDateTime);
}

// Unlike in the lot export, "Status" is part of the signature here.
std::set<std::string> InputMask::getSignature() {
    return {"MaskID", "Status", "Location", "PodIDNew", "ReportRunDateTime"};
}

std::ostream& operator<<(std::ostream& a_stream, InputMask::MaskStatus a_status) {
    return a_stream << (a_status == InputMask::MaskStatus::DOWN ? "DOWN" : "UP");
}

}  // namespace zqVeltrinAdapter
