/*
 * Exercises MasterModel as a whole: the two headings for request and response, the rows below
 * them, and the signals that tell others about changes. Requests come from makeRequest, go in
 * through setRequest and are then altered through cells or menu actions, after which the stored
 * data, the row texts and the signal counts are compared. The model owns copies of what it is
 * given, and it tracks whether the response shown still fits the scenario in the request. Rows
 * move when data is set, so the tests mostly look indexes up again by path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QSignalSpy>

#include "TreeTestSupport.h"
#include "calvora/tree/MasterModel.h"

namespace calvora::test {
namespace {

TEST(TreeExplorer, HeadingsTradePlaces) {
    MasterModel model;
    CheckedModel const checked(model);
    EXPECT_EQ(textOf(model.index(0, 0)), "Request");
    EXPECT_EQ(textOf(model.index(1, 0)), "Response");
    // The accessors follow the headings, not fixed rows. Code that kept row 0 for the request
    // would reach the response after the next setRequest.
    EXPECT_EQ(model.getRequestModelIndex(), model.index(0, 0));
    EXPECT_EQ(model.getResponseModelIndex(), model.index(1, 0));
    QModelIndex const scenario = rowAt(model, model.getRequestModelIndex(), {"Scenario"});
    // A list's row shows its number of elements in the value column.
    for (char const* list : {"Jobs", "Resources", "BatchFamilies", "SetupFamilies"}) {
        EXPECT_EQ(textOf(rowAt(model, scenario, {list}).siblingAtColumn(1)), "0") << list;
    }

    // Setting a request puts the response heading on top, and setting a response below reverses
    // that.
    model.setRequest(makeRequest(1, 0, 0));
    EXPECT_EQ(textOf(model.index(0, 0)), "Response");
    EXPECT_EQ(textOf(model.index(1, 0)), "Request");
    std::vector<QModelIndex> const request = model.getRequestItemsToExpand();
    // The heading comes first, then rows to be opened or brought into view beneath it.
    ASSERT_EQ(request.size(), 3u);
    EXPECT_EQ(request[0], model.index(1, 0));
    EXPECT_EQ(textOf(request[1]), "identifier");
    EXPECT_EQ(textOf(request[2]), "ObjectiveFunction");
    std::vector<QModelIndex> const response = model.getResponseItemsToExpand();
    ASSERT_EQ(response.size(), 4u);
    EXPECT_EQ(response[0], model.index(0, 0));
    EXPECT_EQ(textOf(response[1]), "Indicators");
    EXPECT_EQ(textOf(response[2]), "UtopiaIndicators");
    EXPECT_EQ(textOf(response[3]), "Statistics");

    model.setResponse(scheduler::Response());
    EXPECT_EQ(textOf(model.index(0, 0)), "Request");
    EXPECT_EQ(model.getResponseItemsToExpand()[0], model.index(1, 0));
    model.clear();
    // Clearing restores a default request but keeps both headings, so the tree never loses its two
    // top rows.
    EXPECT_TRUE(model.getRequest() == scheduler::Request());
    EXPECT_EQ(model.rowCount(), 2);
}

TEST(TreeExplorer, SetRequestCopies) {
    MasterModel model;
    scheduler::Request request = makeRequest(2, 1, 0);
    model.setRequest(request);
    // Changes the caller's object after the call; the model must still hold the 1.0 it copied.
    request.m_scenario.m_jobs[0].m_weight = 9.0;
    EXPECT_EQ(model.getRequest().m_scenario.m_jobs[0].m_weight, 1.0);
    QModelIndex const weight = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs", "#1", "weight"});
    EXPECT_TRUE(model.setData(weight.siblingAtColumn(1), 3.5, Qt::EditRole));
    EXPECT_EQ(model.getRequest().m_scenario.m_jobs[1].m_weight, 3.5);
    // The other direction: an edit in the tree must not reach back into the caller's object, which
    // keeps 2.0.
    EXPECT_EQ(request.m_scenario.m_jobs[1].m_weight, 2.0);
    QModelIndex const identifier = rowAt(model, model.getRequestModelIndex(), {"identifier"});
    EXPECT_TRUE(model.setData(identifier.siblingAtColumn(1), QString("edited"), Qt::EditRole));
    EXPECT_EQ(model.getRequest().m_identifier, "edited");
}

TEST(TreeExplorer, DeletingTheFirstOfThreeJobs) {
    MasterModel model;
    CheckedModel const checked(model);
    scheduler::Request request = makeRequest(3, 2, 2);
    // Gives the scenario resources to delete later. Their number has no bearing on the demands'
    // indexes, which lie at 100 and above.
    request.m_scenario.m_resources.resize(3);
    model.setRequest(request);
    QModelIndex const jobs = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"});
    ASSERT_TRUE(pickMenuAction(model, model.index(0, 1, jobs), "Delete"));
    // The same deletion on the local request gives the expected result for the comparison.
    request.m_scenario.m_jobs.erase(request.m_scenario.m_jobs.begin());
    EXPECT_TRUE(model.getRequest() == request);
    // The rows left over must read from their new positions: row 0 now shows J1 and row 1 shows
    // J2. The nested demand proves that rows deep below a job moved along: for row 0 it is 100 * 1
    // + 11 = 111, for row 1 it is 211.
    for (int row = 0; row < 2; ++row) {
        QModelIndex const job = model.index(row, 0, jobs);
        EXPECT_EQ(textOf(rowAt(model, job, {"identifier"}).siblingAtColumn(1)), "J" + std::to_string(row + 1));
        EXPECT_EQ(textOf(rowAt(model, job, {"Operations", "#1", "Resources", "#1"}).siblingAtColumn(1)),
                  "(" + std::to_string(100 * (row + 1) + 11) + ", release)");
    }
    // A resource's deletion leaves the demands' indexes as they are.
    QModelIndex const resources = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Resources"});
    ASSERT_TRUE(pickMenuAction(model, model.index(0, 0, resources), "Delete"));
    EXPECT_EQ(model.getRequest().m_scenario.m_resources.size(), 2u);
    // Job 0 is the former job 1 here, so its first demand holds 100. Deleting resource 0 does not
    // lower it to 99.
    EXPECT_EQ(model.getRequest().m_scenario.m_jobs[0].m_operations[0].m_resources[0].m_resourceIndex, 100u);
}

// A job's rows, and a scheduled job's, are built when a view first asks for
// them: a request or response of thousands of jobs shows at once.
TEST(TreeExplorer, JobRowsAreBuiltWhenExpanded) {
    MasterModel model;  // unchecked: the model tester fetches every row itself
    model.setRequest(makeRequest(3, 2, 1));
    scheduler::Response response;
    response.m_jobs.resize(2);
    response.m_jobs[1].m_operations.resize(4);
    model.setResponse(response);
    QModelIndex const job = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs", "#1"});
    QModelIndex const scheduledJob = rowAt(model, model.getResponseModelIndex(), {"Jobs", "#1"});
    // hasChildren must be true while rowCount is still 0, or a view would draw no expander and
    // would never ask for the rows.
    for (QModelIndex const& row : {job, scheduledJob}) {
        EXPECT_TRUE(model.hasChildren(row));
        EXPECT_EQ(model.rowCount(row), 0);
        EXPECT_TRUE(model.canFetchMore(row));
    }
    model.fetchMore(job);
    // Fetching is done once for a row; nothing remains to be fetched afterwards.
    EXPECT_FALSE(model.canFetchMore(job));
    EXPECT_EQ(model.rowCount(job), 8);
    EXPECT_EQ(textOf(rowAt(model, job, {"identifier"}).siblingAtColumn(1)), "J1");
    model.fetchMore(scheduledJob);
    EXPECT_EQ(model.rowCount(scheduledJob), 1);
    EXPECT_EQ(textOf(rowAt(model, scheduledJob, {"ScheduledOperations"}).siblingAtColumn(1)), "4");
    // The list below the fetched job is built with it and needs no fetch of its own.
    EXPECT_EQ(model.rowCount(rowAt(model, scheduledJob, {"ScheduledOperations"})), 4);
}

// A schedule stays shown when the request changes under it, but a change of
// the scenario outdates it: the "Response" row says so, and the scenario it
// was computed for is kept to draw it with.
TEST(TreeExplorer, AScenarioChangeOutdatesTheScheduleShown) {
    MasterModel model;
    CheckedModel const checked(model);
    QSignalSpy const outdated(&model, &MasterModel::responseOutdated);
    // Looks the heading up at each call, because setting a request or a response moves it to
    // another row.
    auto const note = [&model] { return textOf(model.getResponseModelIndex().siblingAtColumn(1)); };
    scheduler::Request const request = makeRequest(3, 2, 1);
    model.setRequest(request);
    QModelIndex const jobs = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"});
    // the default response holds no schedule: nothing to outdate
    ASSERT_TRUE(pickMenuAction(model, model.index(0, 1, jobs), "Delete"));
    EXPECT_FALSE(model.isResponseOutdated());

    // Puts the deleted job back, so that request and schedule both have three jobs from here on.
    model.setRequest(request);
    scheduler::Response response;
    response.m_type = scheduler::ResponseType::Final;
    response.m_jobs.resize(3);
    model.setResponse(response);
    EXPECT_FALSE(model.isResponseOutdated());
    EXPECT_EQ(note(), "");
    // edits outside the scenario, and edits that change nothing, leave it
    QModelIndex const identifier = rowAt(model, model.getRequestModelIndex(), {"identifier"}).siblingAtColumn(1);
    EXPECT_TRUE(model.setData(identifier, QString("edited"), Qt::EditRole));
    QModelIndex const seed = rowAt(model, model.getRequestModelIndex(), {"Parameters", "randomSeed"}).siblingAtColumn(1);
    EXPECT_TRUE(model.setData(seed, 7, Qt::EditRole));
    QModelIndex const weight =
        rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs", "#1", "weight"}).siblingAtColumn(1);
    // Writes the weight already held, so it returns false and does not count as a change of the
    // scenario.
    EXPECT_FALSE(model.setData(weight, model.getRequest().m_scenario.m_jobs[1].m_weight, Qt::EditRole));
    EXPECT_FALSE(model.isResponseOutdated());
    EXPECT_EQ(outdated.count(), 0);

    // deleting a job does
    ASSERT_TRUE(pickMenuAction(model, model.index(0, 1, rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"})),
                               "Delete"));
    EXPECT_TRUE(model.isResponseOutdated());
    EXPECT_EQ(outdated.count(), 1);
    EXPECT_EQ(note(), "from before the request was changed");
    // The schedule keeps its three jobs while the request is down to two, which is why the old
    // scenario has to be kept for drawing.
    EXPECT_EQ(model.getResponse().m_jobs.size(), 3u);
    EXPECT_EQ(model.getRequest().m_scenario.m_jobs.size(), 2u);
    ASSERT_NE(model.getOutdatedScenario(), nullptr);
    EXPECT_EQ(model.getResponseScenario(), request.m_scenario);
    // later edits keep the scenario it was computed for
    EXPECT_TRUE(model.setData(
        rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs", "#0", "weight"}).siblingAtColumn(1), 4.0,
        Qt::EditRole));
    // The signal marks the step from current to outdated. A second edit finds the response
    // outdated already and emits nothing.
    EXPECT_EQ(outdated.count(), 1);
    EXPECT_EQ(model.getResponseScenario(), request.m_scenario);

    // a new response belongs to the request
    model.setResponse(response);
    EXPECT_FALSE(model.isResponseOutdated());
    EXPECT_EQ(note(), "");
    // Compares addresses: while the response is current, the request's own scenario is handed out
    // and not an equal copy.
    EXPECT_EQ(&model.getResponseScenario(), &model.getRequest().m_scenario);
    // a request put in under a schedule outdates it, silently; the old scenario goes with it
    scheduler::Request const before = model.getRequest();
    model.setRequest(makeRequest(1, 1, 1));
    EXPECT_TRUE(model.isResponseOutdated());
    EXPECT_EQ(model.getResponseScenario(), before.m_scenario);
    EXPECT_EQ(outdated.count(), 1);
    EXPECT_EQ(note(), "from before the request was changed");
    model.clear();
    EXPECT_FALSE(model.isResponseOutdated());
}

// Every change of the request, and only of the request, is announced: the
// window tells a changed request by it.
TEST(TreeExplorer, ChangesOfTheRequestAreAnnounced) {
    MasterModel model;
    CheckedModel const checked(model);
    QSignalSpy const changed(&model, &MasterModel::requestChanged);
    model.setRequest(makeRequest(3, 2, 1));
    // One signal for the whole request, however many rows it brings.
    EXPECT_EQ(changed.count(), 1);
    scheduler::Response response;
    response.m_type = scheduler::ResponseType::Final;
    response.m_jobs.resize(3);
    model.setResponse(response);
    EXPECT_EQ(changed.count(), 1);

    QModelIndex const identifier = rowAt(model, model.getRequestModelIndex(), {"identifier"}).siblingAtColumn(1);
    EXPECT_FALSE(model.setData(identifier, QString::fromStdString(model.getRequest().m_identifier), Qt::EditRole));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.setData(identifier, QString("edited"), Qt::EditRole));
    EXPECT_EQ(changed.count(), 2);
    QModelIndex const threads =
        rowAt(model, model.getRequestModelIndex(), {"Parameters", "maxNmbThreads"}).siblingAtColumn(1);
    EXPECT_TRUE(model.setData(threads, 3, Qt::EditRole));
    EXPECT_EQ(changed.count(), 3);
    QModelIndex const jobs = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"});
    ASSERT_TRUE(pickMenuAction(model, model.index(0, 1, jobs), "Delete"));
    EXPECT_EQ(changed.count(), 4);
    ASSERT_TRUE(pickMenuAction(model, jobs.siblingAtColumn(1), "Add Element"));
    // Adding an element announces once, as deleting did before it: neither is split into a signal
    // per row or member.
    EXPECT_EQ(changed.count(), 5);
    // refused while fixed
    model.setRequestFixed(true);
    // While the request is fixed, setData returns false and nothing is announced. The lock is
    // lifted again before clear.
    EXPECT_FALSE(model.setData(identifier, QString("again"), Qt::EditRole));
    EXPECT_EQ(changed.count(), 5);
    model.setRequestFixed(false);
    model.clear();
    // Clearing puts in a default request and is announced like any other replacement.
    EXPECT_EQ(changed.count(), 6);
}

TEST(TreeExplorer, ShiftBelowTheFirstElementIsReported) {
    MasterModel model;
    model.setRequest(makeRequest(2, 0, 0));
    QModelIndex const job = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs", "#0"});
    // Without an argument the recorder only notes failures and lets the code run on, so the list
    // may hold more than one entry and just the first is compared.
    AssertionRecorder recorder;
    // The job has index 0 and the shift is -1, so the check asks for 0 >= 1 and fails; an unsigned
    // index cannot go below zero.
    model.offsetIndex(1, *model.getItem(job), -1);
    ASSERT_FALSE(recorder.m_failed.empty());
    EXPECT_EQ(recorder.m_failed.front(), "static_cast<int>(m_index) >= -a_diff");
}

}  // namespace
}  // namespace calvora::test
