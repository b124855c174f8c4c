#pragma once

#include <string>

#include "scheduler/model/ObjectiveFunction.h"
#include "scheduler/model/Scenario.h"

namespace importer {

// Names every resource "<resource prefix> <number>" and every job
// "<job prefix> <number>", each counting from the first number.
void setDefaultIdentifiers(scheduler::Scenario& a_scenario, std::string const& a_jobPrefix,
                           std::string const& a_resourcePrefix, unsigned a_firstNumber);

// Criteria separated by '-' (m or makespan, twt, twc, tvs, tve; any case), each
// with weight 1 at the next rank. An unknown token raises base::Exception
// "Parse error in getObjectiveFunctionFromString"; ranks that end up with a gap
// raise scheduler::InvalidRequestException.
scheduler::ObjectiveFunction getObjectiveFunctionFromString(std::string a_text);

// Drops the resources that no operation demands and renumbers the demands; the
// kept resources keep their order.
void removeUnreferencedResources(scheduler::Scenario& a_scenario);

}  // namespace importer
