/*
 * Exercises the list rows of the request tree: the element count they show, the menu actions they
 * offer, and how the stored jobs and the rows stay in step when elements are added, inserted or
 * deleted. A test looks its row up by path, changes the list through a menu action or insertRows,
 * then checks the result twice, in the jobs of the request and in the texts of the tree. Where
 * rows have moved, a value is also written through a moved row to show which job it reaches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAction>
#include <QMenu>

#include "TreeTestSupport.h"
#include "calvora/tree/MasterModel.h"

namespace calvora::test {
namespace {

// The texts are copied out because the menu and its actions end with this call. Calling it with
// a_enabledOnly off and then on tells which actions are disabled.
QStringList menuOf(MasterModel& a_model, QModelIndex const& a_index, bool a_enabledOnly) {
    QMenu menu;
    a_model.getItem(a_index)->fillContextMenu(menu);
    QStringList texts;
    for (QAction const* action : menu.actions()) {
        if (!a_enabledOnly || action->isEnabled()) {
            texts.append(action->text());
        }
    }
    return texts;
}

class TreeContainerItem : public ::testing::Test {
protected:
    // Replaces the whole request, so tests call it before looking up an index with at().
    void show(scheduler::Request const& a_request) { m_model.setRequest(a_request); }
    QModelIndex at(std::vector<std::string> const& a_path) { return rowAt(m_model, m_model.getRequestModelIndex(), a_path); }
    // Goes back to the model on each call, so an assertion after a change sees the current jobs.
    std::vector<scheduler::Job> const& jobs() { return m_model.getRequest().m_scenario.m_jobs; }

    MasterModel m_model;
    // Declared after the model, so it is destroyed first and never outlives what it watches.
    CheckedModel m_checked{m_model};
};

TEST_F(TreeContainerItem, EmptyListMenu) {
    QModelIndex const list = at({"Scenario", "Jobs"});
    EXPECT_EQ(textOf(list.siblingAtColumn(1)), "0");
    // Delete All is listed but missing from the enabled actions below, because there is nothing to
    // delete.
    EXPECT_EQ(menuOf(m_model, list, false), (QStringList{"Add Element", "Delete All"}));
    EXPECT_EQ(menuOf(m_model, list, true), QStringList{"Add Element"});
    EXPECT_FALSE(m_model.getItem(list)->isDeletable());
}

TEST_F(TreeContainerItem, AddElementAppendsTheDefaultJob) {
    QModelIndex const list = at({"Scenario", "Jobs"});
    // Fatal on failure, as is the size check below, because jobs()[0] must not be read from an
    // empty list.
    ASSERT_TRUE(pickMenuAction(m_model, list, "Add Element"));
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].m_weight, 1.0);
    EXPECT_EQ(jobs()[0].m_nmbItems, 1u);
    EXPECT_EQ(textOf(list.siblingAtColumn(1)), "1");
    ASSERT_EQ(m_model.rowCount(list), 1);
    QModelIndex const job = m_model.index(0, 0, list);
    EXPECT_EQ(textOf(job), "Job");
    EXPECT_EQ(textOf(rowAt(m_model, job, {"weight"}).siblingAtColumn(1)), "1");
    EXPECT_EQ(textOf(rowAt(m_model, job, {"nmbItems"}).siblingAtColumn(1)), "1");
    EXPECT_EQ(menuOf(m_model, job, true), QStringList{"Delete"});
}

TEST_F(TreeContainerItem, SuccessorsAddedTwice) {
    show(makeRequest(1, 1, 0));
    // The "#0" steps select by position, here the first job and its first operation; the caption
    // of a job's row is "Job".
    QModelIndex const list = at({"Scenario", "Jobs", "#0", "Operations", "#0", "SuccessorOperations"});
    ASSERT_TRUE(pickMenuAction(m_model, list, "Add Element"));
    ASSERT_TRUE(pickMenuAction(m_model, list, "Add Element"));
    // The list accepts duplicates: both additions append the default 0. A successor is a plain
    // number, so its row has no children.
    EXPECT_EQ(jobs()[0].m_operations[0].m_successorOperations, (std::vector<unsigned>{0, 0}));
    ASSERT_EQ(m_model.rowCount(list), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(textOf(m_model.index(row, 0, list)), "index");
        EXPECT_EQ(textOf(m_model.index(row, 1, list)), "0");
        EXPECT_EQ(m_model.rowCount(m_model.index(row, 0, list)), 0);
    }
}

TEST_F(TreeContainerItem, DeleteAllPickedOnTheValueColumn) {
    show(makeRequest(3, 1, 1));
    QModelIndex const list = at({"Scenario", "Jobs"});
    ASSERT_TRUE(pickMenuAction(m_model, list.siblingAtColumn(1), "Delete All"));
    EXPECT_TRUE(jobs().empty());
    EXPECT_EQ(m_model.rowCount(list), 0);
    EXPECT_EQ(textOf(list.siblingAtColumn(1)), "0");
    EXPECT_EQ(menuOf(m_model, list, true), QStringList{"Add Element"});
}

TEST_F(TreeContainerItem, InsertedInFrontMovesTheOlderRows) {
    show(makeRequest(2, 2, 1));
    QModelIndex const list = at({"Scenario", "Jobs"});
    AssertionRecorder recorder;
    // The new job takes row 0, so J0 moves to row 1 and J1 to row 2.
    ASSERT_TRUE(m_model.insertRows(0, 1, list));
    EXPECT_TRUE(recorder.m_failed.empty());
    ASSERT_EQ(jobs().size(), 3u);
    EXPECT_EQ(jobs()[1].m_identifier, "J0");
    // The value column of a job's row is its position, so the moved rows must be renumbered too.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(textOf(m_model.index(row, 1, list)), std::to_string(row));
    }
    QModelIndex const formerFirst = m_model.index(1, 0, list);
    EXPECT_EQ(textOf(rowAt(m_model, formerFirst, {"identifier"}).siblingAtColumn(1)), "J0");
    QModelIndex const formerSecondDemand =
        rowAt(m_model, m_model.index(2, 0, list), {"Operations", "#1", "Resources", "#0", "resourceIndex"});
    EXPECT_EQ(textOf(formerSecondDemand.siblingAtColumn(1)), "110");
    // The write must land in jobs()[2], where the former second job now is, and not at its old
    // position 1.
    EXPECT_TRUE(m_model.setData(formerSecondDemand.siblingAtColumn(1), 5, Qt::EditRole));
    EXPECT_EQ(jobs()[2].m_operations[1].m_resources[0].m_resourceIndex, 5u);
}

TEST_F(TreeContainerItem, CountZeroChangesNothing) {
    show(makeRequest(2, 0, 0));
    // A copy, so that it cannot follow a change the model makes to its own request.
    scheduler::Request const before = m_model.getRequest();
    QModelIndex const list = at({"Scenario", "Jobs"});
    EXPECT_FALSE(m_model.insertRows(0, 0, list));
    EXPECT_TRUE(m_model.getRequest() == before);
    EXPECT_EQ(m_model.rowCount(list), 2);
}

TEST_F(TreeContainerItem, DeleteTheSecondOfThree) {
    show(makeRequest(3, 2, 2));
    QModelIndex const list = at({"Scenario", "Jobs"});
    ASSERT_TRUE(pickMenuAction(m_model, m_model.index(1, 0, list), "Delete"));
    ASSERT_EQ(jobs().size(), 2u);
    EXPECT_EQ(jobs()[1].m_identifier, "J2");
    EXPECT_EQ(textOf(list.siblingAtColumn(1)), "2");
    QModelIndex const formerThird = m_model.index(1, 0, list);
    EXPECT_EQ(textOf(formerThird.siblingAtColumn(1)), "1");
    EXPECT_EQ(textOf(rowAt(m_model, formerThird, {"identifier"}).siblingAtColumn(1)), "J2");
    QModelIndex const duration = rowAt(m_model, formerThird, {"Operations", "#1", "processingDuration"});
    EXPECT_EQ(textOf(duration.siblingAtColumn(1)), "210");
    // Row 1 held J1 before the deletion; writing through it must now change J2, which moved to
    // jobs()[1].
    EXPECT_TRUE(m_model.setData(duration.siblingAtColumn(1), 7, Qt::EditRole));
    EXPECT_EQ(jobs()[1].m_operations[1].m_processingDuration, base::Duration(7));
}

}  // namespace
}  // namespace calvora::test
