/*
 * Checks the model as a Qt view sees it: index and parent lookup, the signals sent for insertion,
 * removal and edits, the flags per kind of row, and the reaction to the global raw seconds switch.
 * The fixtures build on one another: the base holds an empty model, one variant runs a table of
 * item kinds through the flags, another fills in a small request for editing. Column 0 carries
 * captions and children, column 1 the values. Signal spies are created after the rows are built
 * and before the call under test, so that the counts cover that call alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QSignalSpy>

#include "TreeTestSupport.h"
#include "calvora/tree/CaptionItem.h"
#include "calvora/tree/HeaderItem.h"

namespace calvora::test {
namespace {

using namespace refs;

class TreeModel : public ::testing::Test {
protected:
    std::shared_ptr<MasterModelItem> root() { return m_model.getRoot(); }

    TestModel m_model;
    // Built from m_model, so it has to be declared after it: members are initialised in order of
    // declaration and destroyed in reverse.
    CheckedModel m_checked{m_model};
};

TEST_F(TreeModel, IndexesParentsAndCounts) {
    auto const top = m_model.addItem(std::make_shared<CaptionItem>(root(), "Top"));
    m_model.addItem(std::make_shared<CaptionItem>(root(), "Second"));
    auto const child = m_model.addItem(std::make_shared<CaptionItem>(top, "Child"));

    EXPECT_EQ(m_model.columnCount(QModelIndex()), 2);
    EXPECT_EQ(m_model.rowCount(QModelIndex()), 2);
    QModelIndex const topIndex = m_model.index(0, 0);
    EXPECT_EQ(m_model.rowCount(topIndex), 1);
    // Children hang under column 0. The same row seen through column 1 has neither rows nor
    // columns, although Top has a child.
    EXPECT_EQ(m_model.rowCount(m_model.index(0, 1)), 0);
    EXPECT_EQ(m_model.columnCount(m_model.index(0, 1)), 0);
    // With two rows and two columns, the valid positions are 0 and 1. Anything outside, or below a
    // column 1 parent, yields an invalid index instead of an error.
    EXPECT_FALSE(m_model.index(0, 2, QModelIndex()).isValid());
    EXPECT_FALSE(m_model.index(2, 0, QModelIndex()).isValid());
    EXPECT_FALSE(m_model.index(-1, 0, QModelIndex()).isValid());
    EXPECT_FALSE(m_model.index(0, 0, m_model.index(0, 1)).isValid());
    // A top-level row reports an invalid parent, not an index for the root item, yet getItem maps
    // that invalid index back to the root.
    EXPECT_FALSE(m_model.parent(topIndex).isValid());
    EXPECT_FALSE(m_model.parent(QModelIndex()).isValid());

    QModelIndex const childIndex = m_model.index(0, 1, topIndex);
    EXPECT_EQ(m_model.getItem(childIndex), child.get());
    // The parent is given in column 0 even when asked from a cell in column 1. Qt expects one
    // index per parent, or views would see two different parents for the same row.
    EXPECT_EQ(m_model.parent(childIndex), topIndex);
    EXPECT_EQ(m_model.getItem(QModelIndex()), root().get());
    EXPECT_EQ(m_model.createIndexIntern(1, *child), childIndex);
    EXPECT_EQ(m_model.data(childIndex, Qt::DisplayRole), QVariant());
    EXPECT_EQ(m_model.data(m_model.index(0, 0, topIndex), Qt::DisplayRole), QVariant("Child"));
    EXPECT_FALSE(m_model.data(QModelIndex(), Qt::DisplayRole).isValid());
}

TEST_F(TreeModel, AddItemWithoutLivingParentAddsNothing) {
    QSignalSpy inserted(&m_model, &QAbstractItemModel::rowsInserted);
    // The temporary parent dies with this statement, which leaves the orphan with an expired link.
    auto const orphan = std::make_shared<CaptionItem>(std::make_shared<CaptionItem>(root(), "Gone"), "Orphan");
    // The item is handed back even though it was not inserted, so the return value does not tell
    // whether a row was added; the missing signal and the row count do.
    EXPECT_EQ(m_model.addItem(orphan), orphan);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(m_model.rowCount(), 0);
}

TEST_F(TreeModel, RemoveChildrenDropsTheSubtreeAnnounced) {
    auto const top = m_model.addItem(std::make_shared<CaptionItem>(root(), "Top"));
    for (int k = 0; k < 3; ++k) {
        m_model.addItem(std::make_shared<CaptionItem>(top, "Child"));
    }
    QSignalSpy removed(&m_model, &QAbstractItemModel::rowsRemoved);
    m_model.removeChildren(*top);
    // Three children leave in one announcement covering rows 0 to 2, not in three separate ones.
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].value<QModelIndex>(), m_model.index(0, 0));
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(removed[0][2].toInt(), 2);
    // Nothing is left to remove, so no signal may follow. The range for zero children would run
    // from 0 to -1, which Qt does not accept.
    m_model.removeChildren(*top);
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(TreeModel, InsertRowsOnlyUnderLists) {
    scheduler::Request request = makeRequest(1, 0, 0);
    auto const header = m_model.addItem(std::make_shared<HeaderItem>(root(), "Request"));
    auto const value = m_model.addItem(
        makeValueItem(root(), "weight", MemberReference<JobRef, double, Job>(job(request, 0), &Job::m_weight)));
    auto const list = m_model.addItem(std::make_shared<TestListItem>(root(), "List"));
    m_model.addItem(std::make_shared<CaptionItem>(list, "Old"));
    // Watches the signal sent before an insertion, so that a refusal which came after the
    // announcement would be caught as well.
    QSignalSpy announced(&m_model, &QAbstractItemModel::rowsAboutToBeInserted);

    // Header, value and root are refused by a plain false. The base item raises an exception when
    // told to insert rows itself, so the model has to keep such calls from getting that far.
    EXPECT_FALSE(m_model.insertRows(0, 1, m_model.index(0, 0)));
    EXPECT_FALSE(m_model.insertRows(0, 1, m_model.index(1, 0)));
    EXPECT_FALSE(m_model.insertRows(0, 1, QModelIndex()));
    EXPECT_EQ(announced.count(), 0);

    QModelIndex const listIndex = m_model.index(2, 0);
    // Two rows inserted in front of Old are announced as rows 0 to 1 and push Old from 0 to 2.
    EXPECT_TRUE(m_model.insertRows(0, 2, listIndex));
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced[0][1].toInt(), 0);
    EXPECT_EQ(announced[0][2].toInt(), 1);
    EXPECT_EQ(m_model.index(2, 0, listIndex).data(), QVariant("Old"));
}

// Flags by kind of row and column.
struct FlagsCase {
    // Also becomes the suffix of the test name, so it must be unique among the cases and consist
    // of letters, digits or underscores.
    std::string m_name;
    // Builds the row under the given parent. The request comes as a mutable reference because
    // value rows are bound to members inside it, not to copies.
    std::function<std::shared_ptr<MasterModelItem>(std::shared_ptr<MasterModelItem> const&, scheduler::Request&)> m_make;
    // What column 1 has on top of selectable and enabled; empty for rows that add nothing.
    Qt::ItemFlags m_column1;
};

// Found by GoogleTest through argument-dependent lookup, so that a failing case is reported by
// name and not as raw bytes.
void PrintTo(FlagsCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from TreeModel.
class TreeModelFlags : public TreeModel, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(TreeModelFlags, OnlyColumnOneIsEditableOrCheckable) {
    scheduler::Request request = makeRequest(1, 0, 0);
    m_model.addItem(GetParam().m_make(root(), request));
    Qt::ItemFlags const plain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    EXPECT_EQ(m_model.flags(m_model.index(0, 0)), plain);
    // The extra flags must show up here and not in column 0, which is checked against the plain
    // set above.
    EXPECT_EQ(m_model.flags(m_model.index(0, 1)), plain | GetParam().m_column1);
    EXPECT_EQ(m_model.flags(QModelIndex()), Qt::NoItemFlags);
}

JobRef firstJob(scheduler::Request& a_request) { return job(a_request, 0); }
using ParametersRef = MemberReference<RequestRef, scheduler::Parameters, Request>;
using ParametersBoolRef = MemberReference<ParametersRef, bool, scheduler::Parameters>;

// Two things decide the expected flags. A bool is checkable, in the plain value row as well as in
// the editable one, and does not get the editable flag in either. A double is editable in the
// editable row and adds nothing in the plain one.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TreeModelFlags,
    ::testing::Values(
        FlagsCase{"plain", [](auto const& a_parent, auto&) { return std::make_shared<MasterModelItem>(a_parent); }, {}},
        FlagsCase{"caption", [](auto const& a_parent, auto&) { return std::make_shared<CaptionItem>(a_parent, "c"); }, {}},
        FlagsCase{"header", [](auto const& a_parent, auto&) { return std::make_shared<HeaderItem>(a_parent, "h"); }, {}},
        FlagsCase{"list", [](auto const& a_parent, auto&) { return std::make_shared<TestListItem>(a_parent, "l"); }, {}},
        FlagsCase{"value",
                  [](auto const& a_parent, scheduler::Request& a_request) {
                      return makeValueItem(a_parent, "w",
                                           MemberReference<JobRef, double, Job>(firstJob(a_request), &Job::m_weight));
                  },
                  {}},
        FlagsCase{"valueBool",
                  [](auto const& a_parent, scheduler::Request& a_request) {
                      // The reference takes two hops, from the request to its parameters and from
                      // there to the flag.
                      return makeValueItem(a_parent, "b",
                                           ParametersBoolRef({RequestRef(a_request), &Request::m_parameters},
                                                             &scheduler::Parameters::m_performHillClimbing));
                  },
                  Qt::ItemIsUserCheckable},
        FlagsCase{"editable",
                  [](auto const& a_parent, scheduler::Request& a_request) -> std::shared_ptr<MasterModelItem> {
                      using Ref = MemberReference<JobRef, double, Job>;
                      return std::make_shared<TestEditableItem<Ref>>(a_parent, "w", Ref(firstJob(a_request), &Job::m_weight));
                  },
                  Qt::ItemIsEditable},
        FlagsCase{"editableBool",
                  [](auto const& a_parent, scheduler::Request& a_request) -> std::shared_ptr<MasterModelItem> {
                      return std::make_shared<TestEditableItem<ParametersBoolRef>>(
                          a_parent, "b",
                          ParametersBoolRef({RequestRef(a_request), &Request::m_parameters},
                                            &scheduler::Parameters::m_performSimulatedAnnealing));
                  },
                  Qt::ItemIsUserCheckable}),
    [](::testing::TestParamInfo<FlagsCase> const& a_info) { return a_info.param.m_name; });

// Request / Scenario / Jobs / Job 1 / weight, each row a caption but the last two.
class TreeModelEditing : public TreeModel {
protected:
    void SetUp() override {
        // Filled before the rows are built, since they refer to jobs inside this object.
        m_request = makeRequest(2, 0, 0);
        auto const header = m_model.addItem(std::make_shared<HeaderItem>(root(), "Request"));
        auto const scenario = m_model.addItem(std::make_shared<CaptionItem>(header, "Scenario"));
        auto const jobs = m_model.addItem(std::make_shared<CaptionItem>(scenario, "Jobs"));
        for (unsigned j = 0; j < 2; ++j) {
            auto const row = m_model.addItem(makeValueItem(jobs, "Job", job(m_request, j)));
            using Ref = MemberReference<JobRef, double, Job>;
            // Overwritten on each pass, so it ends as the weight of the second job, at row 1. A
            // mix-up with the first job would therefore show.
            m_weight = m_model.addItem(std::make_shared<TestEditableItem<Ref>>(row, "weight", Ref(job(m_request, j), &Job::m_weight)));
        }
    }

    scheduler::Request m_request;
    std::shared_ptr<MasterModelItem> m_weight;
};

TEST_F(TreeModelEditing, ChangeReportsTheCellThenEachAncestor) {
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    QModelIndex const cell = m_model.createIndexIntern(1, *m_weight);
    // The job starts with weight 2, so 2.5 is a real change. It has to arrive in the request
    // itself, not just in the row.
    EXPECT_TRUE(m_model.setData(cell, 2.5, Qt::EditRole));
    EXPECT_EQ(m_request.m_scenario.m_jobs[1].m_weight, 2.5);
    EXPECT_EQ(m_model.data(cell, Qt::DisplayRole), QVariant(2.5));

    std::vector<std::string> captions;
    // Each signal names a single cell in column 1, and its empty role list tells Qt that all roles
    // may have changed. Ancestors are included because their text can be made from values beneath
    // them. The caption is read from column 0 of the same row to identify the sender.
    for (QList<QVariant> const& signal : changed) {
        QModelIndex const topLeft = signal[0].value<QModelIndex>();
        EXPECT_EQ(signal[1].value<QModelIndex>(), topLeft);
        EXPECT_EQ(topLeft.column(), 1);
        EXPECT_TRUE(signal[2].value<QVector<int>>().isEmpty());
        captions.push_back(topLeft.siblingAtColumn(0).data().toString().toStdString());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"weight", "Job", "Jobs", "Scenario", "Request"}));
    // Both job rows carry the caption Job, so the row number is needed to prove that the second
    // one was reported.
    EXPECT_EQ(changed[1][0].value<QModelIndex>().row(), 1);
}

TEST_F(TreeModelEditing, RefusedOrUnchangedEditReportsNothing) {
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    QModelIndex const cell = m_model.createIndexIntern(1, *m_weight);
    EXPECT_FALSE(m_model.setData(cell, 2.0, Qt::EditRole));  // job 1 weighs 2 already
    // A size cannot be turned into a double. QVariant would give 0 for a failed conversion, so the
    // failure has to be noticed before anything is written.
    EXPECT_FALSE(m_model.setData(cell, QVariant::fromValue(QSize(1, 1)), Qt::EditRole));
    // The caption column, the root and a header row refuse the value too, although it differs from
    // the stored one.
    EXPECT_FALSE(m_model.setData(m_model.createIndexIntern(0, *m_weight), 3.0, Qt::EditRole));
    EXPECT_FALSE(m_model.setData(QModelIndex(), 3.0, Qt::EditRole));
    EXPECT_FALSE(m_model.setData(m_model.index(0, 1), 3.0, Qt::EditRole));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_request.m_scenario.m_jobs[1].m_weight, 2.0);
}

TEST(TreeModelRawSeconds, EveryModelReportsEachSwitch) {
    GlobalConfiguration& configuration = GlobalConfiguration::instance();
    EXPECT_EQ(&configuration, &GlobalConfiguration::instance());
    // The configuration is one object for the whole process. The test relies on raw seconds being
    // on at the start and has to leave them on for tests that follow.
    EXPECT_TRUE(configuration.useRawSeconds());
    TestModel first;
    TestModel second;
    // Has no rows, so there is no last row to report; the switch must cope with that too.
    TestModel empty;
    CheckedModel const checkedFirst(first);
    CheckedModel const checkedSecond(second);
    for (int k = 0; k < 3; ++k) {
        first.addItem(std::make_shared<CaptionItem>(first.getRoot(), "Row"));
    }
    second.addItem(std::make_shared<CaptionItem>(second.getRoot(), "Row"));
    QSignalSpy toggled(&configuration, &GlobalConfiguration::useRawSecondsToggled);
    QSignalSpy firstChanged(&first, &QAbstractItemModel::dataChanged);
    QSignalSpy secondChanged(&second, &QAbstractItemModel::dataChanged);

    // The value is already true, and still the signal is sent and the models report: it is the
    // call that counts, not a difference in value.
    configuration.setUseRawSeconds(true);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled[0][0], QVariant(true));
    ASSERT_EQ(firstChanged.count(), 1);
    EXPECT_EQ(firstChanged[0][0].value<QModelIndex>(), first.index(0, 0));
    // One signal spans the block from row 0, column 0 to row 2, column 1. The second model, with a
    // single row, ends at row 0.
    EXPECT_EQ(firstChanged[0][1].value<QModelIndex>(), first.index(2, 1));
    ASSERT_EQ(secondChanged.count(), 1);
    EXPECT_EQ(secondChanged[0][1].value<QModelIndex>(), second.index(0, 1));

    {
        // Switches on construction and back on destruction. That adds two reports to the first
        // one, hence the counts of 3 below.
        RawSeconds const dates(false);
        EXPECT_FALSE(configuration.useRawSeconds());
    }
    EXPECT_TRUE(configuration.useRawSeconds());
    EXPECT_EQ(firstChanged.count(), 3);
    EXPECT_EQ(toggled.count(), 3);
}

}  // namespace
}  // namespace calvora::test
