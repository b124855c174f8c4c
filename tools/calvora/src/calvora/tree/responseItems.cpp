#include "calvora/tree/ItemFactory.h"

#include "calvora/tree/HeaderItem.h"
#include "calvora/tree/itemRows.h"
#include "scheduler/model/Response.h"

namespace calvora {

// The "Response" subtree.
namespace ItemFactory {

using namespace rows;

namespace {

// The indicator group of one member of the response, appended to "Response".
template <typename Reference>
void indicators(Item const& a_parent, char const* a_caption, Reference a_reference) {
    using scheduler::Indicators;
    Item const row = record(a_parent, a_caption, a_reference);
    a_parent->addChild(row);
    value(row, "makespan", member(a_reference, &Indicators::m_makespan));
    value(row, "weightedWaitingRatio", member(a_reference, &Indicators::m_weightedWaitingRatio));
    value(row, "totalWeightedCompletionTime", member(a_reference, &Indicators::m_totalWeightedCompletionTime));
    value(row, "totalWeightedTardiness", member(a_reference, &Indicators::m_totalWeightedTardiness));
    value(row, "maximumLateness", member(a_reference, &Indicators::m_maximumLateness));
    value(row, "nmbTimeLagViolations", member(a_reference, &Indicators::m_nmbTimeLagViolations));
    value(row, "timeLagViolationSeverity", member(a_reference, &Indicators::m_timeLagViolationSeverity));
    value(row, "timeLagViolationExceedance", member(a_reference, &Indicators::m_timeLagViolationExceedance));
    value(row, "totalScore", member(a_reference, &Indicators::m_totalScore));
    value(row, "overallTargetSatisfaction", member(a_reference, &Indicators::m_overallTargetSatisfaction));
}

}  // namespace

Item createItemImpl(Item const& a_parent, ResponseRef a_reference, scheduler::Response const& a_object) {
    using scheduler::Response;
    using scheduler::ScheduledJob;
    using scheduler::ScheduledOperation;
    using scheduler::ScheduledSetupInterval;
    using scheduler::TargetSatisfaction;
    Item const heading = std::make_shared<HeaderItem>(a_parent, "Response");
    value(heading, "type", member(a_reference, &Response::m_type));
    indicators(heading, "Indicators", member(a_reference, &Response::m_indicators));
    indicators(heading, "UtopiaIndicators", member(a_reference, &Response::m_utopiaIndicators));

    auto const statisticsReference = member(a_reference, &Response::m_statistics);
    Item const statistics = record(heading, "Statistics", statisticsReference);
    heading->addChild(statistics);
    using scheduler::Statistics;
    value(statistics, "nmbImprovements", member(statisticsReference, &Statistics::m_nmbImprovements));
    value(statistics, "nmbEvaluatedMoves", member(statisticsReference, &Statistics::m_nmbEvaluatedMoves));
    value(statistics, "nmbImprovingMoves", member(statisticsReference, &Statistics::m_nmbImprovingMoves));
    value(statistics, "nmbMonotonicMoves", member(statisticsReference, &Statistics::m_nmbMonotonicMoves));
    value(statistics, "nmbDeterioratingMoves", member(statisticsReference, &Statistics::m_nmbDeterioratingMoves));
    value(statistics, "nmbConstructedSolutions", member(statisticsReference, &Statistics::m_nmbConstructedSolutions));
    value(statistics, "completedComputation", member(statisticsReference, &Statistics::m_completedComputation));
    value(statistics, "elapsedSeconds", member(statisticsReference, &Statistics::m_elapsedSeconds));

    auto jobsReference = member(a_reference, &Response::m_jobs);
    using JobReference = ListObjectReference<decltype(jobsReference)>;
    Item const jobs = count(heading, "Jobs", jobsReference);
    for (unsigned i = 0; i < a_object.m_jobs.size(); ++i) {
        // A response of thousands of jobs is handed over several times a
        // second: a job's rows are built when it is expanded.
        jobs->addChild(lazyElement(jobs, "ScheduledJob", JobReference(jobsReference, i),
                                   [](Item const& a_row, JobReference const& a_job) {
            auto operationsReference = member(a_job, &ScheduledJob::m_operations);
            Item const operations = count(a_row, "ScheduledOperations", operationsReference);
            for (unsigned j = 0; j < a_job.get().m_operations.size(); ++j) {
                ListObjectReference<decltype(operationsReference)> const operation(operationsReference, j);
                Item const operationRow = element(operations, "ScheduledOperation", operation);
                operations->addChild(operationRow);
                value(operationRow, "originalIndex", member(operation, &ScheduledOperation::m_originalIndex));
                value(operationRow, "processingInterval",
                      member(operation, &ScheduledOperation::m_processingInterval));
                value(operationRow, "isCritical", member(operation, &ScheduledOperation::m_isCritical));
                value(operationRow, "timeLagViolationSeverity",
                      member(operation, &ScheduledOperation::m_timeLagViolationSeverity));
                value(operationRow, "timeLagViolationExceedance",
                      member(operation, &ScheduledOperation::m_timeLagViolationExceedance));
            }
        }));
    }

    // Setup intervals and target satisfactions come by the thousand as well.
    auto setupIntervalsReference = member(a_reference, &Response::m_setupIntervals);
    using IntervalReference = ListObjectReference<decltype(setupIntervalsReference)>;
    Item const setupIntervals = count(heading, "SetupIntervals", setupIntervalsReference);
    for (unsigned k = 0; k < a_object.m_setupIntervals.size(); ++k) {
        IntervalReference const interval(setupIntervalsReference, k);
        setupIntervals->addChild(lazyElement(setupIntervals, "SetupInterval", interval,
                                             [](Item const& a_row, IntervalReference const& a_interval) {
            value(a_row, "resourceIndex", member(a_interval, &ScheduledSetupInterval::m_resourceIndex));
            value(a_row, "interval", member(a_interval, &ScheduledSetupInterval::m_interval));
            value(a_row, "precedingFamilyIndex", member(a_interval, &ScheduledSetupInterval::m_precedingFamilyIndex));
            value(a_row, "succeedingFamilyIndex", member(a_interval, &ScheduledSetupInterval::m_succeedingFamilyIndex));
        }));
    }

    auto satisfactionsReference = member(a_reference, &Response::m_targetSatisfactions);
    using SatisfactionReference = ListObjectReference<decltype(satisfactionsReference)>;
    Item const satisfactions = count(heading, "TargetSatisfactions", satisfactionsReference);
    for (unsigned t = 0; t < a_object.m_targetSatisfactions.size(); ++t) {
        satisfactions->addChild(lazyElement(satisfactions, "TargetSatisfaction",
                                            SatisfactionReference(satisfactionsReference, t),
                                            [](Item const& a_row, SatisfactionReference const& a_satisfaction) {
            value(a_row, "scheduledVolume", member(a_satisfaction, &TargetSatisfaction::m_scheduledVolume));
            value(a_row, "completionRate", member(a_satisfaction, &TargetSatisfaction::m_completionRate));
        }));
    }
    return heading;
}

}  // namespace ItemFactory

}  // namespace calvora
