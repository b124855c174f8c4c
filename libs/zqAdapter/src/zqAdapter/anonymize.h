#pragma once

#include <functional>
#include <string>

#include "scheduler/model/Scenario.h"

namespace zqAdapter {

// Turns the scenario into the academic model's: unreferenced resources
// removed, jobs and machines renamed by number, families without names, times
// in units of 200 s after the reference date (the initiation date a third into
// the sorted jobs). A duration or date that overflows raises naming where the
// job's lot was read (a_whereOfLot of its identifier).
void anonymize(scheduler::Scenario& a_scenario, std::function<std::string(std::string const&)> const& a_whereOfLot);

}  // namespace zqAdapter
