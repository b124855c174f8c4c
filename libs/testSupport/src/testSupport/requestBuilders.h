#pragma once
// Builders of the parts of engine requests, so that a test writes a request
// in a few lines.

#include <vector>

#include <boost/optional/optional.hpp>

#include "scheduler/model/Operation.h"
#include "scheduler/model/ResourceDemand.h"

namespace testSupport {

scheduler::ResourceDemand demand(unsigned a_resource, bool a_acquire = false,
                                 boost::optional<unsigned> a_setupFamily = boost::none);

scheduler::Operation operation(int a_duration, std::vector<scheduler::ResourceDemand> a_demands = {},
                               std::vector<unsigned> a_successors = {});

}  // namespace testSupport
