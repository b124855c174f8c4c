#pragma once

#include <vector>

#include "zqAdapter/InputChangeoverTime.h"
#include "zqAdapter/InputControlRun.h"
#include "zqAdapter/InputLot.h"
#include "zqAdapter/InputLotUnderTimeConstraint.h"
#include "zqAdapter/InputProcessability.h"
#include "zqAdapter/InputProductionTarget.h"
#include "zqAdapter/InputRoute.h"
#include "zqAdapter/InputTimeConstraint.h"
#include "zqAdapter/InputTool.h"
#include "zqAdapter/InputToolState.h"
#include "zqAdapter/InputTransportTime.h"
#include "zqAdapter/RecordOrigins.h"

namespace zqAdapter {

// The fab data of one ZQ XML directory, each list in file order, with the
// file and line of each record.
struct Request {
    std::vector<InputChangeoverTime> changeoverTimes;
    std::vector<InputControlRun> controlRuns;
    std::vector<InputLot> lots;
    std::vector<InputLotUnderTimeConstraint> lotsUnderTimeConstraint;
    std::vector<InputProcessability> processabilities;
    std::vector<InputTimeConstraint> timeConstraints;
    std::vector<InputProductionTarget> productionTargets;
    std::vector<InputRoute> routes;
    std::vector<InputTool> tools;
    std::vector<InputToolState> toolStates;
    std::vector<InputTransportTime> transportTimes;
    RecordOrigins origins;
};

}  // namespace zqAdapter
