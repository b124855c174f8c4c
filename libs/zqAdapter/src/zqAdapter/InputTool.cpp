#include "zqAdapter/InputTool.h"

namespace zqAdapter {

namespace {
char const* const typeTexts[] = {"parent", "tube", "boat", "loadport", "robot"};
char const* const processTimeModelTexts[] = {"singlewaferserial", "singlewaferparalleldisjoint",
                                             "batchsinglechamber", "batchonetube",
                                             "batchtwotubes",     "wetbench"};
}  // namespace

InputTool::TypeTranslator::TypeTranslator() : EnumerationTranslator(typeTexts) {}

InputTool::ProcessTimeModelTranslator::ProcessTimeModelTranslator() : EnumerationTranslator(processTimeModelTexts) {}

InputTool::InputTool(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    ToolID = attributes::required<std::string>(a, "ToolID");
    ParentToolID = attributes::withDefault<std::string>(a, "ParentToolID", std::string());
    Type = attributes::required<enum Type>(a, "Type", TypeTranslator());
    EqptProcessTimeModel = attributes::required<ProcessTimeModel>(a, "EqptProcessTimeModel", ProcessTimeModelTranslator());
    ChangeoverTimeHardwareTypeID = attributes::required<std::string>(a, "ChangeoverTimeHardwareTypeID");
    InternalBufferCapacity = attributes::withDefault<std::int32_t>(a, "InternalBufferCapacity", -1);
    BatchCarriersMax = attributes::withDefault<std::int32_t>(a, "BatchCarriersMax", -1);
    MaxParallelProcessingJobsCount = attributes::withDefault<std::int32_t>(a, "MaxParallelProcessingJobsCount", -1);
    BatchLoadingTime = attributes::withDefault<Duration>(a, "BatchLoadingTime", Duration());
    BatchUnloadingTime = attributes::withDefault<Duration>(a, "BatchUnloadingTime", Duration());
    MinStandbyDuration = attributes::withDefault<Duration>(a, "MinStandbyDuration", Duration());
    BoatCoolingTime = attributes::withDefault<Duration>(a, "BoatCoolingTime", Duration());
    BoatSwapDuration = attributes::withDefault<Duration>(a, "BoatSwapDuration", Duration());
    MasksLoadPortsCount = attributes::withDefault<std::int32_t>(a, "MasksLoadPortsCount", -1);
    MasksLibrarySize = attributes::withDefault<std::int32_t>(a, "MasksLibrarySize", -1);
}

}  // namespace zqAdapter
