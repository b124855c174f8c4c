#pragma once

// Look-ups of the indices that a scenario and its response hold, which the
// user may have edited into names of nothing: a bad index raises
// drawer::Exception naming it instead of reading outside a list.

namespace scheduler {
class Resource;
class ResourceDemand;
class Scenario;
class Target;
class TargetContribution;
}  // namespace scheduler

namespace drawer {

// The resource of a demand of an operation of job a_jobIndex.
scheduler::Resource const& getDemandedResource(scheduler::Scenario const& a_scenario, unsigned a_jobIndex,
                                               scheduler::ResourceDemand const& a_demand);
// The target of a contribution of an operation of job a_jobIndex.
scheduler::Target const& getContributedTarget(scheduler::Scenario const& a_scenario, unsigned a_jobIndex,
                                              scheduler::TargetContribution const& a_contribution);
// Raises unless the setup interval at a_position names a resource.
void checkSetupIntervalResource(scheduler::Scenario const& a_scenario, unsigned a_position, unsigned a_resourceIndex);
// Raises unless scheduled operation a_scheduledIndex of job a_jobIndex names an operation of the job.
void checkOriginalIndex(scheduler::Scenario const& a_scenario, unsigned a_jobIndex, unsigned a_scheduledIndex,
                        unsigned a_originalIndex);

}  // namespace drawer
