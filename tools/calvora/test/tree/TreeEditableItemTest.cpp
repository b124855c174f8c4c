/*
 * Edits value cells of the tree the way a view does and checks what reaches the data behind them.
 * The table test loads a small request into a MasterModel, finds a row by its path, writes to
 * column 1 and compares four things: the returned flag or exception text, the dataChanged signals,
 * the request as a whole and the one member concerned. The other two tests read what an editor
 * would open on, and write an enumeration by its position under a model that holds nothing else.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTime>

#include "testSupport/LogCapture.h"
#include "TreeTestSupport.h"
#include "base/core/AssertionFailedException.h"
#include "calvora/tree/EditableValueItem.h"
#include "calvora/tree/MasterModel.h"
#include "drawer/VisualizationConfiguration.h"

namespace calvora::test {
namespace {

// Horizon [100, 1000]; job 0 without due date, one operation of 60 s followed
// by operation 1; job 1 due at 100.
scheduler::Request editFixture() {
    scheduler::Request request = makeRequest(2, 2, 0);
    request.m_scenario.m_schedulingHorizon = base::Interval(base::PointInTime(100), base::PointInTime(1000));
    // 60 s is a whole minute, so the same value can be read as QTime(0, 1) when times are not
    // shown as raw seconds.
    request.m_scenario.m_jobs[0].m_operations[0].m_processingDuration = base::Duration(60);
    // Job 1 has a date to clear while job 0 has none, so both directions of an optional can be
    // tried on one request.
    request.m_scenario.m_jobs[1].m_dueDate = base::PointInTime(100);
    return request;
}

struct EditCase {
    std::string m_name;
    std::vector<std::string> m_path;  // below "Request"
    QVariant m_value;
    int m_role;
    // One string covers the three outcomes, so a case that expects a throw needs no test of its
    // own.
    std::string m_result;  // "true", "false" or the text of the exception
    // Runs in each case, also after a refused edit. Refused cases mostly pass an empty function,
    // as the comparison with the earlier request already covers them.
    std::function<void(scheduler::Request const&)> m_check;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// bytes of the struct.
void PrintTo(EditCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

class TreeEditableItemTable : public ::testing::TestWithParam<EditCase> {};

// Edits as a view sends them: through the model, with the tester attached.
TEST_P(TreeEditableItemTable, SetData) {
    EditCase const& edit = GetParam();
    testSupport::LogCapture const log;
    MasterModel model;
    // Attached before the request is set, so the row changes made by loading it are checked as
    // well as the edit.
    CheckedModel const checked(model);
    model.setRequest(editFixture());
    QModelIndex const row = rowAt(model, model.getRequestModelIndex(), edit.m_path);
    ASSERT_TRUE(row.isValid());
    // Column 0 carries the name that the path is matched against; the value sits beside it in
    // column 1.
    QModelIndex const cell = row.siblingAtColumn(1);
    // A copy, not a reference: a reference would follow the edit and the comparison below could
    // not fail.
    scheduler::Request const before = model.getRequest();
    // Created after setRequest, so that signals from loading the request are not counted as the
    // edit's.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    std::string result;
    try {
        result = model.setData(cell, edit.m_value, edit.m_role) ? "true" : "false";
    } catch (std::exception const& a_error) {
        result = a_error.what();
    }
    EXPECT_EQ(result, edit.m_result);
    // An exception takes the else branch like a plain refusal: it too must leave the request
    // untouched and emit nothing. A successful edit may emit more than one signal, so only the
    // lower bound is checked.
    if (result == "true") {
        EXPECT_GE(changed.count(), 1);
    } else {
        EXPECT_EQ(changed.count(), 0);
        EXPECT_TRUE(model.getRequest() == before);
    }
    edit.m_check(model.getRequest());
}

std::vector<std::string> const SIMULATED_ANNEALING{"Parameters", "SimulatedAnnealingParameters"};
std::vector<std::string> job(int a_job, std::string const& a_field) {
    // "#" picks a list element by position: job(1, "weight") gives Scenario, Jobs, #1, weight.
    return {"Scenario", "Jobs", "#" + std::to_string(a_job), a_field};
}
std::vector<std::string> horizon(std::string const& a_bound) { return {"Scenario", "Scheduling Horizon", a_bound}; }
int const EDIT = Qt::EditRole;
int const CHECK = Qt::CheckStateRole;

using R = scheduler::Request const&;
// Returns the optional itself, so that a missing date stays distinct from a date at 0.
boost::optional<base::PointInTime> dueDate(R a_request, int a_job) { return a_request.m_scenario.m_jobs[a_job].m_dueDate; }
base::Interval horizonOf(R a_request) { return a_request.m_scenario.m_schedulingHorizon; }

// Check state 2 is Qt::Checked and 0 is Qt::Unchecked. Ticking an empty optional is refused, but
// an edit to 500 fills it and a null QVariant empties it. Writing the value already held returns
// false. The text "heavy" becomes 0.0 in a real, whereas a QSize has no conversion and is refused.
// A real takes a value under the check role too. The horizon [100, 1000] refuses a beginning of
// 2000 and an end of 50, since each would turn it round. A duration of -1 throws instead of
// returning false.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeEditableItemTable,
    ::testing::Values(
        EditCase{"checkBoxSet", {"Parameters", "performSimulatedAnnealing"}, 2, CHECK, "true",
                 [](R a_request) { EXPECT_TRUE(a_request.m_parameters.m_performSimulatedAnnealing); }},
        EditCase{"checkBoxCleared", {"Parameters", "performHillClimbing"}, 0, CHECK, "true",
                 [](R a_request) { EXPECT_FALSE(a_request.m_parameters.m_performHillClimbing); }},
        EditCase{"optionalCleared", job(1, "dueDate"), 0, CHECK, "true",
                 [](R a_request) { EXPECT_FALSE(dueDate(a_request, 1)); }},
        EditCase{"optionalSetAlone", job(0, "dueDate"), 2, CHECK, "false",
                 [](R a_request) { EXPECT_FALSE(dueDate(a_request, 0)); }},
        EditCase{"optionalGivenValue", job(0, "dueDate"), 500, EDIT, "true",
                 [](R a_request) { EXPECT_TRUE(dueDate(a_request, 0) == base::PointInTime(500)); }},
        EditCase{"optionalGivenNull", job(1, "dueDate"), QVariant(), EDIT, "true",
                 [](R a_request) { EXPECT_FALSE(dueDate(a_request, 1)); }},
        EditCase{"sameRealSilent", {"Parameters", "SimulatedAnnealingParameters", "initialTemperatureQuantile"}, 0.1, EDIT,
                 "false", [](R) {}},
        EditCase{"sameTextSilent", job(1, "identifier"), QString("J1"), EDIT, "false", [](R) {}},
        EditCase{"textIntoReal", job(1, "weight"), QString("heavy"), EDIT, "true",
                 [](R a_request) { EXPECT_EQ(a_request.m_scenario.m_jobs[1].m_weight, 0.0); }},
        EditCase{"unconvertible", job(1, "weight"), QVariant::fromValue(QSize(1, 2)), EDIT, "false", [](R) {}},
        EditCase{"anyRoleOnAReal", job(1, "weight"), 4, CHECK, "true",
                 [](R a_request) { EXPECT_EQ(a_request.m_scenario.m_jobs[1].m_weight, 4.0); }},
        EditCase{"horizonBeginAfterEnd", horizon("beginning"), 2000, EDIT, "false", [](R) {}},
        EditCase{"horizonBeginInfinite", horizon("beginning"), 2147483647, EDIT, "false", [](R) {}},
        EditCase{"horizonEndBeforeBegin", horizon("end"), 50, EDIT, "false", [](R) {}},
        EditCase{"horizonEnd", horizon("end"), 5000, EDIT, "true",
                 [](R a_request) { EXPECT_EQ(horizonOf(a_request).getEnd(), base::PointInTime(5000)); }},
        EditCase{"negativeDuration", {"Scenario", "Jobs", "#0", "Operations", "#0", "processingDuration"}, -1, EDIT,
                 "Invalid Duration: -1", [](R) {}},
        EditCase{"durationAsTime", {"Scenario", "Jobs", "#0", "Operations", "#0", "processingDuration"}, QTime(1, 30),
                 EDIT, "true",
                 [](R a_request) {
                     // A QTime is read as a length: 1 h 30 min is 90 * 60 = 5400 s.
                     EXPECT_EQ(a_request.m_scenario.m_jobs[0].m_operations[0].m_processingDuration, base::Duration(5400));
                 }},
        EditCase{"emptyTournamentSizeConfirmed", {"Parameters", "ConstructionHeuristicParameters", "tournamentSize"}, 0u,
                 EDIT, "true",
                 [](R a_request) {
                     // The size starts empty, yet its editor opens on 0. Confirming that 0 is a
                     // real change, from empty to 0, and so must return true.
                     EXPECT_TRUE(a_request.m_parameters.m_constructionHeuristicParameters.m_tournamentSize == 0u);
                 }},
        EditCase{"enumeration", {"Parameters", "startDatePolicy"}, 0, EDIT, "true",
                 [](R a_request) {
                     // The policy starts at position 1, so writing position 0 is a change and not
                     // a silent repeat.
                     EXPECT_EQ(a_request.m_parameters.m_startDatePolicy, scheduler::Parameters::StartDatePolicy::Earliest);
                 }},
        EditCase{"successor", {"Scenario", "Jobs", "#1", "Operations", "#0", "SuccessorOperations", "#0"}, 7, EDIT,
                 "true",
                 [](R a_request) {
                     // Comparing the whole vector shows that the element was replaced and that
                     // none was added or dropped.
                     EXPECT_EQ(a_request.m_scenario.m_jobs[1].m_operations[0].m_successorOperations,
                               std::vector<unsigned>{7});
                 }}),
    [](::testing::TestParamInfo<EditCase> const& a_info) { return a_info.param.m_name; });

// The type inside the QVariant matters as much as the number, because Qt's delegates choose the
// editor widget by it.
TEST(TreeEditableItem, EditorsOpenOnValuesOfTheirType) {
    MasterModel model;
    model.setRequest(editFixture());
    QModelIndex const request = model.getRequestModelIndex();
    QModelIndex const tournament =
        rowAt(model, request, {"Parameters", "ConstructionHeuristicParameters", "tournamentSize"}).siblingAtColumn(1);
    // An empty optional offers its editor a zero of the member's type, here unsigned, while the
    // display role stays invalid so that the cell looks empty.
    EXPECT_EQ(tournament.data(Qt::EditRole), QVariant(0u));
    EXPECT_FALSE(tournament.data(Qt::DisplayRole).isValid());
    QModelIndex const due = rowAt(model, request, job(0, "dueDate")).siblingAtColumn(1);
    EXPECT_EQ(due.data(Qt::EditRole), QVariant(0));
    QModelIndex const policy = rowAt(model, request, {"Parameters", "startDatePolicy"});
    EXPECT_EQ(policy.siblingAtColumn(1).data(Qt::EditRole), QVariant(1));
    // Without siblingAtColumn the index is the name column, which has no edit value and takes
    // none.
    EXPECT_FALSE(policy.data(Qt::EditRole).isValid());
    EXPECT_FALSE(model.setData(policy, 0, Qt::EditRole));
    {
        // For this block, times come as Qt date and time values instead of plain seconds: the
        // missing due date turns from 0 into the epoch.
        RawSeconds const dates(false);
        EXPECT_EQ(due.data(Qt::EditRole), QVariant(QDateTime::fromSecsSinceEpoch(0)));
        QModelIndex const duration =
            rowAt(model, request, {"Scenario", "Jobs", "#0", "Operations", "#0", "processingDuration"});
        EXPECT_EQ(duration.siblingAtColumn(1).data(Qt::EditRole), QVariant(QTime(0, 1)));
    }
    QModelIndex const hillClimbing = rowAt(model, request, {"Parameters", "performHillClimbing"}).siblingAtColumn(1);
    // A plain bool is changed by its box alone. The optional due date needs both flags: the box to
    // clear it, the editor to give it a value.
    EXPECT_FALSE(model.flags(hillClimbing) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(hillClimbing) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.flags(due) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(due) & Qt::ItemIsUserCheckable);
}

// The chart settings' rows come with their model; here one row under a bare model.
TEST(TreeEditableItem, EnumerationByPosition) {
    using drawer::VisualizationConfiguration;
    using Root = ReferenceObjects::ObjectReference<VisualizationConfiguration>;
    using ModeRef = ReferenceObjects::MemberReference<Root, VisualizationConfiguration::Mode, VisualizationConfiguration>;
    // The item writes through a reference into this object, so it is declared before the model and
    // outlives the rows.
    VisualizationConfiguration configuration;
    TestModel model;
    CheckedModel const checked(model);
    model.addItem(std::make_shared<EditableValueItem<ModeRef>>(model.getRoot(), "mode",
                                                               ModeRef(Root(configuration), &VisualizationConfiguration::m_mode)));
    QModelIndex const cell = model.index(0, 1);
    EXPECT_TRUE(model.setData(cell, 2, Qt::EditRole));
    EXPECT_EQ(configuration.m_mode, VisualizationConfiguration::Mode::JobsAndTargets);
    EXPECT_EQ(cell.data(), QVariant("JobsAndTargets"));
    // For an enumeration a null value counts as position 0; only an optional is emptied by it.
    EXPECT_TRUE(model.setData(cell, QVariant(), Qt::EditRole));
    EXPECT_EQ(configuration.m_mode, VisualizationConfiguration::Mode::Resources);
    {
        // With true a failed assertion throws besides being recorded, which stops the write before
        // it happens.
        AssertionRecorder recorder(true);
        EXPECT_THROW(model.setData(cell, -1, Qt::EditRole), base::AssertionFailedException);
        EXPECT_THROW(model.setData(cell, 3, Qt::EditRole), base::AssertionFailedException);
        // Positions 0 to 2 are valid. -1 fails the lower check and 3 the upper one, and each throw
        // ends its call after a single record.
        EXPECT_EQ(recorder.m_failed, (std::vector<std::string>{"i > -1", "i < static_cast<int>(d)"}));
    }
    EXPECT_EQ(configuration.m_mode, VisualizationConfiguration::Mode::Resources);
}

}  // namespace
}  // namespace calvora::test
