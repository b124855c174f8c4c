// Journeys across restarts and closes: the layout, settings and files a
// start brings back, and a close during a run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSlider>
#include <QTreeView>
#include <QtTest/QtTest>

#include "JourneySteps.h"
#include "JourneySupport.h"
#include "ModalBoxRecorder.h"
#include "calvora/shell/MainWindow.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "scheduler/model/Request.h"

namespace calvora::test {
namespace {

// (1) A first start in an empty directory lays the docks out by default;
// settings, dock layout, window size and dialog directories changed there are
// back after closing and starting again.
TEST(CalvoraJourney, ColdStartCloseAndRestartBringBackLayoutAndSettings) {
    // The same directory object serves both starts below, so the second one finds whatever the
    // first left on disk.
    JourneyDirectory directory(false);
    // The copy lies in a subdirectory, so the directory remembered from this import can be told
    // apart from the journey directory itself.
    QString const instance = directory.copy(TA01, QStringLiteral("instances/ta01.txt"));
    directory.chooser().answers = {instance};
    int const first = runWorkbench([&](MainWindow& a_window) {
        auto* const parameters = child<QDockWidget>(a_window, "dockParameters");
        EXPECT_FALSE(parameters->isVisible());
        EXPECT_FALSE(child<QDockWidget>(a_window, "dockObjectiveFunction")->isVisible());
        // tabifiedDockWidgets returns the other docks stacked with the given one, so finding the
        // second dock there proves that the two share a tab group.
        EXPECT_TRUE(a_window.tabifiedDockWidgets(child<QDockWidget>(a_window, "dockConfiguration"))
                        .contains(child<QDockWidget>(a_window, "dockExplorer")));
        EXPECT_TRUE(a_window.tabifiedDockWidgets(child<QDockWidget>(a_window, "dockLogViewer"))
                        .contains(child<QDockWidget>(a_window, "dockProgressInfo")));
        EXPECT_FALSE(action(a_window, "actionExportXML")->isEnabled());
        EXPECT_FALSE(child<QMenu>(a_window, "menuTools")->isEnabled());
        auto* const slider = child<QSlider>(a_window, "progressInfoSlider");
        EXPECT_FALSE(slider->isEnabled());
        EXPECT_EQ(slider->maximum(), 1);
        EXPECT_TRUE(action(a_window, "actionStatusBar")->isChecked());
        EXPECT_FALSE(action(a_window, "actionShowSeconds")->isChecked());
        EXPECT_FALSE(action(a_window, "actionFullScreen")->isChecked());

        ConfigurationModel& configuration = a_window.getConfigurationModel();
        // Both settings are changed through the model, as a tick in the tree would do; the second
        // start then reads them back from the plain configuration fields.
        EXPECT_TRUE(setChecked(configuration, valueAt(configuration, {}, {"Behaviour", "setRandomSeed"}), true));
        EXPECT_TRUE(setChecked(configuration, valueAt(configuration, {}, {"Behaviour", "showEachStep"}), true));
        // The action toggles, so it shows the dock just because the dock starts hidden, as checked
        // above.
        parameters->toggleViewAction()->trigger();
        EXPECT_TRUE(parameters->isVisible());
        a_window.resize(1000, 700);
        importTa01(a_window);
        action(a_window, "actionExit")->trigger();
    });
    EXPECT_EQ(first, 0);
    // Reading the root element shows that closing wrote the file and that it holds XML of the
    // expected kind.
    EXPECT_EQ(rootElement(directory.path("calvora.state.xml")), "MainWindow");

    directory.chooser().answers = {QString()};  // the next import is cancelled
    int const second = runWorkbench([&](MainWindow& a_window) {
        ConfigurationModel& configuration = a_window.getConfigurationModel();
        EXPECT_TRUE(configuration.m_behaviourConfiguration.setRandomSeed);
        EXPECT_TRUE(configuration.m_behaviourConfiguration.showEachStep);
        // This setting was left alone in the first run, so it shows that restoring the two ticked
        // ones does not switch on a neighbour.
        EXPECT_FALSE(configuration.m_behaviourConfiguration.showIntermediateSteps);
        // The field is checked above; this checks what the tree displays for it.
        EXPECT_EQ(valueAt(configuration, {}, {"Behaviour", "setRandomSeed"}).data(Qt::CheckStateRole), Qt::Checked);
        EXPECT_TRUE(child<QDockWidget>(a_window, "dockParameters")->isVisible());
        EXPECT_FALSE(child<QDockWidget>(a_window, "dockObjectiveFunction")->isVisible());
        EXPECT_EQ(a_window.size(), QSize(1000, 700));
        action(a_window, "actionImportRequest")->trigger();
        // The chooser outlives both runs and keeps its record: one question from the first import,
        // one from this. A failed ASSERT leaves just the lambda, so the checks after runWorkbench
        // still run.
        ASSERT_EQ(directory.chooser().asked.size(), 2u);
        // Compared as QDir objects, so a relative and an absolute spelling of the same directory
        // count as equal.
        EXPECT_EQ(QDir(directory.chooser().asked.back().directory), QFileInfo(instance).absoluteDir());
        // The jobs imported in the first run are not brought back by the restart, and the
        // cancelled import adds none.
        EXPECT_TRUE(a_window.getMasterModel().getRequest().m_scenario.m_jobs.empty());
    });
    EXPECT_EQ(second, 0);
}

// (7) A parameter set and an objective function saved from their docks and
// opened again (each open over an edit asks first: Discard); after a restart
// the parameter set is kept, the objective function is the default one.
TEST(CalvoraJourney, ParametersAndObjectiveFunctionFilesAndRestart) {
    JourneyDirectory directory;
    QString const parametersFile = directory.path(QStringLiteral("search.parameters.xml"));
    QString const objectiveFile = directory.path(QStringLiteral("tardiness.objectiveFunction.xml"));
    // Answers are used up in order: save and open for the parameters, then save and open for the
    // objective function. Each pair names one path, so what is opened is what was just saved.
    directory.chooser().answers = {parametersFile, parametersFile, objectiveFile, objectiveFile};
    ModalBoxRecorder boxes;
    int const first = runWorkbench([&](MainWindow& a_window) {
        child<QDockWidget>(a_window, "dockParameters")->toggleViewAction()->trigger();
        child<QDockWidget>(a_window, "dockObjectiveFunction")->toggleViewAction()->trigger();
        ParametersModel& parameters = a_window.getParametersModel();
        QTreeView& parametersView = *child<QTreeView>(a_window, "parametersView");
        QModelIndex const threads = valueAt(parameters, {}, {"Parameters", "maxNmbThreads"});
        EXPECT_TRUE(typeInto(parametersView, threads, "3"));
        QTest::mouseClick(child<QAbstractButton>(a_window, "parametersSave"), Qt::LeftButton);
        EXPECT_EQ(rootElement(parametersFile), "Parameters");
        // File and model must differ before opening: the file holds 3 and the model now 5, so the
        // 3 found afterwards can come from the file alone.
        EXPECT_TRUE(typeInto(parametersView, threads, "5"));
        EXPECT_EQ(parameters.m_parameters.m_maxNmbThreads, 5u);
        // The answer has to be in place before the click, because the question is put and answered
        // while the click is being handled.
        boxes.answers = {QMessageBox::Discard};
        QTest::mouseClick(child<QAbstractButton>(a_window, "parametersOpen"), Qt::LeftButton);
        EXPECT_EQ(parameters.m_parameters.m_maxNmbThreads, 3u);
        // The cell is looked up anew, since a plain QModelIndex is not kept up to date when its
        // model changes structure.
        EXPECT_EQ(textOf(valueAt(parameters, {}, {"Parameters", "maxNmbThreads"})), "3");

        ObjectiveFunctionModel& objective = a_window.getObjectiveFunctionModel();
        QTreeView& objectiveView = *child<QTreeView>(a_window, "objectiveFunctionView");
        QModelIndex const weight = valueAt(objective, {}, {"ObjectiveFunction", "TotalWeightedTardiness", "weight"});
        EXPECT_TRUE(typeInto(objectiveView, valueAt(objective, {}, {"ObjectiveFunction", "TotalWeightedTardiness", "rank"}), "1"));
        EXPECT_TRUE(typeInto(objectiveView, weight, "2"));
        // A copy, not a reference: the edit to weight 7 below changes the model's function, and
        // this must keep weight 2 for the comparison after opening.
        scheduler::ObjectiveFunction const tardiness = objective.m_objectiveFunction;
        // Were the edited function equal to the default, the check after the restart could not
        // tell a dropped function from a kept one.
        EXPECT_NE(tardiness, scheduler::ObjectiveFunction());
        QTest::mouseClick(child<QAbstractButton>(a_window, "objectiveFunctionSave"), Qt::LeftButton);
        EXPECT_EQ(rootElement(objectiveFile), "ObjectiveFunction");
        EXPECT_TRUE(typeInto(objectiveView, weight, "7"));
        boxes.answers = {QMessageBox::Discard};
        QTest::mouseClick(child<QAbstractButton>(a_window, "objectiveFunctionOpen"), Qt::LeftButton);
        EXPECT_EQ(objective.m_objectiveFunction, tardiness);
    });
    EXPECT_EQ(first, 0);

    int const second = runWorkbench([&](MainWindow& a_window) {
        EXPECT_EQ(a_window.getParametersModel().m_parameters.m_maxNmbThreads, 3u);
        EXPECT_EQ(QDir(a_window.getParametersModel().m_directory), QDir(directory.path(".")));
        EXPECT_EQ(a_window.getObjectiveFunctionModel().m_objectiveFunction, scheduler::ObjectiveFunction());
        EXPECT_TRUE(child<QDockWidget>(a_window, "dockParameters")->isVisible());
        // The dock comes back open although the function in it does not: layout and content are
        // restored separately.
        EXPECT_TRUE(child<QDockWidget>(a_window, "dockObjectiveFunction")->isVisible());
    });
    EXPECT_EQ(second, 0);
    // The recorder spans both runs, so a count of two also shows that neither saving nor closing
    // asked anything. It is an ASSERT because the boxes are indexed next.
    ASSERT_EQ(boxes.boxes().size(), 2u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Open Parameters File");
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith("The parameters have been changed")) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[1].title, "Open Obj. Fct. File");
    EXPECT_TRUE(boxes.boxes()[1].text.startsWith("The objective function has been changed"))
        << boxes.describe().toStdString();
}

// (10) Exit, picked from the File menu during a run, asks about the edited
// request, then stops the run and ends the program normally, with the state
// saved.
TEST(CalvoraJourney, ClosingDuringARunEndsNormallyAndSavesTheState) {
    JourneyDirectory directory;
    directory.chooser().answers = {directory.copy(TA01, QStringLiteral("ta01.txt"))};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        importTa01(a_window);
        QTreeView& view = explorerView(a_window);
        EXPECT_TRUE(typeInto(view, requestValue(a_window, {"Parameters", "maxNmbThreads"}), "4"));
        // A million initial solutions keep the run busy long enough for Exit to arrive in the
        // middle of it.
        EXPECT_TRUE(typeInto(view, requestValue(a_window, {"Parameters", "nmbInitialSolutions"}), "1000000"));
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(a_window.isComputationRunning());
        // Two responses show that the run is already delivering results; the check after the wait
        // makes sure that it has not ended meanwhile.
        ASSERT_TRUE(waitUntil([&] { return countResponses(a_window) >= 2; }));
        ASSERT_TRUE(a_window.isComputationRunning());
        // The edited request is asked about while the run goes on.
        boxes.answers = {QMessageBox::Discard};
        EXPECT_TRUE(clickMenuEntry(a_window, "menuFile", "actionExit"));
        EXPECT_TRUE(waitUntil([&] { return !a_window.isVisible(); }));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rootElement(directory.path("calvora.state.xml")), "MainWindow");
    // One box in total: the edited request is asked about, while stopping the run raises no
    // question of its own.
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Exit");
}

