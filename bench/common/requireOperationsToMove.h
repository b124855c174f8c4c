#pragma once

#include <stdexcept>
#include <string>

#include "scheduler/model/Request.h"

namespace bench {

// Refuses a request in which no operation demands a resource, before any
// scheduling: a local search has nothing to move in it, so every run ends at
// once without a move and a budget of runs (or of time) is spent on nothing
// but the runs' set-up, for hours at the programs' default budgets.
inline void requireOperationsToMove(scheduler::Request const& a_request, std::string const& a_name) {
    for (scheduler::Job const& job : a_request.m_scenario.m_jobs) {
        for (scheduler::Operation const& operation : job.m_operations) {
            if (!operation.m_resources.empty()) {
                return;
            }
        }
    }
    throw std::runtime_error(a_name + ": no operation to move, as " +
                             (a_request.m_scenario.m_jobs.empty()
                                  ? std::string("the request has no job")
                                  : "no operation of its " + std::to_string(a_request.m_scenario.m_jobs.size()) +
                                        " job(s) demands a resource"));
}

}  // namespace bench
