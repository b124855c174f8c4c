/*
 * Checks indices held by a scenario and its response against the lists they point into and raises
 * drawer::Exception for one past the end. The two getters return the element once the check has
 * passed; the two check functions return nothing and just raise or not. Three of the four share
 * one message builder that names the job.
 */
#include "drawer/indexChecks.h"

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "drawer/Exception.h"
#include "scheduler/model/Scenario.h"

namespace drawer {

namespace {

// a_jobIndex has to be valid already, as it is used here unchecked to read the identifier. A bad
// demand in job 1 reads: Job 'Lot7' (index 1): a demand names resource 2, which does not exist.
[[noreturn]] void raiseForJob(scheduler::Scenario const& a_scenario, unsigned a_jobIndex, std::string const& a_what,
                              unsigned a_index) {
    base::raise<Exception>(base::stringtools::concat("ScheduleDrawer: Job '", a_scenario.m_jobs[a_jobIndex].m_identifier,
                                                     "' (index ", a_jobIndex, "): ", a_what, " ", a_index,
                                                     ", which does not exist."));
}

}  // namespace

scheduler::Resource const& getDemandedResource(scheduler::Scenario const& a_scenario, unsigned a_jobIndex,
                                               scheduler::ResourceDemand const& a_demand) {
    if (a_demand.m_resourceIndex >= a_scenario.m_resources.size()) {
        raiseForJob(a_scenario, a_jobIndex, "a demand names resource", a_demand.m_resourceIndex);
    }
    // The reference points into the scenario, so it must not outlive it.
    return a_scenario.m_resources[a_demand.m_resourceIndex];
}

scheduler::Target const& getContributedTarget(scheduler::Scenario const& a_scenario, unsigned a_jobIndex,
                                              scheduler::TargetContribution const& a_contribution) {
    auto const& targets = a_scenario.m_targetDemand.m_targets;
    if (a_contribution.m_targetIndex >= targets.size()) {
        raiseForJob(a_scenario, a_jobIndex, "a contribution names target", a_contribution.m_targetIndex);
    }
    return targets[a_contribution.m_targetIndex];
}

void checkSetupIntervalResource(scheduler::Scenario const& a_scenario, unsigned a_position, unsigned a_resourceIndex) {
    if (a_resourceIndex >= a_scenario.m_resources.size()) {
        // No job index is at hand for a setup interval, so the message gives its zero-based
        // position instead.
        base::raise<Exception>(base::stringtools::concat("ScheduleDrawer: Setup interval ", a_position,
                                                         " names resource ", a_resourceIndex,
                                                         ", which does not exist."));
    }
}

void checkOriginalIndex(scheduler::Scenario const& a_scenario, unsigned a_jobIndex, unsigned a_scheduledIndex,
                        unsigned a_originalIndex) {
    // With two operations 0 and 1 pass, and 2 is the first value to raise.
    if (a_originalIndex >= a_scenario.m_jobs[a_jobIndex].m_operations.size()) {
        raiseForJob(a_scenario, a_jobIndex,
                    base::stringtools::concat("scheduled operation ", a_scheduledIndex, " names operation"),
                    a_originalIndex);
    }
}

}  // namespace drawer
