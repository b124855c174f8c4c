/*
 * Checks what the tree view and its delegate do with a cell: the text shown, the editor opened,
 * the value stored on leaving it, and the context menu of a row. The fixture builds a small model
 * whose rows refer to the members of one Fields object, so an edit can be compared directly with
 * the member. Some tests call the delegate's create, fill and store steps themselves; others open
 * the editor through the view and confirm it, which brings in its geometry and its signals. The
 * menu tests use the program's own models and answer the popup from a timer.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <boost/optional/optional.hpp>
#include <boost/optional/optional_io.hpp>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include "TreeTestSupport.h"
#include "calvora/tree/ConfigurationModel.h"
#include "calvora/tree/EditableValueItem.h"
#include "calvora/tree/MasterModel.h"
#include "calvora/tree/MasterModelDelegate.h"
#include "calvora/tree/MasterView.h"
#include "calvora/tree/ObjectiveFunctionModel.h"
#include "calvora/tree/ParametersModel.h"
#include "drawer/VisualizationConfiguration.h"

namespace calvora::test {
namespace {

using Mode = drawer::VisualizationConfiguration::Mode;

// One field of every kind the delegate treats on its own.
struct Fields {
    base::PointInTime m_pointInTime{0};
    // 1 h, 2 min and 5 s, shown as 01:02:05.
    base::Duration m_shortDuration{3725};
    // One second more than the last time of day, so it is shown as a number of seconds even in
    // date mode.
    base::Duration m_day{86400};
    // Beyond the range of int, so an editor limited to int could not hold it.
    unsigned m_count = std::numeric_limits<unsigned>::max();
    // Nine decimals, two more than the editor shows, so storing the editor's rounded number would
    // be noticed.
    double m_real = 0.123456789;
    // Would become 0.0001235 if it were rounded to the editor's seven decimals.
    float m_single = 0.000123456f;
    int m_number = -5;
    Mode m_mode = Mode::Jobs;
    std::string m_text = "text";
    // Starts empty, unlike the other fields, which begin with a value.
    boost::optional<unsigned> m_optionalCount;
};

class TreeDelegate : public ::testing::Test {
protected:
    TreeDelegate() {
        add("pointInTime", &Fields::m_pointInTime);
        add("shortDuration", &Fields::m_shortDuration);
        add("day", &Fields::m_day);
        add("count", &Fields::m_count);
        add("real", &Fields::m_real);
        add("single", &Fields::m_single);
        add("number", &Fields::m_number);
        add("mode", &Fields::m_mode);
        add("text", &Fields::m_text);
        add("optionalCount", &Fields::m_optionalCount);
        m_view.setModel(&m_model);
        m_view.resize(400, 400);
    }

    // Builds a reference from the fields object and a member pointer and hands it to a new
    // top-level row. Editing the row's value therefore writes straight into m_fields.
    template <typename Field>
    void add(char const* a_caption, Field Fields::*a_member) {
        using Root = ReferenceObjects::ObjectReference<Fields>;
        using Reference = ReferenceObjects::MemberReference<Root, Field, Fields>;
        m_model.addItem(std::make_shared<EditableValueItem<Reference>>(m_model.getRoot(), a_caption,
                                                                       Reference(Root(m_fields), a_member)));
    }

    // The row is found by its caption in column 0; the value is in column 1 of the same row.
    QModelIndex valueOf(char const* a_caption) const {
        return rowAt(m_model, QModelIndex(), {a_caption}).siblingAtColumn(1);
    }

    QAbstractItemDelegate& delegate() { return *m_view.itemDelegate(); }

    // Creates the editor without filling it; a test that needs the cell's value in it calls
    // setEditorData next. The caller owns the editor, and deleting it also takes it off the
    // viewport, its parent.
    std::unique_ptr<QWidget> editorFor(QModelIndex const& a_index) {
        return std::unique_ptr<QWidget>(delegate().createEditor(m_view.viewport(), QStyleOptionViewItem(), a_index));
    }

    // Opens the cell's editor through the view, as a user does; null when none opens.
    QWidget* openInView(QModelIndex const& a_index) {
        m_view.show();
        m_view.setCurrentIndex(a_index);
        m_view.edit(a_index);
        // The editor belongs to the view, so callers must not delete it.
        return m_view.indexWidget(a_index);
    }

    // Leaves the editor as the user does, committing its value.
    void confirm(QWidget* a_editor) {
        // The commit has to come first, because on closeEditor the view gives up the editor whose
        // value the commit reads.
        emit delegate().commitData(a_editor);
        emit delegate().closeEditor(a_editor);
    }

    QString shown(char const* a_caption) {
        // displayText is a member of QStyledItemDelegate, not of the abstract type the view
        // returns.
        auto& styled = static_cast<QStyledItemDelegate&>(delegate());
        return styled.displayText(valueOf(a_caption).data(), QLocale::c());
    }

    // Declared before the model and the view: members are destroyed in reverse order, so the rows
    // never refer to fields that are gone.
    Fields m_fields;
    TestModel m_model;
    MasterView m_view;
};

TEST_F(TreeDelegate, ShowsTimesInFixedFormats) {
    RawSeconds const raw(false);
    ::testSupport::ScopedTimeZone const utc("UTC0");
    EXPECT_EQ(shown("pointInTime"), "1970-01-01 00:00:00");
    EXPECT_EQ(shown("shortDuration"), "01:02:05");
    EXPECT_EQ(shown("day"), "86400");
}

// The same two cells get a date and a time editor when raw seconds are off; the mode alone changes
// the editor.
TEST_F(TreeDelegate, RawSecondsGiveIntegerEditors) {
    RawSeconds const raw(true);
    EXPECT_EQ(shown("pointInTime"), "0");
    EXPECT_EQ(shown("shortDuration"), "3725");
    for (char const* caption : {"pointInTime", "shortDuration"}) {
        std::unique_ptr<QWidget> const editor = editorFor(valueOf(caption));
        EXPECT_NE(qobject_cast<QSpinBox*>(editor.get()), nullptr) << caption;
    }
}

TEST_F(TreeDelegate, DateTimeEditorHoldsOnlyStorablePointsInTime) {
    RawSeconds const raw(false);
    std::unique_ptr<QWidget> const editor = editorFor(valueOf("pointInTime"));
    auto* const dateTimeEdit = qobject_cast<QDateTimeEdit*>(editor.get());
    ASSERT_NE(dateTimeEdit, nullptr);
    // QTimeEdit derives from QDateTimeEdit, so the cast above would succeed for a time editor as
    // well.
    EXPECT_EQ(qobject_cast<QTimeEdit*>(editor.get()), nullptr);
    // The editor starts at the epoch, although a point in time can hold negative seconds.
    EXPECT_EQ(dateTimeEdit->minimumDateTime().toSecsSinceEpoch(), 0);
    EXPECT_EQ(dateTimeEdit->maximumDateTime().toSecsSinceEpoch(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(dateTimeEdit->displayFormat(), "yyyy-MM-dd hh:mm:ss");
    EXPECT_TRUE(dateTimeEdit->calendarPopup());

    std::unique_ptr<QWidget> const timeEditor = editorFor(valueOf("shortDuration"));
    auto* const timeEdit = qobject_cast<QTimeEdit*>(timeEditor.get());
    ASSERT_NE(timeEdit, nullptr);
    EXPECT_EQ(timeEdit->displayFormat(), "HH:mm:ss");

    // Below the epoch the editor stays at the epoch.
    delegate().setEditorData(dateTimeEdit, valueOf("pointInTime"));
    // One hour before the minimum; the editor moves it up to the minimum instead of keeping it.
    dateTimeEdit->setDateTime(QDateTime::fromSecsSinceEpoch(-3600, Qt::UTC));
    EXPECT_EQ(dateTimeEdit->dateTime().toSecsSinceEpoch(), 0);
}

// The keys that step a value step the section under the cursor of the typed
// text, also after typing.
TEST_F(TreeDelegate, UpStepsTheSectionUnderTheCursor) {
    RawSeconds const raw(false);
    ::testSupport::ScopedTimeZone const utc("UTC0");
    auto* const editor = qobject_cast<QDateTimeEdit*>(openInView(valueOf("pointInTime")));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // Puts the cursor into the year, so the digits typed next replace 1970.
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClicks(editor, "2001");
    editor->findChild<QLineEdit*>()->setCursorPosition(6);  // in the month, as a click puts it
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(editor->text(), "2001-02-01 00:00:00");
    confirm(editor);
    // Midnight of 2001-02-01 in UTC: 978307200 for the start of 2001 plus 31 days of 86400
    // seconds.
    EXPECT_EQ(m_fields.m_pointInTime, base::PointInTime(980985600));
}

TEST_F(TreeDelegate, NumbersGetEditorsOverTheirWholeRange) {
    std::unique_ptr<QWidget> const real = editorFor(valueOf("real"));
    auto* const realBox = qobject_cast<QDoubleSpinBox*>(real.get());
    ASSERT_NE(realBox, nullptr);
    EXPECT_EQ(realBox->decimals(), 7);

    std::unique_ptr<QWidget> const single = editorFor(valueOf("single"));
    auto* const singleBox = qobject_cast<QDoubleSpinBox*>(single.get());
    ASSERT_NE(singleBox, nullptr);
    EXPECT_EQ(singleBox->decimals(), 7);
    // 2.5 has an exact float value, so the stored member can be compared for equality.
    singleBox->setValue(2.5);
    delegate().setModelData(singleBox, &m_model, valueOf("single"));
    EXPECT_EQ(m_fields.m_single, 2.5f);

    // Replaces the initial maximum, so that storing the maximum further down is a real change.
    m_fields.m_count = 7;
    std::unique_ptr<QWidget> const count = editorFor(valueOf("count"));
    // A QSpinBox ends at 2147483647. A double holds every 32-bit unsigned value exactly, so the
    // double editor covers the range up to 4294967295 without loss.
    auto* const countBox = qobject_cast<QDoubleSpinBox*>(count.get());
    ASSERT_NE(countBox, nullptr);
    delegate().setEditorData(countBox, valueOf("count"));
    EXPECT_EQ(countBox->value(), 7.0);
    EXPECT_EQ(countBox->maximum(), 4294967295.0);
    EXPECT_EQ(countBox->minimum(), 0.0);
    countBox->setValue(4294967295.0);
    delegate().setModelData(countBox, &m_model, valueOf("count"));
    EXPECT_EQ(m_fields.m_count, 4294967295u);
    // The editor's minimum of 0 catches the negative number, so 0 is stored and nothing wraps
    // around to a large count.
    countBox->setValue(-1.0);
    delegate().setModelData(countBox, &m_model, valueOf("count"));
    EXPECT_EQ(m_fields.m_count, 0u);

    std::unique_ptr<QWidget> const number = editorFor(valueOf("number"));
    // A signed int fits the range of QSpinBox and needs no double editor.
    EXPECT_NE(qobject_cast<QSpinBox*>(number.get()), nullptr);
}

// Confirming an editor without a change stores the value it opened on, as the
// model holds it: the field keeps its value exactly and no change is reported.
struct UnchangedCase {
    char const* m_name;
    char const* m_caption;
    // Decides which editor a time cell gets, so it must be set before the editor is created.
    bool m_rawSeconds;
};

void PrintTo(UnchangedCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

// Reuses the fixture with its rows and adds the parameter that TEST_P needs.
class TreeDelegateUnchanged : public TreeDelegate, public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(TreeDelegateUnchanged, LeavingAnEditorChangesNothing) {
    RawSeconds const raw(GetParam().m_rawSeconds);
    Fields const before = m_fields;
    // Watches from before the first editor opens and keeps counting, so the check after the second
    // pass covers both passes.
    QSignalSpy const changes(&m_model, &QAbstractItemModel::dataChanged);
    QModelIndex const index = valueOf(GetParam().m_caption);
    std::unique_ptr<QWidget> const editor = editorFor(index);
    ASSERT_NE(editor, nullptr);
    delegate().setEditorData(editor.get(), index);
    // Stores without any input in between. For the real field the editor can show only 0.1234568,
    // yet the member must stay 0.123456789.
    delegate().setModelData(editor.get(), &m_model, index);
    EXPECT_EQ(changes.count(), 0);
    // Compared for exact equality, floating-point members included, since even a tiny rounding
    // would be a change.
    EXPECT_EQ(m_fields.m_count, before.m_count);
    EXPECT_EQ(m_fields.m_real, before.m_real);
    EXPECT_EQ(m_fields.m_single, before.m_single);
    EXPECT_EQ(m_fields.m_mode, before.m_mode);
    EXPECT_EQ(m_fields.m_pointInTime, before.m_pointInTime);
    EXPECT_EQ(m_fields.m_shortDuration, before.m_shortDuration);

    // The same through the view: open, then close with a commit.
    QWidget* const open = openInView(index);
    ASSERT_NE(open, nullptr);
    confirm(open);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(m_fields.m_count, before.m_count);
    EXPECT_EQ(m_fields.m_real, before.m_real);
    EXPECT_EQ(m_fields.m_single, before.m_single);
}

// The two time cases run with raw seconds off, because raw mode would give them spin boxes instead
// of the date and time editors meant here.
INSTANTIATE_TEST_SUITE_P(Fields, TreeDelegateUnchanged,
                         ::testing::Values(UnchangedCase{"LargestUnsigned", "count", true},
                                           UnchangedCase{"NineDecimals", "real", true},
                                           UnchangedCase{"Float", "single", true},
                                           UnchangedCase{"Enumeration", "mode", true},
                                           UnchangedCase{"DateTime", "pointInTime", false},
                                           UnchangedCase{"TimeOfDay", "shortDuration", false}),
                         [](::testing::TestParamInfo<UnchangedCase> const& a_info) { return a_info.param.m_name; });

// An editor opened on a cell narrower than itself is widened to its own width.
TEST_F(TreeDelegate, EditorsAreWideEnoughForTheirValue) {
    RawSeconds const raw(false);
    m_view.header()->resizeSection(0, 100);
    // Far narrower than a date with its time, so the editor has to grow beyond its cell.
    m_view.header()->resizeSection(1, 40);
    // Otherwise the last column would stretch over the rest of the view and the editor would fit
    // without being widened.
    m_view.header()->setStretchLastSection(false);
    QWidget* const editor = openInView(valueOf("pointInTime"));
    ASSERT_NE(editor, nullptr);
    EXPECT_GE(editor->width(), editor->sizeHint().width());
    // The widened editor must still begin inside the viewport, or the start of its text would be
    // cut off.
    EXPECT_GE(editor->geometry().left(), 0);
}

// An empty optional opens its editor on 0; confirming it unchanged stores 0.
TEST_F(TreeDelegate, EmptyOptionalConfirmedUnchangedStoresZero) {
    QSignalSpy const changes(&m_model, &QAbstractItemModel::dataChanged);
    QWidget* const open = openInView(valueOf("optionalCount"));
    ASSERT_NE(open, nullptr);
    confirm(open);
    EXPECT_EQ(m_fields.m_optionalCount, boost::optional<unsigned>(0));
    // Going from empty to 0 counts as a change and is reported once, in contrast to the unchanged
    // cases above.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(TreeDelegate, EnumerationChoiceReachesTheModelAtOnce) {
    QModelIndex const index = valueOf("mode");
    auto* const comboBox = qobject_cast<QComboBox*>(openInView(index));
    ASSERT_NE(comboBox, nullptr);
    EXPECT_FALSE(comboBox->hasFrame());
    EXPECT_FALSE(comboBox->isEditable());
    EXPECT_EQ(comboBox->count(), 3);
    EXPECT_EQ(comboBox->maxVisibleItems(), 3);
    EXPECT_EQ(comboBox->itemText(0), "Resources");
    EXPECT_EQ(comboBox->itemText(2), "JobsAndTargets");
    // Opens on Jobs, the second of the three modes, which is the value of the field.
    EXPECT_EQ(comboBox->currentIndex(), 1);

    QSignalSpy const changes(&m_model, &QAbstractItemModel::dataChanged);
    // No confirm follows: choosing an entry alone must store it and report one change, while the
    // editor stays open.
    comboBox->setCurrentIndex(2);
    EXPECT_EQ(m_fields.m_mode, Mode::JobsAndTargets);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(m_view.indexWidget(index), comboBox);  // still open
    EXPECT_EQ(textOf(index), "JobsAndTargets");
}

// The texts of the context menu a right click at the point shows, with "-"
// before each disabled action; the action of a_pick is chosen when given.
QStringList contextMenuAt(MasterView& a_view, QPoint const& a_point, QString const& a_pick = QString()) {
    QStringList texts;
    bool shown = false;
    // Queued before the event is sent, because a popup run with exec() holds the sender until it
    // closes. The timer then fires inside the popup's own event loop, where the menu can be read
    // and answered.
    QTimer::singleShot(0, [&] {
        auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No popup is open, so shown stays false and the list stays empty; callers read an empty
        // list as no menu.
        if (menu == nullptr) {
            return;
        }
        shown = true;
        QAction* chosen = nullptr;
        for (QAction* const action : menu->actions()) {
            texts.append((action->isEnabled() ? "" : "-") + action->text());
            if (action->text() == a_pick) {
                chosen = action;
            }
        }
        if (chosen != nullptr) {
            // Chosen by keyboard, as a user could do it, which triggers the action and closes the
            // menu.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // Without a pick the menu has to be closed here, or the call that opened it would not
            // return.
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, a_point, a_view.viewport()->mapToGlobal(a_point));
    QApplication::sendEvent(a_view.viewport(), &event);
    // When no menu opened, the timer is still waiting. It must run now, because it refers to local
    // variables that end with this function.
    QCoreApplication::processEvents();
    if (!shown) {
        EXPECT_TRUE(texts.isEmpty());
    }
    return texts;
}

QPoint centreOf(MasterView& a_view, QModelIndex const& a_index) {
    // The rectangle depends on the scroll position, so scrolling has to come first.
    a_view.scrollTo(a_index);
    return a_view.visualRect(a_index).center();
}

TEST(TreeDelegateMenu, ListRowsOfferTheirActions) {
    MasterModel model;
    // Fatal reporting: the popups' platform warnings are no model faults.
    QAbstractItemModelTester const tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRequest(makeRequest(2, 1, 0));
    MasterView view;
    view.setModel(&model);
    view.resize(500, 800);
    view.show();
    // Rows under a collapsed parent have no rectangle to click on.
    view.expandAll();
    QModelIndex const jobs = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"});
    QModelIndex const firstJob = model.index(0, 0, jobs);

    QMenu menu;
    model.getItem(firstJob)->fillContextMenu(menu);
    // Fatal on failure, since the next line reads the first action.
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "Delete");

    EXPECT_EQ(contextMenuAt(view, centreOf(view, jobs)), QStringList({"Add Element", "Delete All"}));
    EXPECT_EQ(contextMenuAt(view, centreOf(view, jobs.siblingAtColumn(1))), QStringList({"Add Element", "Delete All"}));
    // Picks Delete on J0, which leaves J1 as the one remaining job.
    EXPECT_EQ(contextMenuAt(view, centreOf(view, firstJob), "Delete"), QStringList({"Delete"}));
    ASSERT_EQ(model.getRequest().m_scenario.m_jobs.size(), 1u);
    EXPECT_EQ(model.getRequest().m_scenario.m_jobs[0].m_identifier, "J1");

    // Looked up again, because a plain QModelIndex is not kept up to date when rows are removed.
    QModelIndex const jobsNow = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"});
    EXPECT_EQ(contextMenuAt(view, centreOf(view, jobsNow), "Delete All"), QStringList({"Add Element", "Delete All"}));
    EXPECT_TRUE(model.getRequest().m_scenario.m_jobs.empty());
    QModelIndex const emptyJobs = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"});
    // The leading "-" marks Delete All as disabled now that the list is empty.
    EXPECT_EQ(contextMenuAt(view, centreOf(view, emptyJobs)), QStringList({"Add Element", "-Delete All"}));
}

TEST(TreeDelegateMenu, OtherRowsShowNoMenu) {
    MasterModel model;
    model.setRequest(makeRequest(1, 1, 0));
    MasterView view;
    view.setModel(&model);
    view.resize(500, 800);
    view.show();
    view.collapseAll();
    // Expanding the response alone makes its first row visible and keeps the tree short, so the
    // area below the rows stays free for the last click.
    view.expand(model.getResponseModelIndex());
    EXPECT_TRUE(contextMenuAt(view, centreOf(view, model.getRequestModelIndex())).isEmpty());
    QModelIndex const responseValue = model.index(0, 1, model.getResponseModelIndex());
    ASSERT_TRUE(responseValue.isValid());
    EXPECT_TRUE(contextMenuAt(view, centreOf(view, responseValue)).isEmpty());
    // Five pixels above the lower edge, under the last row, where the click meets no item.
    EXPECT_TRUE(contextMenuAt(view, QPoint(10, view.viewport()->height() - 5)).isEmpty());

    ConfigurationModel configuration;
    ParametersModel parameters;
    ObjectiveFunctionModel objectiveFunction;
    for (QAbstractItemModel* other :
         std::vector<QAbstractItemModel*>{&configuration, &parameters, &objectiveFunction}) {
        // Created inside the loop, so each view is gone before the model it shows.
        MasterView otherView;
        otherView.setModel(other);
        otherView.resize(400, 600);
        otherView.show();
        otherView.expandAll();
        QModelIndex const row = other->index(0, 0, other->index(0, 0));
        // An invalid index would have an empty rectangle, and the check for a missing menu would
        // then say nothing about this row.
        ASSERT_TRUE(row.isValid());
        EXPECT_TRUE(contextMenuAt(otherView, centreOf(otherView, row)).isEmpty());
        EXPECT_TRUE(contextMenuAt(otherView, centreOf(otherView, other->index(0, 0))).isEmpty());
    }
}

}  // namespace
}  // namespace calvora::test
