/*
 * Builds the read-only tree of a response: its type, two groups of indicators, the statistics, and
 * the lists of jobs, setup intervals and target satisfactions. The groups are built at once, while
 * each list gets its element rows now and their contents when a view first asks for them. Values
 * are read through the references whenever a cell is shown, so the rows hold paths and no copies
 * of the results. The heading is returned unattached, and the caller has to add it to the parent.
 */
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
    // The group row shows the toString text of the indicators. The reference is copied into it
    // because the value rows below still need it.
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

Item createItemImpl(Item const& a_parent, ResponseRef a_reference, scheduler::Response const&) {
    using scheduler::Response;
    using scheduler::ScheduledJob;
    using scheduler::ScheduledOperation;
    using scheduler::ScheduledSetupInterval;
    using scheduler::TargetSatisfaction;
    // A heading without a reference: the rows under it bring their own paths, which start from
    // a_reference.
    Item const heading = std::make_shared<HeaderItem>(a_parent, "Response");
    value(heading, "type", member(a_reference, &Response::m_type));
    // Both groups have the same rows and differ just in the member of the response they read.
    indicators(heading, "Indicators", member(a_reference, &Response::m_indicators));
    indicators(heading, "UtopiaIndicators", member(a_reference, &Response::m_utopiaIndicators));

    // Kept in a variable because the group row and each value row below extend or copy the same
    // path.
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

    // A response of thousands of jobs is handed over several times a second:
    // a job's rows are built when it is expanded. Setup intervals and target
    // satisfactions come by the thousand as well.
    lazyList(heading, "Jobs", "ScheduledJob", member(a_reference, &Response::m_jobs),
             [](Item const& a_row, auto const& a_job) {
        // This runs when the job is expanded, after the enclosing call has returned, so it
        // captures nothing and works from the row and the reference it is handed. That reference
        // carries the job's index at that time.
        auto operationsReference = member(a_job, &ScheduledJob::m_operations);
        // count is used instead of lazyList: expanding one job builds the rows of all its
        // operations together. A job without operations shows 0 and gets no rows below it.
        Item const operations = count(a_row, "ScheduledOperations", operationsReference);
        for (unsigned j = 0; j < a_job.get().m_operations.size(); ++j) {
            // The operation's path holds two indexes, the job's and j. For the first operation of
            // job 2 these are 2 and 0, and the value rows below extend that path by one member
            // each.
            ListObjectReference<decltype(operationsReference)> const operation(operationsReference, j);
            Item const operationRow = element(operations, "ScheduledOperation", operation);
            operations->addChild(operationRow);
            value(operationRow, "originalIndex", member(operation, &ScheduledOperation::m_originalIndex));
            value(operationRow, "processingInterval", member(operation, &ScheduledOperation::m_processingInterval));
            value(operationRow, "isCritical", member(operation, &ScheduledOperation::m_isCritical));
            value(operationRow, "timeLagViolationSeverity",
                  member(operation, &ScheduledOperation::m_timeLagViolationSeverity));
            value(operationRow, "timeLagViolationExceedance",
                  member(operation, &ScheduledOperation::m_timeLagViolationExceedance));
        }
    });
    // With 1000 setup intervals, 1000 element rows are made here, but the four value rows of an
    // interval only when it is expanded, which spares 4000 rows at the start.
    lazyList(heading, "SetupIntervals", "SetupInterval", member(a_reference, &Response::m_setupIntervals),
             [](Item const& a_row, auto const& a_interval) {
        value(a_row, "resourceIndex", member(a_interval, &ScheduledSetupInterval::m_resourceIndex));
        value(a_row, "interval", member(a_interval, &ScheduledSetupInterval::m_interval));
        value(a_row, "precedingFamilyIndex", member(a_interval, &ScheduledSetupInterval::m_precedingFamilyIndex));
        value(a_row, "succeedingFamilyIndex", member(a_interval, &ScheduledSetupInterval::m_succeedingFamilyIndex));
    });
    // The element row shows the position in the list, as for the jobs and setup intervals; the two
    // values appear on expansion.
    lazyList(heading, "TargetSatisfactions", "TargetSatisfaction",
             member(a_reference, &Response::m_targetSatisfactions), [](Item const& a_row, auto const& a_satisfaction) {
        value(a_row, "scheduledVolume", member(a_satisfaction, &TargetSatisfaction::m_scheduledVolume));
        value(a_row, "completionRate", member(a_satisfaction, &TargetSatisfaction::m_completionRate));
    });
    return heading;
}

}  // namespace ItemFactory

}  // namespace calvora
