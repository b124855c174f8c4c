/*
 * Turns short argument lists into records of the adapter's request. Each builder writes down a
 * fixed set of attributes, lets makeElement join them with the caller's extra ones, and hands the
 * resulting element to the constructor of the record, so values are given as the texts an XML file
 * would hold. The records refer to one another only by these texts: IDs of lots, steps, tools,
 * recipe groups and constraints must agree between the calls. The fixed dates lie at the start of
 * 1970, which makes them small counts of seconds, and the last function writes such counts as
 * text.
 */
#pragma once

#include <string>

#include "ZqTestSupport.h"
#include "zqAdapter/Request.h"

// Records of the adapter request built from attribute lists, for tests that
// translate small made-up fabs.
namespace zqTest {

// The hardware type is fixed to H, so a changeover record meant for these tools needs H as its
// a_hardware. A batch tool made here directly has no loading or unloading times unless a_more
// brings them.
inline zqAdapter::InputTool tool(std::string const& a_id, std::string const& a_type, std::string const& a_model,
                                 Attributes const& a_more = {}) {
    return zqAdapter::InputTool(element(makeElement(
        "XmlInputTool",
        {{"ToolID", a_id}, {"Type", a_type}, {"EqptProcessTimeModel", a_model}, {"ChangeoverTimeHardwareTypeID", "H"}},
        a_more)));
}

// A tool of a batch model with loading and unloading times, so that it draws no warning.
inline zqAdapter::InputTool batchTool(std::string const& a_id, std::string const& a_type, std::string const& a_model,
                                      Attributes const& a_more = {}) {
    Attributes more = {{"BatchLoadingTime", "PT5M"}, {"BatchUnloadingTime", "PT2M"}, {"BoatCoolingTime", "PT15M"}};
    // The caller's attributes go behind the three times. A time given again in a_more therefore
    // stands twice in the list, the caller's being the later one.
    more.insert(more.end(), a_more.begin(), a_more.end());
    return tool(a_id, a_type, a_model, more);
}

// The report run is at second 0 and the step start at 00:16:40, which is second 1000. No
// ProcessStartDateTime is set, so a test of a lot in process has to pass it in a_more. The 25
// wafers matter for batches: two such lots come to the 50 that processability allows as the
// maximum.
inline zqAdapter::InputLot lot(std::string const& a_id, std::string const& a_step, std::string const& a_status,
                               Attributes const& a_more = {}) {
    return zqAdapter::InputLot(element(makeElement("XmlInputLot",
                                                   {{"LotID", a_id},
                                                    {"RouteStepID", a_step},
                                                    {"ContainerID", "C"},
                                                    {"WafersCount", "25"},
                                                    {"Priority", "1"},
                                                    {"Status", a_status},
                                                    {"StepStartDateTime", "1970-01-01T00:16:40"},
                                                    {"ReportRunDateTime", "1970-01-01T00:00:00"}},
                                                   a_more)));
}

// Lets one lot step run on one tool, so a step with a choice of three tools takes three calls.
// Both PTime and CTime and the values for batches are filled in, whatever the model of the tool.
// The recipe group is g for every record, so changeovers between different groups need another
// group from the caller.
inline zqAdapter::InputProcessability processability(std::string const& a_lot, std::string const& a_step,
                                                     std::string const& a_tool, Attributes const& a_more = {}) {
    return zqAdapter::InputProcessability(element(makeElement("XmlInputProcessability",
                                                              {{"LotID", a_lot},
                                                               {"RouteStepID", a_step},
                                                               {"ToolID", a_tool},
                                                               {"ComponentsSet", "all"},
                                                               {"FamilyKey", ""},
                                                               {"ChangeoverTimeRecipeGroupID", "g"},
                                                               {"PTime", "PT1M"},
                                                               {"CTime", "PT5M"},
                                                               {"BatchProcessingTime", "PT1H"},
                                                               {"BatchWafersMin", "1"},
                                                               {"BatchWafersMax", "50"},
                                                               {"InitialBathTime", "PT20M"},
                                                               {"ReportRunDateTime", "1970-01-01T00:00:00"}},
                                                              a_more)));
}

// One link between two successive steps: a route S1, S2, S3 takes two calls, S1 to S2 and S2 to
// S3. Both IDs are needed, as the reader ignores a route record without its next step.
inline zqAdapter::InputRoute route(std::string const& a_from, std::string const& a_to) {
    return zqAdapter::InputRoute(
        element(makeElement("XmlInputRoute", {{"RouteStepID", a_from}, {"NextRouteStepID", a_to}}, {})));
}

// The groups are ordered, from the one before the changeover to the one after it. The time is a
// duration text such as PT5M, not a number of seconds.
inline zqAdapter::InputChangeoverTime changeover(std::string const& a_hardware, std::string const& a_from,
                                                 std::string const& a_to, std::string const& a_time) {
    return zqAdapter::InputChangeoverTime(element(makeElement("XmlInputChangeoverTime",
                                                              {{"ChangeoverTimeHardwareTypeID", a_hardware},
                                                               {"FromChangeoverTimeRecipeGroupID", a_from},
                                                               {"ToChangeoverTimeRecipeGroupID", a_to},
                                                               {"ChangeoverTime", a_time}},
                                                              {})));
}

// Unlike in the other builders a_more has no default, because the fixed attributes hold neither a
// minimum nor a maximum, and the preprocessor skips a constraint that isn't one of the two. The
// caller has to supply it.
inline zqAdapter::InputTimeConstraint constraint(std::string const& a_id, std::string const& a_start,
                                                 std::string const& a_end, Attributes const& a_more) {
    return zqAdapter::InputTimeConstraint(element(makeElement("XmlInputTimeConstraint",
                                                              {{"GenericTimeConstraintID", a_id},
                                                               {"StartRouteStepID", a_start},
                                                               {"EndRouteStepID", a_end},
                                                               {"StartBeforeProcessing", "true"},
                                                               {"EndAfterProcessing", "true"}},
                                                              a_more)));
}

// Says that the lot is already under the constraint since the given date, for which the function
// at gives a suitable text. The ID has to be that of a constraint in the same request, otherwise
// the preprocessor warns that it was not found.
inline zqAdapter::InputLotUnderTimeConstraint lotUnder(std::string const& a_lot, std::string const& a_id,
                                                       std::string const& a_start, std::string const& a_end,
                                                       std::string const& a_since) {
    return zqAdapter::InputLotUnderTimeConstraint(element(makeElement("XmlInputLotUnderTimeConstraint",
                                                                      {{"LotID", a_lot},
                                                                       {"GenericTimeConstraintID", a_id},
                                                                       {"StartRouteStepID", a_start},
                                                                       {"EndRouteStepID", a_end},
                                                                       {"ConstraintStartDateTime", a_since}},
                                                                      {})));
}

// The time is fixed to one minute. Both IDs should name tools of the same request, since the
// translation warns about a tool ID it doesn't know.
inline zqAdapter::InputTransportTime transport(std::string const& a_from, std::string const& a_to) {
    return zqAdapter::InputTransportTime(element(makeElement(
        "XmlInputTransportTime", {{"FromToolID", a_from}, {"ToToolID", a_to}, {"TransportTime", "PT1M"}}, {})));
}

// "1970-01-01T..." for a count of seconds below one day.
inline std::string at(unsigned a_seconds) {
    // The text takes 19 characters and the terminating zero, so 32 are ample.
    char text[32];
    std::snprintf(text, sizeof text, "1970-01-01T%02u:%02u:%02u", a_seconds / 3600, a_seconds % 3600 / 60,
                  a_seconds % 60);
    return text;
}

}  // namespace zqTest
