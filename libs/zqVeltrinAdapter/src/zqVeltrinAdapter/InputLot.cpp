/*
 * Turns a row of the lot export into an InputLot and converts its two enumerations from and to
 * text. The constructor pulls each column through the columns helpers and hands them the
 * translators for the priority class and the status, which both stay none when their text is not
 * recognised. The static column sets describe the same columns: getColumns builds on getSignature
 * and adds the one that getOptionalColumns lets a file omit.
 */
#include "zqVeltrinAdapter/InputLot.h"

#include <ostream>

#include "zqVeltrinAdapter/columnReading.h"
#include "zqVeltrinAdapter/enumerationText.h"

namespace zqVeltrinAdapter {

namespace {

// The position of a text is the numeric value of its LotPriorityClass, and both directions of the
// translator rely on that, so reordering one without the other would swap classes silently.
char const* const priorityClassTexts[] = {"High_PIT", "Standard_PIT", "Customer_PIT"};

}  // namespace

boost::optional<InputLot::LotPriorityClass> InputLot::LotPriorityClassTranslator::get_value(
    std::string const& a_text) const {
    // The bound is the length of priorityClassTexts. "standard_pit", for example, differs from the
    // text at index 1 in case alone, so the loop ends there and gives Standard_PIT.
    for (int index = 0; index < 3; ++index) {
        if (equalsIgnoringCase(a_text, priorityClassTexts[index])) {
            return static_cast<LotPriorityClass>(index);
        }
    }
    return boost::none;
}

boost::optional<std::string> InputLot::LotPriorityClassTranslator::put_value(LotPriorityClass a_class) const {
    int const index = static_cast<int>(a_class);
    // An enum class can hold a number without an enumerator through a cast; a 3 would index past
    // the last text, so it yields none.
    if (index < 0 || index > 2) {
        return boost::none;
    }
    return std::string(priorityClassTexts[index]);
}

boost::optional<InputLot::LotStatus> InputLot::LotStatusTranslator::get_value(std::string const& a_text) const {
    if (equalsIgnoringCase(a_text, "Wait")) {
        return LotStatus::Wait;
    }
    if (equalsIgnoringCase(a_text, "Hold")) {
        return LotStatus::Hold;
    }
    return boost::none;
}

boost::optional<std::string> InputLot::LotStatusTranslator::put_value(LotStatus) const { return boost::none; }

InputLot::InputLot(CSVParser& a_parser) {
    m_lotRouteStepID.m_lotID = columns::readKeyWord(a_parser, "LotNumber");
    m_lotRouteStepID.m_routeStepID = columns::readKeyWord(a_parser, "RouteStepID");
    m_wafersCount = columns::readCount(a_parser, "WafersCount", "read as 0 wafers");
    m_priority = columns::readCount(a_parser, "Priority");
    // With m_priorityClass left at none, InputConfiguration::getLotWeight falls back on
    // m_priority, read just above.
    columns::readOptionalEnumeration<LotPriorityClassTranslator>(
        a_parser, "PriorityClass", m_priorityClass, "read as no priority class: the lot is weighted by its Priority");
    columns::readOptionalDateTime(a_parser, "OperationStartDateTime", m_operationStartDateTime,
                                  "read as no operation start: the lot is released at the start of the horizon");
    m_location = columns::readWord(a_parser, "Location");
    m_maskID = columns::readWord(a_parser, "MaskID", "read as no mask: the lot is left out of the request");
    columns::readOptionalEnumeration<LotStatusTranslator>(a_parser, "Status", m_status,
                                                          "read as no status: the lot is not on hold");
    columns::readOptionalDateTime(a_parser, "ReportRunDateTime", m_reportRunDateTime,
                                  "read as no report time: not taken for the start of the horizon");
}

// "Status" is left out on purpose, as getColumns adds it.
std::set<std::string> InputLot::getSignature() {
    return {"LotNumber", "RouteStepID",  "WafersCount", "Priority",         "PriorityClass",
            "OperationStartDateTime", "Location", "MaskID", "ReportRunDateTime"};
}

std::set<std::string> InputLot::getColumns() {
    std::set<std::string> columns = getSignature();
    columns.insert("Status");
    return columns;
}

// A further optional column needs an entry here and an insert in getColumns, and has to stay out
// of getSignature.
std::map<std::string, std::string> InputLot::getOptionalColumns() {
    return {{"Status", "no lot is taken as on hold"}};
}

std::string toString(InputLot::LotStatus a_status) { return a_status == InputLot::LotStatus::Hold ? "Hold" : "Wait"; }

std::ostream& operator<<(std::ostream& a_stream, InputLot::LotPriorityClass a_class) {
    // A value without a text writes nothing and leaves the stream as it was.
    if (auto const text = InputLot::LotPriorityClassTranslator().put_value(a_class)) {
        a_stream << *text;
    }
    return a_stream;
}

std::ostream& operator<<(std::ostream& a_stream, InputLot::LotStatus a_status) {
    return a_stream << toString(a_status);
}

}  // namespace zqVeltrinAdapter
