/*
 * Reads the parts of a response off a finished or partial schedule without changing the graph.
 * Target satisfactions use the start dates passed in, while jobs and setup intervals each fetch
 * the policy dependent start dates themselves. The latter two walk the nodes strictly between node
 * 0 and the final node and leave out operations that are unscheduled or start at infinity, so both
 * describe the same set of operations.
 */
#include "scheduler/graph/ScheduleExtraction.h"

#include <algorithm>

#include "base/core/algorithm.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/IndicatorCalculator.h"

namespace scheduler {

std::vector<TargetSatisfaction> ScheduleExtraction::computeTargetSatisfactions(
    ConjunctiveGraph const& a_cg, std::vector<base::PointInTime> const& a_startDates) {
    std::vector<Target> const& targets = a_cg.getTargets();
    // Volumes are read by target index below, so they have to come in the order of getTargets().
    std::vector<double> const& volumes = a_cg.computeScheduledTargetVolumes(a_startDates);
    std::vector<TargetSatisfaction> result(targets.size());
    for (unsigned i = 0; i < targets.size(); ++i) {
        result[i].m_scheduledVolume = volumes[i];
        result[i].m_completionRate = IndicatorCalculator::computeCompletionRate(
            volumes[i], targets[i].m_initialVolume, targets[i].m_requestedVolume);
    }
    return result;
}

std::vector<ScheduledJob> ScheduleExtraction::computeScheduledJobs(ConjunctiveGraph const& a_cg) {
    std::vector<base::PointInTime> const startDates = a_cg.getPolicyDependentStartDates();
    std::vector<PrecomputedMaxTimeLag> const& maxTimeLags = a_cg.getMaxTimeLags();
    // One entry per job index, so a job without a scheduled operation keeps an empty operation
    // list.
    std::vector<ScheduledJob> result(a_cg.getNmbJobs());
    unsigned const finalNode = a_cg.getFinalNodeIndex();
    for (unsigned i = 1; i < finalNode; ++i) {
        // An operation that starts only at infinity never runs: it is left out
        // as an unscheduled one is, and so are the operations behind it.
        if (!a_cg.isScheduled(i) || startDates[i].isInfinite()) {
            continue;
        }
        ScheduledOperation operation;
        operation.m_originalIndex = a_cg.getOperationIndex(i);
        operation.m_processingInterval = base::Interval(startDates[i], a_cg.getProcessingDuration(i));
        operation.m_isCritical = a_cg.isCritical(i);
        // The binary search relies on the lags being sorted by end node. With end nodes 2, 4, 4, 7
        // and node 4 it finds the second entry, and the loop rates two lags and stops at 7; for
        // node 5 it lands on 7 and rates none.
        auto const first = std::lower_bound(
            maxTimeLags.begin(), maxTimeLags.end(), i,
            [](PrecomputedMaxTimeLag const& a_lag, unsigned a_node) { return a_lag.m_endNodeIndex < a_node; });
        for (auto it = first; it != maxTimeLags.end() && it->m_endNodeIndex == i; ++it) {
            // A lag whose start is not scheduled (a partial schedule) is not rated.
            if (!a_cg.isScheduled(it->m_startNodeIndex)) {
                continue;
            }
            base::Duration const lagDuration = it->computeDuration(startDates);
            // Several lags may end at the same operation; their severities and exceedances add up.
            operation.m_timeLagViolationSeverity += it->computeViolationSeverity(lagDuration);
            operation.m_timeLagViolationExceedance += it->computeViolationExceedance(lagDuration);
        }
        result[a_cg.getJobIndex(i)].m_operations.push_back(operation);
    }
    return result;
}

std::vector<ScheduledSetupInterval> ScheduleExtraction::computeScheduledSetupIntervals(ConjunctiveGraph const& a_cg) {
    std::vector<base::PointInTime> const startDates = a_cg.getPolicyDependentStartDates();
    std::vector<ScheduledSetupInterval> result;
    unsigned const finalNode = a_cg.getFinalNodeIndex();
    for (unsigned node = 1; node < finalNode; ++node) {
        // No setup in front of an operation that never runs.
        if (!a_cg.isScheduled(node) || startDates[node].isInfinite()) {
            continue;
        }
        auto const inEdges = a_cg.getIncomingEdges(node);
        // Slot 0 is the route edge; resource slots start at 1.
        for (unsigned slot = 1; slot < inEdges.size(); ++slot) {
            EdgeHandle const handle(node, slot);
            boost::optional<unsigned> const& family = a_cg.getSetupFamily(handle);
            if (!family) {
                continue;
            }
            EdgeHandle const predecessor = handle.getPredecessor(a_cg);
            // Operations that start together have no room for a setup between them.
            if (startDates[predecessor.m_nodeIndex] == startDates[node]) {
                continue;
            }
            unsigned const resourceIndex = inEdges[slot]->m_resourceIndex;
            // Node 0 stands in front of the first operation on a resource, so the family there is
            // the resource's initial one, which may be unset.
            boost::optional<unsigned> const precedingFamily =
                predecessor.m_nodeIndex == 0 ? a_cg.getResource(resourceIndex).m_initialSetupFamilyIndex
                                             : a_cg.getSetupFamily(predecessor);
            if (!precedingFamily) {
                continue;
            }
            base::Duration const setupDuration = a_cg.getSetupDuration(*precedingFamily, *family);
            // A change of family that takes no time is not reported as an interval.
            if (setupDuration == base::Duration()) {
                continue;
            }
            ScheduledSetupInterval interval;
            interval.m_resourceIndex = resourceIndex;
            // The setup is placed as late as possible, ending when the operation starts: a start
            // at 100 with a setup of 15 gives 85 to 100, and any idle time lies before it.
            interval.m_interval = base::Interval(startDates[node] - setupDuration, startDates[node]);
            interval.m_precedingFamilyIndex = *precedingFamily;
            interval.m_succeedingFamilyIndex = *family;
            result.push_back(interval);
        }
    }
    BASE_ASSERT(base::algorithm::isUnique(result));
    // Entries were collected by node and slot; sorting makes the result independent of node
    // numbering.
    std::sort(result.begin(), result.end());
    return result;
}

}  // namespace scheduler
