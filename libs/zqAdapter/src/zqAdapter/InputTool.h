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

    std::string m_toolID;
    std::string m_parentToolID;
    Type m_type = Type::parent;
    ProcessTimeModel m_eqptProcessTimeModel = ProcessTimeModel::singlewaferserial;
    std::string m_changeoverTimeHardwareTypeID;
    std::int32_t m_internalBufferCapacity = -1;
    std::int32_t m_batchCarriersMax = -1;
    std::int32_t m_maxParallelProcessingJobsCount = -1;
    Duration m_batchLoadingTime;
    Duration m_batchUnloadingTime;
    Duration m_minStandbyDuration;
    Duration m_boatCoolingTime;
    Duration m_boatSwapDuration;
    std::int32_t m_masksLoadPortsCount = -1;
    std::int32_t m_masksLibrarySize = -1;

    // Reads an "XmlInputTool" element; raises the property-tree library's errors.
    explicit InputTool(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
