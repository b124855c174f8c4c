/*
 * Checks a reported schedule by rebuilding from it what happens on each resource. A first pass
 * follows the operations of each job, tests them against the route and files their occupations
 * under the resources they demand, including the time a resource is held after an acquire. A
 * second pass sorts the occupations of each resource by begin, derives the setups between
 * neighbours and tests overlapping neighbours as batches. The derived setups must equal the
 * reported ones in the end.
 */
#include "scheduler/model/Response.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include <boost/optional/optional.hpp>

#include "base/archive/persistence.h"
#include "base/core/AssertionChecker.h"
#include "base/time/Duration.h"
#include "base/time/Interval.h"
#include "base/time/PointInTime.h"
#include "scheduler/model/Capacity.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/indices.h"

namespace scheduler {

namespace {

// One occupation of a resource, as the validation collects them.
struct ResourceUsageInterval {
    // Empty for the availability entry and for operations without a batch family.
    boost::optional<unsigned> m_batchFamilyIndex;
    // Comes from the demand rather than the operation, so one operation can need different
    // families on different resources.
    boost::optional<unsigned> m_setupFamilyIndex;
    // What the job adds to a batch; the availability entry adds nothing.
    Capacity m_capacity;
    // The time before availability, a processing time, or the time a resource is held between an
    // acquire and its release.
    base::Interval m_interval;
};

template <typename Value>
bool contains(std::vector<Value> const& a_values, Value const& a_value) {
    return std::find(a_values.begin(), a_values.end(), a_value) != a_values.end();
}

}  // namespace

bool Response::operator==(Response const& a_other) const {
    return m_type == a_other.m_type && m_jobs == a_other.m_jobs && m_indicators == a_other.m_indicators &&
           m_statistics == a_other.m_statistics && m_setupIntervals == a_other.m_setupIntervals &&
           m_targetSatisfactions == a_other.m_targetSatisfactions;
}

bool Response::holdsSchedule() const {
    return m_type != ResponseType::Invalid && m_type != ResponseType::Incomplete &&
           m_statistics.completedConstruction();
}

// Tests the rules that need the parameters or the objective function, then leaves the schedule
// itself to the scenario overload.
void Response::assertValid(Request const& a_request) const {
    if (!base::AssertionChecker::isEnabled()) {
        return;
    }
    BASE_ASSERT(m_type != ResponseType::Invalid);
    // The number of constructed solutions is compared only for a completed computation; one that
    // ended early may have made fewer.
    BASE_ASSERT(!m_statistics.m_completedComputation ||
                m_statistics.m_nmbConstructedSolutions == a_request.m_parameters.m_nmbInitialSolutions);
    // The utopia indicators are a lower bound, so a rating better than them contradicts one of the
    // two. An Incomplete response is exempt because it has no complete schedule to rate.
    BASE_ASSERT(m_type == ResponseType::Incomplete ||
                !a_request.m_objectiveFunction.isBetter(m_indicators, m_utopiaIndicators));
    assertValid(a_request.m_scenario);
}

void Response::assertValid(Scenario const& a_scenario) const {
    // Everything collected below serves the assertions alone, so the whole effort is saved when
    // they are off.
    if (!base::AssertionChecker::isEnabled()) {
        return;
    }

    BASE_ASSERT(a_scenario.m_jobs.size() == m_jobs.size());

    // Every resource starts with its availability as an occupation without
    // batch family, so that work before the availability date fails the batch
    // checks, and with its initial setup state as the family before its first
    // operation.
    std::map<unsigned, std::vector<ResourceUsageInterval>> resourceUsages;
    for (unsigned resourceIndex = 0; resourceIndex < a_scenario.m_resources.size(); ++resourceIndex) {
        Resource const& resource = a_scenario.m_resources[resourceIndex];
        // The very early begin makes the sort put this entry ahead of the operations that start
        // later. Work from 50 to 80 on a resource available from 100 overlaps it and fails the
        // batch checks.
        resourceUsages[resourceIndex].push_back(
            ResourceUsageInterval{boost::none, resource.m_initialSetupFamilyIndex, Capacity(0, 0),
                                  base::Interval(base::PointInTime(std::numeric_limits<std::int32_t>::min()),
                                                 resource.m_availabilityDate)});
    }

    base::PointInTime const horizonStartDate = a_scenario.m_schedulingHorizon.getBegin();
    // The minimum keeps both job lists in range when the size assertion above has failed but was
    // only logged.
    std::size_t const nmbJobs = std::min(a_scenario.m_jobs.size(), m_jobs.size());
    for (std::size_t jobIndex = 0; jobIndex < nmbJobs; ++jobIndex) {
        Job const& job = a_scenario.m_jobs[jobIndex];
        std::vector<ScheduledOperation> const& scheduledOps = m_jobs[jobIndex].m_operations;
        Capacity const jobCapacity = Capacity::createJobCapacity(job);
        // Earliest begin allowed for the next operation: the release date at first, then the end
        // of the operation before it. After one that ends at 30, the next may begin at 30 but not
        // at 29.
        base::PointInTime currentStartDate = job.m_releaseDate;
        Operation const* previousOp = nullptr;

        for (auto scheduledIt = scheduledOps.begin(); scheduledIt != scheduledOps.end(); ++scheduledIt) {
            ScheduledOperation const& scheduledOp = *scheduledIt;
            BASE_ASSERT(scheduledOp.m_originalIndex < job.m_operations.size());
            if (scheduledOp.m_originalIndex >= job.m_operations.size()) {
                break;  // the route of this job cannot be followed any further
            }
            Operation const& op = job.m_operations[scheduledOp.m_originalIndex];

            BASE_ASSERT(scheduledOp.m_processingInterval.getBegin() >= horizonStartDate);
            BASE_ASSERT(scheduledOp.m_processingInterval.getBegin() >= currentStartDate);
            currentStartDate = scheduledOp.m_processingInterval.getEnd();
            BASE_ASSERT(op.m_processingDuration == scheduledOp.m_processingInterval.getDuration());
            // The order of the route comes from the successor lists: an operation must be named as
            // a successor by the one scheduled just before it. The first has no predecessor to
            // ask.
            if (previousOp != nullptr) {
                std::vector<unsigned> const& so = previousOp->m_successorOperations;
                BASE_ASSERT(contains(so, scheduledOp.m_originalIndex));
            }

            for (ResourceDemand const& r : op.m_resources) {
                BASE_ASSERT(r.m_resourceIndex < a_scenario.m_resources.size());
                if (r.m_resourceIndex >= a_scenario.m_resources.size()) {
                    continue;
                }
                // Only processing is tested against these periods; the time a resource is merely
                // held may span one.
                for (UnavailabilityPeriod const& up : a_scenario.m_resources[r.m_resourceIndex].m_unavailabilityPeriods) {
                    BASE_ASSERT(!up.m_interval.overlapsProperly(scheduledOp.m_processingInterval));
                }
                std::vector<ResourceUsageInterval>& usages = resourceUsages[r.m_resourceIndex];
                usages.push_back(ResourceUsageInterval{op.m_batchFamilyIndex, r.m_setupFamilyIndex, jobCapacity,
                                                       scheduledOp.m_processingInterval});
                if (!r.m_acquire) {
                    continue;
                }
                // The resource stays occupied until the next scheduled operation
                // of the job that demands it starts.
                auto const releaseIt =
                    std::find_if(std::next(scheduledIt), scheduledOps.end(), [&](ScheduledOperation const& a_later) {
                        // The later operation's own acquire flag does not matter here. If it
                        // acquires the resource again, this hold ends at its begin and its own
                        // hold is added when the outer loop reaches it.
                        return a_later.m_originalIndex < job.m_operations.size() &&
                               scheduler::contains(job.m_operations[a_later.m_originalIndex].m_resources,
                                                   r.m_resourceIndex);
                    });
                // With processing that ends at 40 and the next demanding operation beginning at
                // 60, the resource is also occupied from 40 to 60, in the same families and with
                // the same capacity.
                if (releaseIt != scheduledOps.end()) {
                    usages.push_back(ResourceUsageInterval{
                        op.m_batchFamilyIndex, r.m_setupFamilyIndex, jobCapacity,
                        base::Interval(scheduledOp.m_processingInterval.getEnd(),
                                       releaseIt->m_processingInterval.getBegin())});
                } else if (std::next(scheduledIt) == scheduledOps.end()) {
                    // The job ends here: what follows would start only at
                    // infinity (behind a resource that is down for good) and
                    // is left out, so the resource stays acquired for good.
                    usages.push_back(ResourceUsageInterval{
                        op.m_batchFamilyIndex, r.m_setupFamilyIndex, jobCapacity,
                        base::Interval(scheduledOp.m_processingInterval.getEnd(), base::PointInTime::infinity())});
                } else {
                    // Later operations exist but none of them demands the resource. The checker is
                    // called directly so that the message can carry the indices, which an
                    // expression text would not show.
                    std::ostringstream text;
                    text << "No release operation found for resource " << r.m_resourceIndex
                         << " (aquired by operation " << scheduledOp.m_originalIndex << " of job " << jobIndex << ")";
                    std::string const message = text.str();
                    base::AssertionChecker::check(false, message.c_str(), __FILE__, static_cast<long>(__LINE__));
                }
            }
            // Points into the scenario's operations, which stay unchanged during the check, so it
            // remains valid in the next round.
            previousOp = &op;
        }
    }

    std::vector<ScheduledSetupInterval> setupIntervals;
    // The map yields resources by increasing index and the sort yields occupations by increasing
    // begin. The derived setups arise in that order, which matters because they are compared with
    // the reported list element by element.
    for (auto& [resourceIndex, usages] : resourceUsages) {
        // A single entry is just the availability, so there is no neighbour to check. Beyond this
        // point std::next(usages.begin()) is a real element.
        if (usages.size() < 2) {
            continue;
        }
        // Being stable, the sort leaves occupations with equal begin, such as the members of a
        // batch, in job order.
        std::stable_sort(usages.begin(), usages.end(),
                         [](ResourceUsageInterval const& a_lhs, ResourceUsageInterval const& a_rhs) {
                             return a_lhs.m_interval.getBegin() < a_rhs.m_interval.getBegin();
                         });

        // Sequence-dependent setups between neighbouring occupations.
        for (auto it = std::next(usages.begin()); it != usages.end(); ++it) {
            auto const trailingIt = std::prev(it);
            // Only direct neighbours count: an occupation without a setup family between two
            // others yields no setup on either side.
            if (!trailingIt->m_setupFamilyIndex || !it->m_setupFamilyIndex) {
                continue;
            }
            // The preceding family is merely compared with the constraints' entries, while this
            // one indexes a list and so needs the range check.
            BASE_ASSERT(it->m_setupFamilyIndex.get() < a_scenario.m_setupFamilies.size());
            if (it->m_setupFamilyIndex.get() >= a_scenario.m_setupFamilies.size()) {
                continue;
            }
            std::vector<SetupConstraint> const& constraints =
                a_scenario.m_setupFamilies[it->m_setupFamilyIndex.get()].m_setupConstraints;
            auto const foundIt =
                std::find_if(constraints.begin(), constraints.end(), [&](SetupConstraint const& a_constraint) {
                    return a_constraint.m_precedingFamilyIndex == trailingIt->m_setupFamilyIndex.get();
                });
            // No setup arises when the pair has no constraint, when both occupations share one
            // interval as batch members do, or when the duration is zero.
            if (foundIt == constraints.end() || trailingIt->m_interval == it->m_interval ||
                foundIt->m_setupDuration == base::Duration(0)) {
                continue;
            }
            // The setup is placed directly before the later occupation. If the earlier one ends at
            // 100 and the setup takes 20, the later may begin at 120 at the earliest; if it begins
            // at 150, the setup runs from 130 to 150.
            BASE_ASSERT(trailingIt->m_interval.getEnd() + foundIt->m_setupDuration <= it->m_interval.getBegin());
            ScheduledSetupInterval setup;
            setup.m_resourceIndex = resourceIndex;
            setup.m_interval =
                base::Interval(it->m_interval.getBegin() - foundIt->m_setupDuration, it->m_interval.getBegin());
            setup.m_precedingFamilyIndex = trailingIt->m_setupFamilyIndex.get();
            setup.m_succeedingFamilyIndex = it->m_setupFamilyIndex.get();
            setupIntervals.push_back(setup);
        }

        // Occupations that overlap form one batch: same family, same interval,
        // within the family's capacity.
        Capacity currentBatchCapacity(0, 0);
        // Right-hand member of the last overlapping pair. The end iterator matches no element, so
        // the first pair found starts a new batch.
        auto previousNext = usages.end();
        for (auto it = usages.begin(); std::next(it) != usages.end(); ++it) {
            auto const next = std::next(it);
            if (!it->m_interval.overlapsProperly(next->m_interval)) {
                continue;
            }
            // When the left member already closed the previous pair, the batch continues and its
            // capacity is in the sum. For three overlapping jobs of size 2, 3 and 4, the first
            // pair gives 2 + 3 = 5 and the second adds 4 to reach 9. After a gap the iterators
            // differ and the sum starts afresh.
            if (it != previousNext) {
                currentBatchCapacity = it->m_capacity;
            }
            currentBatchCapacity += next->m_capacity;
            previousNext = next;
            BASE_ASSERT(isCompatible(it->m_batchFamilyIndex, next->m_batchFamilyIndex));
            BASE_ASSERT(it->m_interval == next->m_interval);
            if (!it->m_batchFamilyIndex) {
                continue;  // no family, so no capacity to compare with
            }
            BASE_ASSERT(it->m_batchFamilyIndex.get() < a_scenario.m_batchFamilies.size());
            if (it->m_batchFamilyIndex.get() < a_scenario.m_batchFamilies.size()) {
                // One line per operand: the expression text is part of the failure message.
                BASE_ASSERT(currentBatchCapacity <=
                            Capacity::createBatchFamilyCapacity(a_scenario.m_batchFamilies[it->m_batchFamilyIndex.get()]));
            }
        }
    }

    // Comparing the sizes first gives a missing or surplus setup its own failure message.
    BASE_ASSERT(m_setupIntervals.size() == setupIntervals.size());
    BASE_ASSERT(m_setupIntervals == setupIntervals);

    BASE_ASSERT(m_targetSatisfactions.size() == a_scenario.m_targetDemand.m_targets.size());
    // Reads the reported list alone, so it stays in range even if the count above did not match.
    for (std::size_t i = 0; i < m_targetSatisfactions.size(); ++i) {
        BASE_ASSERT(m_targetSatisfactions[i].m_scheduledVolume >= 0.0);
    }
}

}  // namespace scheduler

BASE_PERSISTENCE_INSTANTIATE(scheduler::Response);