// (11) After a restart, Create Random schedules a request with the unbounded
// horizon of the defaults: the state file does not hold the horizon range, so
// restoring it leaves the range as it is.
TEST(CalvoraJourney, RestartThenCreateRandomSchedules) {
    JourneyDirectory directory;
    // An empty session, opened and closed, leaves the state file behind, which makes the next
    // start a restart.
    EXPECT_EQ(runWorkbench([](MainWindow&) {}), 0);
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        // The shortcut below is sent as a key press, and shortcuts act in the active window, so
        // activation is awaited first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a_window));
        ConfigurationModel& configuration = a_window.getConfigurationModel();
        EXPECT_EQ(textOf(valueAt(configuration, {}, {"RandomRequestGenerator", "horizonDuration"})), "[INF, INF]");
        QTest::keyClick(&a_window, Qt::Key_F4);
        // The wait ends on a started run or on a box, so a refusal is reported at once with its
        // text instead of as a timeout. Its result is ignored because the next two checks decide.
        waitUntil([&] { return a_window.isComputationRunning() || !boxes.boxes().empty(); });
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
        ASSERT_TRUE(a_window.isComputationRunning());
        EXPECT_TRUE(a_window.getMasterModel().getRequest().m_scenario.m_schedulingHorizon.getEnd().isInfinite());
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
    });
    EXPECT_EQ(result, 0);
    // Checked again after the close: a generated request does not count as edited, so leaving the
    // workbench asks nothing.
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
}

}  // namespace
}  // namespace calvora::test
