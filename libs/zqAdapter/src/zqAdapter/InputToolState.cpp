/*
 * Builds one tool status from the attributes of an element, using two text tables to translate the
 * kind of unavailability and the boat state. The unavailability attributes may be missing, whereas
 * the boat state, its end, the buffer count and the report time must be there.
 */
#include "zqAdapter/InputToolState.h"

namespace zqAdapter {

namespace {
// In the order of UnavailabilityType, because the position of a text is its link to the
// enumerator.
char const* const unavailabilityTypeTexts[] = {"startat", "stopat", "longstop", "alwaysavailable"};
// In the order of BoatState, read row by row: "loading" is at index 5 and "waitingbeforeunloading"
// at 12.
char const* const boatStateTexts[] = {"swapinstandby", "standby",  "swapoutstandby",          "coolingempty",
                                      "waitingempty",  "loading",  "unloading",               "waitingbeforeprocessing",
                                      "swapin",        "processing", "swapout",               "coolingloaded",
                                      "waitingbeforeunloading"};
}  // namespace

InputToolState::UnavailabilityTypeTranslator::UnavailabilityTypeTranslator()
    : EnumerationTranslator(unavailabilityTypeTexts) {}

InputToolState::BoatStateTranslator::BoatStateTranslator() : EnumerationTranslator(boatStateTexts) {}

InputToolState::InputToolState(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_toolID = attributes::text(a, "ToolID", attributes::Empty::warned, attributes::UNUSED);
    // A report without this attribute counts as alwaysavailable, the same value as the member
    // initializer.
    m_unavailabilityType = attributes::withDefault<UnavailabilityType>(
        a, "UnavailabilityType", UnavailabilityType::alwaysavailable, UnavailabilityTypeTranslator());
    m_unavailabilityDateTime = attributes::withDefault<DateTime>(a, "UnavailabilityDateTime", DateTime());
    m_currentBoatState = attributes::required<BoatState>(a, "CurrentBoatState", BoatStateTranslator());
    m_initialBoatStateEndDateTime = attributes::required<DateTime>(a, "InitialBoatStateEndDateTime");
    m_internalBufferCount = attributes::required<std::int32_t>(a, "InternalBufferCount");
    m_reportRunDateTime = attributes::required<DateTime>(a, "ReportRunDateTime");
}

}  // namespace zqAdapter
