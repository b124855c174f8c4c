/*
 * Builds a tool record from the attributes of one element. The two text tables feed the
 * translators, which the constructor passes along when it reads the enumerated attributes. The
 * attributes are read one after the other straight into the members, so an error ends construction
 * at the first attribute that raises one.
 */
#include "zqAdapter/InputTool.h"

namespace zqAdapter {

namespace {
// The translator gets no enumerators, just these texts, so their position is the link to Type:
// "boat" stands at index 2 and Type::boat is 2. Keep both orders equal.
char const* const typeTexts[] = {"parent", "tube", "boat", "loadport", "robot"};
// Same order as ProcessTimeModel, from singlewaferserial at 0 to wetbench at 5.
char const* const processTimeModelTexts[] = {"singlewaferserial", "singlewaferparalleldisjoint",
                                             "batchsinglechamber", "batchonetube",
                                             "batchtwotubes",     "wetbench"};
}  // namespace

InputTool::TypeTranslator::TypeTranslator() : EnumerationTranslator(typeTexts) {}

InputTool::ProcessTimeModelTranslator::ProcessTimeModelTranslator() : EnumerationTranslator(processTimeModelTexts) {}

InputTool::InputTool(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_toolID = attributes::text(a, "ToolID", attributes::Empty::warned, "no processability can name the tool");
    m_parentToolID = attributes::optionalText(a, "ParentToolID", "taken as the name of a parent tool");
    m_type = attributes::required<Type>(a, "Type", TypeTranslator());
    m_eqptProcessTimeModel =
        attributes::required<ProcessTimeModel>(a, "EqptProcessTimeModel", ProcessTimeModelTranslator());
    m_changeoverTimeHardwareTypeID =
        attributes::text(a, "ChangeoverTimeHardwareTypeID", attributes::Empty::warned, attributes::AS_NAMED);
    // -1 marks a count as not given, which keeps it apart from a given 0.
    m_internalBufferCapacity = attributes::withDefault<std::int32_t>(a, "InternalBufferCapacity", -1);
    m_batchCarriersMax = attributes::withDefault<std::int32_t>(a, "BatchCarriersMax", -1);
    m_maxParallelProcessingJobsCount = attributes::withDefault<std::int32_t>(a, "MaxParallelProcessingJobsCount", -1);
    // Unlike the counts, a duration not given becomes Duration() and can't be told from a given
    // value equal to it.
    m_batchLoadingTime = attributes::withDefault<Duration>(a, "BatchLoadingTime", Duration());
    m_batchUnloadingTime = attributes::withDefault<Duration>(a, "BatchUnloadingTime", Duration());
    m_minStandbyDuration = attributes::withDefault<Duration>(a, "MinStandbyDuration", Duration());
    m_boatCoolingTime = attributes::withDefault<Duration>(a, "BoatCoolingTime", Duration());
    m_boatSwapDuration = attributes::withDefault<Duration>(a, "BoatSwapDuration", Duration());
    m_masksLoadPortsCount = attributes::withDefault<std::int32_t>(a, "MasksLoadPortsCount", -1);
    m_masksLibrarySize = attributes::withDefault<std::int32_t>(a, "MasksLibrarySize", -1);
}

}  // namespace zqAdapter
