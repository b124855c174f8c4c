/*
 * Checks the main window of the workbench from the outside. Each test builds its own MainWindow,
 * then either reads the state it starts in or triggers actions and calls setters, and compares the
 * widgets, the master model or the global configuration with what is expected. Where a message box
 * is expected, a ModalBoxRecorder has to exist before the code that shows it, because a modal box
 * would otherwise wait for a user and the test would hang. Two parameterized suites run one test
 * body over a table: kinds of thrown values, and sets of job release dates.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>

#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "calvora/CalvoraApp.h"
#include "calvora/GlobalConfiguration.h"
#include "calvora/shell/LicenseWindow.h"
#include "calvora/shell/MainWindow.h"
#include "cute/TimelineDecorator.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

// One row of the table below: the action's object name in the form, followed by the properties it
// must have right after the window is built. An empty shortcut stands for an action without one.
struct ActionCase {
    char const* name;
    char const* text;
    char const* shortcut;
    bool enabled;
    bool checkable;
    bool checked;
    bool hasIcon;
};

TEST(CalvoraMainWindow, ActionsHaveTheirTextsShortcutsAndStartStates) {
    MainWindow window;
    ActionCase const cases[] = {
        {"actionNew", "New", "", true, false, false, true},
        {"actionImportXML", "Import XML (ZQ Data Schema)", "", true, false, false, true},
        {"actionExportXML", "Export XML (ZQ Data Schema)", "", false, false, false, true},
        {"actionOpenTestcase", "Open Testcase", "", true, false, false, true},
        {"actionSaveTestcase", "Save Testcase", "", true, false, false, true},
        {"actionImportRequest", "Import Request", "", true, false, false, true},
        {"actionSaveRequest", "Save Request", "", true, false, false, true},
        {"actionExportCJS", "Export CJS", "", true, false, false, true},
        {"actionExit", "Exit", "", true, false, false, true},
        {"actionCalculate", "Calculate", "F5", true, false, false, true},
        {"actionCreateRandom", "Create Random", "F4", true, false, false, true},
        {"actionReduceFailingRequest", "Reduce Failing Request", "", true, false, false, false},
        {"actionRemoveUnreferencedResources", "Remove Unreferenced Resources", "", true, false, false, false},
        {"actionRemoveUnselectedOperations", "Remove Unselected Operations", "", true, false, false, false},
        {"actionFitScene", "Fit Scene", "F10", true, false, false, true},
        {"actionShowSeconds", "Show Seconds instead of Date/Time", "T", true, true, false, true},
        {"actionStatusBar", "Show Statusbar", "", true, true, true, false},
        {"actionFullScreen", "Full Screen", "F11", true, true, false, true},
        {"actionCalvora", "Calvora", "", true, false, false, true},
        {"actionShowLicenses", "Licenses", "", true, false, false, false},
    };
    // The loop below only goes from the table to the window, so it can't notice an action that has
    // no row. Counting the actions by their name prefix closes that gap: the table has 20 rows,
    // and a new action in the form needs both a row and a higher count.
    QList<QAction*> const actions = window.findChildren<QAction*>(QRegularExpression("^action"));
    EXPECT_EQ(actions.size(), 20);
    for (ActionCase const& expected : cases) {
        auto* const action = window.findChild<QAction*>(expected.name);
        // A missing action ends the test here, since the lines after it dereference the pointer.
        ASSERT_NE(action, nullptr) << expected.name;
        EXPECT_EQ(action->text(), expected.text) << expected.name;
        EXPECT_EQ(action->shortcut(), QKeySequence(expected.shortcut)) << expected.name;
        EXPECT_EQ(action->isEnabled(), expected.enabled) << expected.name;
        EXPECT_EQ(action->isCheckable(), expected.checkable) << expected.name;
        EXPECT_EQ(action->isChecked(), expected.checked) << expected.name;
        EXPECT_EQ(!action->icon().isNull(), expected.hasIcon) << expected.name;
    }
    EXPECT_EQ(window.getUi().actionCalvora->menuRole(), QAction::AboutRole);
    // two pictures for the check states
    QIcon const seconds = window.getUi().actionShowSeconds->icon();
    // The pixmaps are compared as images because QImage compares by content, while QPixmap has no
    // such comparison.
    EXPECT_NE(seconds.pixmap(48, QIcon::Normal, QIcon::Off).toImage(),
              seconds.pixmap(48, QIcon::Normal, QIcon::On).toImage());
}

TEST(CalvoraMainWindow, StartsWithItsFormsStates) {
    MainWindow window;
    Ui_MainWindow const& ui = window.getUi();
    // shown as "Calvora", with "*" while the request is changed
    EXPECT_EQ(window.windowTitle(), "Calvora[*]");
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_FALSE(window.windowIcon().isNull());
    QStringList titles;
    // The menu bar holds one action per menu, so their texts in order are the menu titles from
    // left to right.
    for (QAction* const menu : ui.menubar->actions()) {
        titles << menu->text();
    }
    EXPECT_EQ(titles, QStringList({"File", "Schedule", "Tools", "View", "About"}));
    EXPECT_FALSE(ui.menuTools->isEnabled());
    // Separators are actions too: 14 entries less five separators leaves nine that a user can
    // choose.
    EXPECT_EQ(ui.menuFile->actions().size(), 14);  // with the five separators
    EXPECT_FALSE(ui.progressInfoSlider->isEnabled());
    // Slider positions count from 1, so with no responses yet the range is the single position 1
    // and the slider is disabled.
    EXPECT_EQ(ui.progressInfoSlider->minimum(), 1);
    EXPECT_EQ(ui.progressInfoSlider->maximum(), 1);
    EXPECT_FALSE(ui.progressInfoStopRun->icon().isNull());
    EXPECT_FALSE(window.isComputationRunning());
    for (char const* dock : {"dockExplorer", "dockConfiguration", "dockProgressInfo", "dockLogViewer",
                             "dockParameters", "dockObjectiveFunction"}) {
        // Docks are looked up by object name, so renaming one in the form fails here with that
        // name in the message.
        EXPECT_NE(window.findChild<QDockWidget*>(dock), nullptr) << dock;
    }
    EXPECT_EQ(window.dockWidgetArea(ui.dockParameters), Qt::RightDockWidgetArea);
}

// Throws from its event handler, as a failing slot or view would.
class ThrowingObject : public QObject {
public:
    explicit ThrowingObject(std::function<void()> a_throw) : m_throw(std::move(a_throw)) {}
    bool event(QEvent* a_event) override {
        // Only the User event throws. Other events take the normal path, so the object behaves
        // like any QObject until the test sends that event.
        if (a_event->type() == QEvent::User) {
            m_throw();
            return true;
        }
        return QObject::event(a_event);
    }

private:
    std::function<void()> m_throw;
};

// One kind of thrown value and the box it must lead to. The function is called twice in a test,
// once by the event handler and once by the guard, so it must throw on each call.
struct ExceptionCase {
    char const* name;
    std::function<void()> throwIt;
    char const* title;
    char const* text;
    QMessageBox::Icon icon;
};

// GoogleTest finds this by its name and argument type and prints the case's name in messages,
// instead of the raw bytes of the struct.
void PrintTo(ExceptionCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraExceptionBoxes : public ::testing::TestWithParam<ExceptionCase> {};

TEST_P(CalvoraExceptionBoxes, EventHandlersAndGuardedSlotsShowTheBoxAndGoOn) {
    ExceptionCase const& expected = GetParam();
    ModalBoxRecorder boxes;
    ThrowingObject thrower(expected.throwIt);
    QEvent event(QEvent::User);
    // The handler would return true if nothing were thrown. A result of false, with no exception
    // reaching the test, means the throw was caught on the way through the application's event
    // delivery. This gives the first box.
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    // The same throw by the second route, a guarded call without any event, gives the second box.
    // An exception that got past the guard would fail the test here.
    CalvoraApp::guard(expected.throwIt);
    ASSERT_EQ(boxes.boxes().size(), 2u) << boxes.describe().toStdString();
    for (ModalBoxRecorder::Box const& box : boxes.boxes()) {
        EXPECT_EQ(box.title, expected.title);
        EXPECT_EQ(box.text, expected.text);
        EXPECT_EQ(box.icon, expected.icon);
    }
    // work goes on
    MainWindow window;
    window.getUi().actionNew->trigger();
    EXPECT_EQ(window.getMasterModel().getRequest().m_scenario.m_jobs.size(), 0u);
    // The count is still 2, so creating the window and triggering New showed no box of their own.
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

// An exception object, a string and a C string carry a text, which the box shows as a warning. An
// int carries none, so it stands for every other type and gets the fixed title and text with the
// critical icon. The last argument turns the case's name into the test's name, so names must be
// unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    CalvoraMainWindow, CalvoraExceptionBoxes,
    ::testing::Values(
        ExceptionCase{"runtimeError", [] { throw std::runtime_error("x"); }, "Caught exception", "x",
                      QMessageBox::Warning},
        ExceptionCase{"string", [] { throw std::string("text"); }, "Caught exception", "text", QMessageBox::Warning},
        ExceptionCase{"cString", [] { throw "literal"; }, "Caught exception", "literal", QMessageBox::Warning},
        ExceptionCase{"int", [] { throw 1; }, "Unexpected exception", "An unexpected exception occured",
                      QMessageBox::Critical}),
    [](::testing::TestParamInfo<ExceptionCase> const& a_info) { return std::string(a_info.param.name); });

TEST(CalvoraMainWindow, AFailingActionShowsItsErrorAndTheWindowGoesOn) {
    TemporaryWorkingDirectory directory;
    QFile corrupt(directory.filePath("corrupt.testcase.xml"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // The text stops inside the root element's tag, so the file exists and can be opened but can't
    // be parsed.
    corrupt.write("<?xml version=\"1.0\"?><boost_serialization");
    corrupt.close();
    ScriptedChooserScope chooser;
    // The answer has to be queued before the trigger, because the action runs to its end inside
    // trigger().
    chooser->answers.push_back(corrupt.fileName());
    ModalBoxRecorder boxes;
    MainWindow window;
    window.getUi().actionOpenTestcase->trigger();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Caught exception");
    EXPECT_TRUE(boxes.boxes()[0].text.contains("corrupt.testcase.xml")) << boxes.describe().toStdString();
    // The identifier is still empty after the failed load.
    EXPECT_EQ(window.getMasterModel().getRequest().m_identifier, "");
    window.getUi().actionNew->trigger();
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

struct TimeDisplayCase {
    char const* name;
    std::vector<int> releaseDates;
    bool rawSeconds;
};

void PrintTo(TimeDisplayCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraTimeDisplay : public ::testing::TestWithParam<TimeDisplayCase> {};

// The setting lives in one object shared by the whole process, so a value left by an earlier test
// could make this one pass by chance. Setting the opposite first means only setRequest can bring
// about the expected value. The setting, the action's check mark and the timeline header must then
// agree.
TEST_P(CalvoraTimeDisplay, FollowsTheEarliestReleaseDate) {
    TimeDisplayCase const& expected = GetParam();
    MainWindow window;
    scheduler::Request request;
    for (int const release : expected.releaseDates) {
        scheduler::Job job;
        job.m_releaseDate = base::PointInTime(release);
        request.m_scenario.m_jobs.push_back(job);
    }
    // start from the opposite setting
    GlobalConfiguration::instance().setUseRawSeconds(!expected.rawSeconds);
    window.setRequest(request);
    EXPECT_EQ(GlobalConfiguration::instance().useRawSeconds(), expected.rawSeconds);
    EXPECT_EQ(window.getUi().actionShowSeconds->isChecked(), expected.rawSeconds);
    // a hidden timeline has no date row above its labels
    EXPECT_EQ(window.getTimelineDecorator().getHeaderPaddingTop() == 2, expected.rawSeconds);
}

// The limit is tested from both sides: 946079999 still gives raw seconds, 946080000 gives dates.
// The earliest date stands second in both lists, so looking at the first job alone (1700000000)
// would fail the first of them. A request without jobs has no earliest date and shows raw seconds.
INSTANTIATE_TEST_SUITE_P(CalvoraMainWindow, CalvoraTimeDisplay,
                         ::testing::Values(TimeDisplayCase{"noJobs", {}, true},
                                           TimeDisplayCase{"earliestJustBefore", {1700000000, 946079999}, true},
                                           TimeDisplayCase{"earliestAtTheLimit", {1700000000, 946080000}, false}),
                         [](::testing::TestParamInfo<TimeDisplayCase> const& a_info) {
                             return std::string(a_info.param.name);
                         });

// Positions count from 1. With one response stored, 0 and 2 lie just outside the range on either
// side and must leave the model's response Invalid, while 1 selects the stored one. Its type is
// set to Final so that it can be told from the initial Invalid.
TEST(CalvoraMainWindow, SliderPositionsOutsideTheResponsesChangeNothing) {
    MainWindow window;
    scheduler::Response response;
    response.m_type = scheduler::ResponseType::Final;
    window.getProgressInfo().addResponse(response);
    window.setProgessInfoResponse(0);
    window.setProgessInfoResponse(2);
    EXPECT_EQ(window.getMasterModel().getResponse().m_type, scheduler::ResponseType::Invalid);
    window.setProgessInfoResponse(1);
    EXPECT_EQ(window.getMasterModel().getResponse().m_type, scheduler::ResponseType::Final);
}

TEST(CalvoraMainWindow, NewShowsTheDefaultsAndDisablesTheExport) {
    MainWindow window;
    scheduler::Request request;
    // A non-empty identifier gives New something to clear; otherwise the check for "" would hold
    // without it.
    request.m_identifier = "before";
    window.setRequest(request);
    window.getUi().actionNew->trigger();
    EXPECT_EQ(window.getMasterModel().getRequest().m_identifier, "");
    EXPECT_EQ(window.getMasterModel().getResponse().m_type, scheduler::ResponseType::Invalid);
    EXPECT_FALSE(window.getUi().actionExportXML->isEnabled());
    EXPECT_TRUE(window.getMainScene().items().isEmpty());
}

// The window's state and the action's check mark are compared after each trigger, since either
// could change without the other.
TEST(CalvoraMainWindow, FullScreenTwiceReturnsToTheNormalWindow) {
    MainWindow window;
    window.show();
    window.getUi().actionFullScreen->trigger();
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_TRUE(window.getUi().actionFullScreen->isChecked());
    window.getUi().actionFullScreen->trigger();
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_FALSE(window.getUi().actionFullScreen->isChecked());
}

TEST(CalvoraMainWindow, StatusBarFollowsItsAction) {
    MainWindow window;
    // A child widget counts as visible only while its window is shown, so without this the last
    // check would fail even with the status bar switched on.
    window.show();
    // The action starts checked, so the first trigger hides the bar and the second brings it back.
    window.getUi().actionStatusBar->trigger();
    EXPECT_FALSE(window.statusBar()->isVisible());
    window.getUi().actionStatusBar->trigger();
    EXPECT_TRUE(window.statusBar()->isVisible());
}

TEST(CalvoraMainWindow, LicenseWindowIsDeletedWhenClosed) {
    MainWindow window;
    window.show();
    window.getUi().actionShowLicenses->trigger();
    QList<LicenseWindow*> const windows = window.findChildren<LicenseWindow*>();
    ASSERT_EQ(windows.size(), 1);
    // The pointer turns null when the window is destroyed, which is what the last line checks; a
    // plain pointer would dangle.
    QPointer<LicenseWindow> const licenses(windows.front());
    EXPECT_EQ(licenses->windowTitle(), "License Information");
    EXPECT_TRUE(licenses->isVisible());
    licenses->close();
    // No event loop runs in this test, so a deletion put off by close() would stay queued.
    // Deferred deletes have to be sent explicitly by their type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(licenses.isNull());
}

TEST(CalvoraMainWindow, AboutTellsTheVersion) {
    ModalBoxRecorder boxes;
    MainWindow window;
    window.getUi().actionCalvora->trigger();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // The whole text is compared, so a change of the version number needs a change here too.
    EXPECT_EQ(boxes.boxes()[0].text, "Scheduler Version: 1.15.0");
}

}  // namespace
}  // namespace calvora::test
