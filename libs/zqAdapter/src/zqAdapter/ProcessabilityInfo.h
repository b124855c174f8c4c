#pragma once

#include "zqAdapter/InputLot.h"
#include "zqAdapter/InputProcessability.h"
#include "zqAdapter/InputTool.h"

namespace zqAdapter {

// What a machine kind is given about one processability; refers to records of
// the adapter request and lives only while one step is built.
struct ProcessabilityInfo {
    InputProcessability const& processability;
    InputLot const& lot;
    InputTool const& tool;
    unsigned toolIndex;
};

}  // namespace zqAdapter
