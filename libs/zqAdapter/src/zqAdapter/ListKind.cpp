/*
 * Holds the table of the XML lists the adapter knows and finds an entry by the name of a root
 * element. Each entry ties a list to its record element, the request member it fills and the
 * attributes its record reads. On construction an entry also builds a small hash index over its
 * attribute names, which reads() walks for its lookups. The table is built once and then shared by
 * all callers.
 */
#include "zqAdapter/ListKind.h"

namespace zqAdapter {

namespace {

// Shared by the QTimes and TimeConstraints lists, so that both spellings of the list read the same
// attributes.
std::vector<std::string_view> timeConstraintAttributes() {
    return {"QTimeID",
            "GenericTimeConstraintID",
            "StartRouteStepID",
            "EndRouteStepID",
            "StartBeforeProcessing",
            "EndAfterProcessing",
            "ConstraintMinDuration",
            "ConstraintMaxDuration",
            "ReworkPossible",
            "ConstraintViolationCost",
            "DeadlineDuration"};
}

std::vector<std::string_view> lotUnderTimeConstraintAttributes() {
    return {"LotID", "QTimeID", "GenericTimeConstraintID", "StartRouteStepID", "EndRouteStepID",
            "ConstraintStartDateTime"};
}

}  // namespace

// Keeps the pointers and views without copying the characters, so the names must outlive the
// entry, as string literals do.
ListKind::ListKind(char const* a_list, char const* a_record, RecordList a_member,
                   std::vector<std::string_view> a_attributes)
    : list(a_list), record(a_record), recordName(a_record), member(a_member), attributes(std::move(a_attributes)) {
    // Sized from the member, because the parameter was moved from in the initializer list.
    m_next.assign(attributes.size(), 0);
    // Going backwards and putting each index in front leaves every chain in list order. For
    // processabilities, FamilyKey (index 4) and the two spellings of ChangeoverTimeRecipeGroupID
    // (5 and 6) share key 10: for FamilyKey 9 * 7 + 70 * 3 + 121 = 394, and 394 & 63 = 10. The
    // result is m_first[10] = 5, m_next[4] = 6, m_next[5] = 7 and m_next[6] = 0.
    for (std::size_t i = attributes.size(); i-- > 0;) {
        std::uint8_t& first = m_first[key(attributes[i])];
        m_next[i] = first;
        // Index plus one has to fit into eight bits, which limits a list to 255 attributes.
        first = static_cast<std::uint8_t>(i + 1);
    }
}

std::vector<ListKind> const& listKinds() {
    // Initialized on the first call and const from then on, so references and pointers to its
    // entries stay valid until the program's static objects are destroyed.
    static std::vector<ListKind> const kinds = {
        {"XmlInputChangeoverTimesList", "XmlInputChangeoverTime", RecordList::changeoverTimes,
         {"ChangeoverTimeHardwareTypeID", "FromChangeoverTimeRecipeGroupID", "ToChangeoverTimeRecipeGroupID",
          "ChangeoverTime"}},
        {"XmlInputControlRunsList", "XmlInputControlRun", RecordList::controlRuns,
         {"ToolID", "RecipeID", "RunCountBeforeControlRun", "DefaultCounterValue", "ReportRunDateTime"}},
        {"XmlInputLotsList", "XmlInputLot", RecordList::lots,
         {"LotID", "RouteStepID", "ContainerID", "WafersCount", "Priority", "Status", "StepStartDateTime",
          "ProcessStartDateTime", "ToolID", "LoadPortID", "Rank", "ReportRunDateTime"}},
        {"XmlInputProductionTargetsList", "XmlInputProductionTarget", RecordList::productionTargets,
         {"ProductionTargetID", "MovesTargetMaximum", "MovesTargetMinimum", "EndDateTime", "Behavior",
          "SampleNumber", "ReportRunDateTime"}},
        {"XmlInputProcessabilitiesList", "XmlInputProcessability", RecordList::processabilities,
         {"LotID", "RouteStepID", "ToolID", "ComponentsSet", "FamilyKey", "ChangeoverTimeRecipeGroupID",
          "ChangeOverTimeRecipeGroupID", "PTime", "CTime", "BatchProcessingTime", "BatchWafersMin",
          "BatchWafersMax", "InitialBathTime", "ReportRunDateTime"}},
        {"XmlInputQTimesList", "XmlInputQTime", RecordList::timeConstraints, timeConstraintAttributes()},
        {"XmlInputTimeConstraintsList", "XmlInputTimeConstraint", RecordList::timeConstraints,
         timeConstraintAttributes()},
        {"XmlInputLotsInQTimeList", "XmlInputLotInQTime", RecordList::lotsUnderTimeConstraint,
         lotUnderTimeConstraintAttributes()},
        {"XmlInputLotsUnderTimeConstraintList", "XmlInputLotUnderTimeConstraint",
         RecordList::lotsUnderTimeConstraint, lotUnderTimeConstraintAttributes()},
        {"XmlInputRoutesList", "XmlInputRoute", RecordList::routes, {"RouteStepID", "NextRouteStepID"}},
        {"XmlInputToolsList", "XmlInputTool", RecordList::tools,
         {"ToolID", "ParentToolID", "Type", "EqptProcessTimeModel", "ChangeoverTimeHardwareTypeID",
          "InternalBufferCapacity", "BatchCarriersMax", "MaxParallelProcessingJobsCount", "BatchLoadingTime",
          "BatchUnloadingTime", "MinStandbyDuration", "BoatCoolingTime", "BoatSwapDuration", "MasksLoadPortsCount",
          "MasksLibrarySize"}},
        {"XmlInputToolStatusesList", "XmlInputToolStatus", RecordList::toolStates,
         {"ToolID", "UnavailabilityType", "UnavailabilityDateTime", "CurrentBoatState", "InitialBoatStateEndDateTime",
          "InternalBufferCount", "ReportRunDateTime"}},
        {"XmlInputTransportTimesList", "XmlInputTransportTime", RecordList::transportTimes,
         {"FromToolID", "ToToolID", "TransportTime"}},
    };
    return kinds;
}

ListKind const* listKindOf(std::string_view a_root) {
    // An exact, case-sensitive comparison with the list's name; a record's name finds nothing.
    for (ListKind const& kind : listKinds()) {
        if (a_root == kind.list) {
            return &kind;
        }
    }
    return nullptr;
}

}  // namespace zqAdapter
