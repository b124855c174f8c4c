#pragma once

#include <cstdint>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "scheduler/model/Parameters.h"
#include "zqVeltrinAdapter/InputChangeoverTime.h"
#include "zqVeltrinAdapter/InputConfiguration.h"
#include "zqVeltrinAdapter/InputFrozenLot.h"
#include "zqVeltrinAdapter/InputLot.h"
#include "zqVeltrinAdapter/InputMask.h"
#include "zqVeltrinAdapter/InputProcessability.h"
#include "zqVeltrinAdapter/InputProductionTarget.h"
#include "zqVeltrinAdapter/InputTool.h"
#include "zqVeltrinAdapter/InputToolStatus.h"
#include "zqVeltrinAdapter/InputTransportTime.h"

namespace zqVeltrinAdapter {

// Where the rows of one list were read: the file and the line of each row.
struct RowOrigins {
    boost::filesystem::path m_file;
    std::vector<std::uint32_t> m_lines;
};

// All input of one site run: the configuration, the rows of the nine exports in
// file order, and the scheduler parameters when a parameter file was loaded.
// The origins of the settings and rows serve messages about them.
struct Request {
    InputConfiguration m_configuration;
    std::vector<InputTool> m_tools;
    std::vector<InputChangeoverTime> m_changeoverTimes;
    std::vector<InputTransportTime> m_transportTimes;
    std::vector<InputToolStatus> m_toolStatuses;
    std::vector<InputMask> m_masks;
    std::vector<InputLot> m_lots;
    std::vector<InputFrozenLot> m_frozenLots;
    std::vector<InputProcessability> m_processabilities;
    std::vector<InputProductionTarget> m_productionTargets;
    scheduler::Parameters m_schedulerParameters;
    bool m_schedulerParametersLoaded = false;
    struct Origins {
        boost::filesystem::path m_configurationFile;
        RowOrigins m_tools, m_changeoverTimes, m_transportTimes, m_toolStatuses, m_masks, m_lots, m_frozenLots,
            m_processabilities, m_productionTargets;
    } m_origins;
};

}  // namespace zqVeltrinAdapter
