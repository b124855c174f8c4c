#pragma once

#include <functional>
#include <string>

#include "scheduler/model/Job.h"
#include "zqAdapter/InputLot.h"

namespace zqAdapter {

// The scheduler dates a job from its release date on, and refuses one released
// at the infinitely late point in time or whose shortest route does not end
// before it. Refuses such a job of the lot first, with the place of the lot's
// record that a_where gives and the attribute that gives the release date.
void checkReleaseDate(scheduler::Job const& a_job, InputLot const& a_lot, std::function<std::string()> const& a_where);

}  // namespace zqAdapter
