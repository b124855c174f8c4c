#pragma once

#include <cstdint>
#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/Duration.h"
#include "zqAdapter/attributes.h"

namespace zqAdapter {

// One tool with its place in the tool tree, its process-time model and its
// batch, standby and boat times. Counts not given are -1.
class InputTool {
public:
    enum class Type { parent = 0, tube = 1, boat = 2, loadport = 3, robot = 4 };
    enum class ProcessTimeModel {
        singlewaferserial = 0,
        singlewaferparalleldisjoint = 1,
        batchsinglechamber = 2,
        batchonetube = 3,
        batchtwotubes = 4,
        wetbench = 5
    };

    struct TypeTranslator : attributes::EnumerationTranslator<Type> {
        TypeTranslator();
    };
    struct ProcessTimeModelTranslator : attributes::EnumerationTranslator<ProcessTimeModel> {
        ProcessTimeModelTranslator();
    };

    std::string ToolID;
    std::string ParentToolID;
    enum Type Type = Type::parent;
    ProcessTimeModel EqptProcessTimeModel = ProcessTimeModel::singlewaferserial;
    std::string ChangeoverTimeHardwareTypeID;
    std::int32_t InternalBufferCapacity = -1;
    std::int32_t BatchCarriersMax = -1;
    std::int32_t MaxParallelProcessingJobsCount = -1;
    Duration BatchLoadingTime;
    Duration BatchUnloadingTime;
    Duration MinStandbyDuration;
    Duration BoatCoolingTime;
    Duration BoatSwapDuration;
    std::int32_t MasksLoadPortsCount = -1;
    std::int32_t MasksLibrarySize = -1;

    // Reads an "XmlInputTool" element; raises the property-tree library's errors.
    explicit InputTool(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
