#include "zqAdapter/InputToolState.h"

namespace zqAdapter {

namespace {
char const* const unavailabilityTypeTexts[] = {"startat", "stopat", "longstop", "alwaysavailable"};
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
    ToolID = attributes::required<std::string>(a, "ToolID");
    UnavailabilityType = attributes::withDefault<enum UnavailabilityType>(
        a, "UnavailabilityType", UnavailabilityType::alwaysavailable, UnavailabilityTypeTranslator());
    UnavailabilityDateTime = attributes::withDefault<DateTime>(a, "UnavailabilityDateTime", DateTime());
    CurrentBoatState = attributes::required<BoatState>(a, "CurrentBoatState", BoatStateTranslator());
    InitialBoatStateEndDateTime = attributes::required<DateTime>(a, "InitialBoatStateEndDateTime");
    InternalBufferCount = attributes::required<std::int32_t>(a, "InternalBufferCount");
    ReportRunDateTime = attributes::required<DateTime>(a, "ReportRunDateTime");
}

}  // namespace zqAdapter
