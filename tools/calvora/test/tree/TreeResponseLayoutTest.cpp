/*
 * Checks the rows the model shows for a response: the default one, a filled one, and a smaller one
 * that replaces it. The filled response is passed to setResponse, and its lists are compared as
 * text dumps. The tests also make sure that these rows refuse edits and offer neither deletion nor
 * addition.
 */
#include <gtest/gtest.h>

#include <string>

#include "TreeTestSupport.h"
#include "calvora/tree/MasterModel.h"

namespace calvora::test {
namespace {

// Two scheduled jobs (the second without operations), one setup interval and one target satisfaction.
scheduler::Response responseFixture() {
    scheduler::Response response;
    response.m_type = scheduler::ResponseType::Final;
    response.m_jobs.resize(2);
    scheduler::ScheduledOperation operation;
    // Differs from both row positions, 0 and 1, so the dump would reveal a field mixed up with the
    // row number.
    operation.m_originalIndex = 3;
    operation.m_processingInterval = base::Interval(base::PointInTime(10), base::PointInTime(40));
    operation.m_isCritical = true;
    // The same operation twice: the rows must differ in their position and in nothing else.
    response.m_jobs[0].m_operations = {operation, operation};
    // Left at its defaults, so the dump shows the unset indexes as 4294967295 and the widest
    // interval.
    response.m_setupIntervals.emplace_back();
    response.m_targetSatisfactions.emplace_back();
    response.m_targetSatisfactions.back().m_completionRate = 0.5;
    return response;
}

// No response is set here, so the rows must already exist for the one the model starts with.
TEST(TreeResponseLayout, DefaultResponse) {
    MasterModel model;
    CheckedModel const checked(model);
    QModelIndex const response = model.getResponseModelIndex();
    EXPECT_EQ(textOf(response), "Response");
    // The type, two indicator groups, the statistics and three lists make seven.
    ASSERT_EQ(model.rowCount(response), 7);
    EXPECT_EQ(textOf(rowAt(model, response, {"type"}).siblingAtColumn(1)), "Invalid");
    for (char const* group : {"Indicators", "UtopiaIndicators"}) {
        QModelIndex const row = rowAt(model, response, {group});
        EXPECT_EQ(model.rowCount(row), 10) << group;
        EXPECT_EQ(textOf(row.siblingAtColumn(1)), "") << group;
    }
    // The default makespan appears as a plain number, not as INF as in an interval.
    EXPECT_EQ(textOf(rowAt(model, response, {"Indicators", "makespan"}).siblingAtColumn(1)), "2147483647");
    EXPECT_EQ(model.rowCount(rowAt(model, response, {"Statistics"})), 8);
    for (char const* list : {"Jobs", "SetupIntervals", "TargetSatisfactions"}) {
        QModelIndex const row = rowAt(model, response, {list});
        EXPECT_EQ(textOf(row.siblingAtColumn(1)), "0") << list;
        EXPECT_EQ(model.rowCount(row), 0) << list;
    }
}

TEST(TreeResponseLayout, ElementsAndTheirFields) {
    MasterModel model;
    CheckedModel const checked(model);
    model.setResponse(responseFixture());
    QModelIndex const response = model.getResponseModelIndex();
    // The job without operations still gets its list row, with the count 0.
    EXPECT_EQ(dumpRows(model, rowAt(model, response, {"Jobs"})), R"(ScheduledJob | 0 |
  ScheduledOperations | 2 |
    ScheduledOperation | 0 |
      originalIndex | 3 |
      processingInterval | [10, 40] |
      isCritical | true | C2
      timeLagViolationSeverity | 0 |
      timeLagViolationExceedance | 0 |
    ScheduledOperation | 1 |
      originalIndex | 3 |
      processingInterval | [10, 40] |
      isCritical | true | C2
      timeLagViolationSeverity | 0 |
      timeLagViolationExceedance | 0 |
ScheduledJob | 1 |
  ScheduledOperations | 0 |
)");
    EXPECT_EQ(dumpRows(model, rowAt(model, response, {"SetupIntervals"})), R"(SetupInterval | 0 |
  resourceIndex | 4294967295 |
  interval | [-2147483648, INF] |
  precedingFamilyIndex | 4294967295 |
  succeedingFamilyIndex | 4294967295 |
)");
    EXPECT_EQ(dumpRows(model, rowAt(model, response, {"TargetSatisfactions"})), R"(TargetSatisfaction | 0 |
  scheduledVolume | 0 |
  completionRate | 0.5 |
)");
    EXPECT_EQ(textOf(rowAt(model, response, {"type"}).siblingAtColumn(1)), "Final");
    // Read-only: no edits, no menu entries.
    QModelIndex const critical =
        rowAt(model, response, {"Jobs", "#0", "ScheduledOperations", "#0", "isCritical"}).siblingAtColumn(1);
    // The cell shows a check box, yet writing to it must be refused. The next two checks make sure
    // that neither the stored flag nor the displayed state changed.
    EXPECT_FALSE(model.setData(critical, 0, Qt::CheckStateRole));
    EXPECT_TRUE(model.getResponse().m_jobs[0].m_operations[0].m_isCritical);
    EXPECT_EQ(critical.data(Qt::CheckStateRole), QVariant(static_cast<int>(Qt::Checked)));
    // pickMenuAction returns false both for a missing entry and for a disabled one, so either
    // would satisfy these checks.
    EXPECT_FALSE(pickMenuAction(model, rowAt(model, response, {"Jobs", "#0"}), "Delete"));
    EXPECT_FALSE(pickMenuAction(model, rowAt(model, response, {"Jobs"}), "Add Element"));
}

// Loads two jobs and then a response with one. The second job's row and the operations of the
// first must disappear.
TEST(TreeResponseLayout, FewerJobsLeaveNoStaleRows) {
    MasterModel model;
    CheckedModel const checked(model);
    model.setResponse(responseFixture());
    scheduler::Response smaller;
    smaller.m_jobs.resize(1);
    model.setResponse(smaller);
    QModelIndex const jobs = rowAt(model, model.getResponseModelIndex(), {"Jobs"});
    EXPECT_EQ(model.rowCount(jobs), 1);
    EXPECT_EQ(model.rowCount(rowAt(model, jobs, {"#0", "ScheduledOperations"})), 0);
    // Counts the top-level rows: setting a response twice must not leave a second response row
    // behind.
    EXPECT_EQ(model.rowCount(), 2);
}

}  // namespace
}  // namespace calvora::test
