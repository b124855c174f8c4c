/*
 * Compares a response with a request by counts and indexes alone and words the first disagreement
 * it meets. The check goes from the number of jobs to the operations of each job and then to the
 * setups.
 */
#include "calvora/shell/responseFit.h"

#include <vector>

#include "base/core/stringtools.h"

namespace calvora {

// An index past the last job still gives a name, just without an identifier; index 0 gives "job
// 1".
std::string nameJob(scheduler::Scenario const& a_scenario, std::size_t a_jobIndex) {
    std::string name = base::stringtools::concat("job ", a_jobIndex + 1);
    if (a_jobIndex < a_scenario.m_jobs.size() && !a_scenario.m_jobs[a_jobIndex].m_identifier.empty()) {
        name += " ('" + a_scenario.m_jobs[a_jobIndex].m_identifier + "')";
    }
    return name;
}

std::optional<std::string> describeResponseMismatch(scheduler::Request const& a_request,
                                                    scheduler::Response const& a_response) {
    using base::stringtools::concat;
    scheduler::Scenario const& scenario = a_request.m_scenario;
    // Returns before the setups are looked at, so they are not compared when no job is scheduled.
    if (a_response.m_jobs.empty()) {
        return std::nullopt;
    }
    // Equal sizes are what makes j a valid index into both job lists in the loop below.
    if (a_response.m_jobs.size() != scenario.m_jobs.size()) {
        auto const jobs = [](std::size_t a_count) { return concat(a_count, a_count == 1 ? " job" : " jobs"); };
        return concat("the response schedules ", jobs(a_response.m_jobs.size()), ", the request has ",
                      jobs(scenario.m_jobs.size()));
    }
    for (std::size_t j = 0; j < scenario.m_jobs.size(); ++j) {
        // One flag per operation of the request's job; its size is also the bound for the indexes.
        std::vector<bool> scheduled(scenario.m_jobs[j].m_operations.size(), false);
        for (scheduler::ScheduledOperation const& operation : a_response.m_jobs[j].m_operations) {
            // Must come before the flag is read, as operator[] checks no bounds. With 3
            // operations, index 2 passes and 3 is reported; the text counts operations from 0 but
            // jobs from 1.
            if (operation.m_originalIndex >= scheduled.size()) {
                return concat("the response schedules operation ", operation.m_originalIndex, " of ",
                              nameJob(scenario, j), ", which has ", scheduled.size(), " operations");
            }
            if (scheduled[operation.m_originalIndex]) {
                return concat("the response schedules operation ", operation.m_originalIndex, " of ",
                              nameJob(scenario, j), " twice");
            }
            scheduled[operation.m_originalIndex] = true;
        }
    }
    for (scheduler::ScheduledSetupInterval const& setup : a_response.m_setupIntervals) {
        if (setup.m_resourceIndex >= scenario.m_resources.size()) {
            return concat("the response has a setup on resource ", setup.m_resourceIndex, ", the request has ",
                          scenario.m_resources.size(), " resources");
        }
    }
    return std::nullopt;
}

}  // namespace calvora
