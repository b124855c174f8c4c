// The workbench end to end, one test per journey of a user: each starts the
// workbench through startWorkbench in a temporary directory and drives it
// through its actions, keys, clicks, file questions and context menus.
// Waits only guard against hangs; nothing passes by timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QtTest/QtTest>

#include "JourneySupport.h"
#include "ModalBoxRecorder.h"
#include "base/persistence.h"
#include "calvora/CalvoraApp.h"
#include "calvora/GlobalConfiguration.h"
#include "calvora/shell/LicenseWindow.h"
#include "calvora/shell/MainWindow.h"
#include "cute/BarChart.h"
#include "cute/DecorableView.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "scheduler/model/Testcase.h"

namespace calvora::test {
namespace {

using scheduler::Request;
using scheduler::Response;
using scheduler::ResponseType;

QString const TA01 = QStringLiteral(TA01_FILE);
QString const FAB = QStringLiteral(ZQ_FAB_DIRECTORY);
std::regex const FINISHED("Schedule computation took [0-9]+ ms\\.");
std::regex const FAILED("Schedule computation failed after [0-9]+ ms\\.");

QTreeView& explorerView(MainWindow& a_window) { return *child<QTreeView>(a_window, "treeViewExplorer"); }

// A row of the current request in the Explorer.
QModelIndex requestValue(MainWindow& a_window, std::vector<std::string> const& a_path) {
    MasterModel& model = a_window.getMasterModel();
    return valueAt(model, model.getRequestModelIndex(), a_path);
}

// Sets a check box of a tree as a click on it does.
bool setChecked(QAbstractItemModel& a_model, QModelIndex const& a_value, bool a_checked) {
    return a_model.setData(a_value, a_checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

int countResponses(MainWindow& a_window) { return static_cast<int>(a_window.getProgressInfo().getNmbResponses()); }

// Waits until the run has shown a complete schedule, so that stopping it
// gives a Final response; false after the limit.
bool waitForCompleteSchedule(MainWindow& a_window) {
    return waitUntil([&a_window] {
        ProgressInfo const& progress = a_window.getProgressInfo();
        for (unsigned k = 0; k < progress.getNmbResponses(); ++k) {
            ResponseType const type = progress.getResponse(k).m_type;
            if (type != ResponseType::Invalid && type != ResponseType::Incomplete) {
                return true;
            }
        }
        return false;
    });
}

std::size_t countRecords(JourneyDirectory const& a_directory, std::regex const& a_pattern) {
    std::size_t count = 0;
    for (std::string const& record : a_directory.calvoraRecords()) {
        count += std::regex_match(record, a_pattern) ? 1 : 0;
    }
    return count;
}

// Imports ta01 through File / Import Request; the chooser must hold the answer.
void importTa01(MainWindow& a_window) {
    action(a_window, "actionImportRequest")->trigger();
    ASSERT_EQ(a_window.getMasterModel().getRequest().m_scenario.m_jobs.size(), 15u);
}

// The shown run ended after showing responses: the finish message, the
// slider on the last of them, which is the Final one.
void expectFinishedRun(MainWindow& a_window) {
    EXPECT_FALSE(a_window.isComputationRunning());
    EXPECT_TRUE(std::regex_match(statusText(a_window), FINISHED)) << statusText(a_window);
    auto* const slider = child<QSlider>(a_window, "progressInfoSlider");
    ASSERT_GE(countResponses(a_window), 1);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(slider->maximum(), countResponses(a_window));
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_EQ(a_window.getMasterModel().getResponse().m_type, ResponseType::Final);
    EXPECT_EQ(a_window.getProgressInfo().getResponse(countResponses(a_window) - 1).m_type, ResponseType::Final);
    EXPECT_TRUE(action(a_window, "actionImportRequest")->isEnabled());
    EXPECT_TRUE(child<QMenu>(a_window, "menuSchedule")->isEnabled());
    EXPECT_TRUE(child<QMenu>(a_window, "menuTools")->isEnabled());
}

// The Gantt chart is fitted to what it draws: every bar is in the view.
void expectChartShowsItsBars(MainWindow& a_window) {
    auto* const chart = child<cute::DecorableView>(a_window, "graphicsView");
    QRectF const drawn = a_window.getMainScene().getBoundingRect();
    ASSERT_FALSE(drawn.isEmpty());
    QRectF const shown = chart->mapToScene(chart->viewport()->rect()).boundingRect();
    EXPECT_TRUE(shown.contains(drawn)) << "the chart shows x " << shown.left() << " to " << shown.right() << ", y "
                                       << shown.top() << " to " << shown.bottom() << "; the bars lie in x "
                                       << drawn.left() << " to " << drawn.right() << ", y " << drawn.top() << " to "
                                       << drawn.bottom();
}

Request loadRequest(QString const& a_path) {
    Request request;
    base::persistence::loadFromFile(a_path.toStdWString(), request);
    return request;
}

// (1) A first start in an empty directory lays the docks out by default;
// settings, dock layout, window size and dialog directories changed there are
// back after closing and starting again.
TEST(CalvoraJourney, ColdStartCloseAndRestartBringBackLayoutAndSettings) {
    JourneyDirectory directory(false);
    QString const instance = directory.copy(TA01, QStringLiteral("instances/ta01.txt"));
    directory.chooser().answers = {instance};
    int const first = runWorkbench([&](MainWindow& a_window) {
        auto* const parameters = child<QDockWidget>(a_window, "dockParameters");
        EXPECT_FALSE(parameters->isVisible());
        EXPECT_FALSE(child<QDockWidget>(a_window, "dockObjectiveFunction")->isVisible());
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
        EXPECT_TRUE(setChecked(configuration, valueAt(configuration, {}, {"Behaviour", "setRandomSeed"}), true));
        EXPECT_TRUE(setChecked(configuration, valueAt(configuration, {}, {"Behaviour", "showEachStep"}), true));
        parameters->toggleViewAction()->trigger();
        EXPECT_TRUE(parameters->isVisible());
        a_window.resize(1000, 700);
        importTa01(a_window);
        action(a_window, "actionExit")->trigger();
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(rootElement(directory.path("calvora.state.xml")), "MainWindow");

    directory.chooser().answers = {QString()};  // the next import is cancelled
    int const second = runWorkbench([&](MainWindow& a_window) {
        ConfigurationModel& configuration = a_window.getConfigurationModel();
        EXPECT_TRUE(configuration.m_behaviourConfiguration.setRandomSeed);
        EXPECT_TRUE(configuration.m_behaviourConfiguration.showEachStep);
        EXPECT_FALSE(configuration.m_behaviourConfiguration.showIntermediateSteps);
        EXPECT_EQ(valueAt(configuration, {}, {"Behaviour", "setRandomSeed"}).data(Qt::CheckStateRole), Qt::Checked);
        EXPECT_TRUE(child<QDockWidget>(a_window, "dockParameters")->isVisible());
        EXPECT_FALSE(child<QDockWidget>(a_window, "dockObjectiveFunction")->isVisible());
        EXPECT_EQ(a_window.size(), QSize(1000, 700));
        action(a_window, "actionImportRequest")->trigger();
        ASSERT_EQ(directory.chooser().asked.size(), 2u);
        EXPECT_EQ(QDir(directory.chooser().asked.back().directory), QFileInfo(instance).absoluteDir());
        EXPECT_TRUE(a_window.getMasterModel().getRequest().m_scenario.m_jobs.empty());
    });
    EXPECT_EQ(second, 0);
}

// (2) An instance imported, run to its Final response on four threads while
// the request and the menus stay blocked, saved as a test case and opened
// again: the same request and response.
TEST(CalvoraJourney, ImportRunToFinalSaveAndReopenTheTestcase) {
    JourneyDirectory directory;
    QString const instance = directory.copy(TA01, QStringLiteral("ta01.txt"));
    QString const testcase = directory.path(QStringLiteral("ta01.testcase.xml"));
    directory.chooser().answers = {instance, testcase, testcase};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a_window));
        MasterModel& model = a_window.getMasterModel();
        importTa01(a_window);
        EXPECT_EQ(model.getResponse().m_type, ResponseType::Invalid);
        EXPECT_TRUE(directory.logged("Imported request from '" + instance.toStdString() + "'."));
        EXPECT_FALSE(a_window.isComputationRunning());
        EXPECT_TRUE(typeInto(explorerView(a_window), requestValue(a_window, {"Parameters", "maxNmbThreads"}), "4"));
        EXPECT_EQ(model.getRequest().m_parameters.m_maxNmbThreads, 4u);
        Request const request = model.getRequest();

        QTest::keyClick(&a_window, Qt::Key_F5);
        ASSERT_TRUE(a_window.isComputationRunning());
        EXPECT_EQ(statusText(a_window), "Schedule computation started ...");
        EXPECT_FALSE(action(a_window, "actionImportRequest")->isEnabled());
        EXPECT_FALSE(child<QMenu>(a_window, "menuSchedule")->isEnabled());
        EXPECT_FALSE(child<QMenu>(a_window, "menuTools")->isEnabled());
        // F4 and F5 do nothing during a run; the request refuses edits.
        QTest::keyClick(&a_window, Qt::Key_F4);
        QTest::keyClick(&a_window, Qt::Key_F5);
        QModelIndex const threads = requestValue(a_window, {"Parameters", "maxNmbThreads"});
        EXPECT_FALSE(model.flags(threads) & Qt::ItemIsEditable);
        EXPECT_FALSE(model.setData(threads, 2, Qt::EditRole));
        EXPECT_EQ(model.getRequest(), request);

        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
        EXPECT_EQ(countRecords(directory, FINISHED), 1u);
        EXPECT_EQ(model.getRequest(), request);
        EXPECT_GE(countResponses(a_window), 2);  // Initial and Final at least
        // One bar per operation at least, all in sight.
        ASSERT_NE(a_window.getMainScene().getBars(), nullptr);
        EXPECT_GE(a_window.getMainScene().getBars()->getNmbBars(), 225u);
        expectChartShowsItsBars(a_window);
        EXPECT_EQ(rootElement(directory.path("lastRequest.request.xml")), "Request");
        EXPECT_EQ(loadRequest(directory.path("lastRequest.request.xml")), request);
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();

        Response const response = model.getResponse();
        action(a_window, "actionSaveTestcase")->trigger();
        EXPECT_EQ(rootElement(testcase), "Testcase");
        EXPECT_TRUE(directory.logged("Saved testcase as '" + testcase.toStdString() + "'."));
        action(a_window, "actionNew")->trigger();
        EXPECT_TRUE(model.getRequest().m_scenario.m_jobs.empty());
        EXPECT_EQ(model.getResponse().m_type, ResponseType::Invalid);
        action(a_window, "actionOpenTestcase")->trigger();
        EXPECT_EQ(model.getRequest(), request);
        EXPECT_EQ(model.getResponse(), response);
        EXPECT_TRUE(directory.logged("Loaded testcase from '" + testcase.toStdString() + "'."));
        EXPECT_EQ(a_window.getFileActions().getTestcaseDialogDirectory(), QFileInfo(testcase).absolutePath());
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
}

// (3) Create Random starts a run at once; the run/stop button stops it and,
// clicked again, starts the next run, which gets a new random seed.
TEST(CalvoraJourney, CreateRandomStopAndRunAgainWithANewSeed) {
    JourneyDirectory directory;
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a_window));
        ConfigurationModel& configuration = a_window.getConfigurationModel();
        auto& configurationView = *child<QTreeView>(a_window, "treeViewConfiguration");
        EXPECT_TRUE(setChecked(configuration, valueAt(configuration, {}, {"Behaviour", "setRandomSeed"}), true));
        // Runs that go on until stopped.
        EXPECT_TRUE(typeInto(configurationView,
                             valueAt(configuration, {}, {"RandomRequestGenerator", "Parameters", "nmbInitialSolutions"}),
                             "1000000"));
        ASSERT_EQ(configuration.m_generatorConfiguration.m_parameters.m_nmbInitialSolutions, 1000000u);
        MasterModel& model = a_window.getMasterModel();
        auto* const stopRun = child<QAbstractButton>(a_window, "progressInfoStopRun");

        QTest::keyClick(&a_window, Qt::Key_F4);
        // generated on a thread of its own, then scheduled
        ASSERT_TRUE(waitUntil([&] { return a_window.isComputationRunning(); }));
        EXPECT_TRUE(directory.logged("Created random schedule."));
        EXPECT_FALSE(model.getRequest().m_scenario.m_jobs.empty());
        unsigned const firstSeed = model.getRequest().m_parameters.m_randomSeed;
        // written by the run before it schedules
        ASSERT_TRUE(waitForCompleteSchedule(a_window));
        EXPECT_EQ(loadRequest(directory.path("lastRequest.request.xml")).m_parameters.m_randomSeed, firstSeed);
        QTest::mouseClick(stopRun, Qt::LeftButton);
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
        Request const generated = model.getRequest();

        // Idle, the same button starts the next run.
        QTest::mouseClick(stopRun, Qt::LeftButton);
        ASSERT_TRUE(a_window.isComputationRunning());
        unsigned const secondSeed = model.getRequest().m_parameters.m_randomSeed;
        EXPECT_NE(secondSeed, firstSeed);
        EXPECT_EQ(textOf(requestValue(a_window, {"Parameters", "randomSeed"})), std::to_string(secondSeed));
        Request sameButSeed = model.getRequest();
        sameButSeed.m_parameters.m_randomSeed = firstSeed;
        EXPECT_EQ(sameButSeed, generated);
        ASSERT_TRUE(waitForCompleteSchedule(a_window));
        EXPECT_EQ(loadRequest(directory.path("lastRequest.request.xml")).m_parameters.m_randomSeed, secondSeed);
        QTest::mouseClick(stopRun, Qt::LeftButton);
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
        EXPECT_EQ(countRecords(directory, FINISHED), 2u);
        // The new seed is a change of the request as generated: closing asks.
        EXPECT_TRUE(a_window.isWindowModified());
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
        boxes.answers = {QMessageBox::Discard};
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Exit");
}

// (4) A ZQ XML directory is scheduled as soon as it is imported and its
// schedule exported as a ZQ response; under the academic model there is
// nothing to export.
TEST(CalvoraJourney, ZqImportRunsAtOnceExportsAndAcademicModelDisablesExport) {
    JourneyDirectory directory;
    QString const exported = directory.path(QStringLiteral("fab.ZQResponse.xml"));
    directory.chooser().answers = {FAB, exported, FAB};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        MasterModel& model = a_window.getMasterModel();
        action(a_window, "actionImportXML")->trigger();
        EXPECT_TRUE(a_window.isComputationRunning());
        EXPECT_TRUE(directory.logged("Start import of ZQ-XML from '" + FAB.toStdString() + "'."));
        EXPECT_FALSE(model.getRequest().m_scenario.m_jobs.empty());
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
        EXPECT_EQ(QDir(a_window.getFileActions().getXmlDialogDirectory()), QDir(FAB));
        ASSERT_TRUE(action(a_window, "actionExportXML")->isEnabled());
        action(a_window, "actionExportXML")->trigger();
        EXPECT_EQ(rootElement(exported), "ZQResponse");
        EXPECT_TRUE(directory.logged("Exported ZQ-XML to '" + exported.toStdString() + "'."));
        EXPECT_EQ(directory.chooser().asked.at(1).directory, a_window.getFileActions().getXmlDialogDirectory());
        EXPECT_EQ(QDir(a_window.getFileActions().getXmlDialogDirectory()), QDir(FAB));

        ConfigurationModel& configuration = a_window.getConfigurationModel();
        EXPECT_TRUE(configuration.setData(valueAt(configuration, {}, {"ZQ-ImportParameters", "model"}),
                                          static_cast<int>(zqAdapter::Parameters::Model::AcademicComplexJobShops),
                                          Qt::EditRole));
        EXPECT_EQ(textOf(valueAt(configuration, {}, {"ZQ-ImportParameters", "model"})), "AcademicComplexJobShops");
        action(a_window, "actionImportXML")->trigger();
        EXPECT_TRUE(a_window.isComputationRunning());
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
        EXPECT_EQ(model.getRequest().m_scenario.m_jobs.front().m_identifier, "Job 0");
        EXPECT_FALSE(action(a_window, "actionExportXML")->isEnabled());
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
}

// (5) Jobs, operations and demands added and deleted through the Explorer's
// context menus and a due date set survive saving (under a name typed without
// an extension) and importing the request.
TEST(CalvoraJourney, EditedRequestSavedAndImportedIsEqual) {
    JourneyDirectory directory;
    QString const instance = directory.copy(TA01, QStringLiteral("ta01.txt"));
    // Saved under a name typed without an extension: the filter's is added.
    QString const saved = directory.path(QStringLiteral("edited.request.xml"));
    directory.chooser().answers = {instance, directory.path(QStringLiteral("edited")), saved};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        MasterModel& model = a_window.getMasterModel();
        QTreeView& view = explorerView(a_window);
        importTa01(a_window);
        QModelIndex const request = model.getRequestModelIndex();

        ASSERT_TRUE(pickContextMenuEntry(view, rowAt(model, request, {"Scenario", "Jobs"}), "Add Element"));
        ASSERT_EQ(model.getRequest().m_scenario.m_jobs.size(), 16u);
        ASSERT_TRUE(pickContextMenuEntry(view, rowAt(model, request, {"Scenario", "Jobs", "#15", "Operations"}),
                                         "Add Element"));
        ASSERT_EQ(model.getRequest().m_scenario.m_jobs[15].m_operations.size(), 1u);
        ASSERT_TRUE(pickContextMenuEntry(
            view, rowAt(model, request, {"Scenario", "Jobs", "#15", "Operations", "#0", "Resources"}), "Add Element"));
        ASSERT_EQ(model.getRequest().m_scenario.m_jobs[15].m_operations[0].m_resources.size(), 1u);
        std::string const secondJob = model.getRequest().m_scenario.m_jobs[1].m_identifier;
        ASSERT_TRUE(pickContextMenuEntry(view, rowAt(model, request, {"Scenario", "Jobs", "#0"}), "Delete"));
        ASSERT_EQ(model.getRequest().m_scenario.m_jobs.size(), 15u);
        EXPECT_EQ(model.getRequest().m_scenario.m_jobs[0].m_identifier, secondJob);
        EXPECT_EQ(model.getRequest().m_scenario.m_jobs[14].m_operations.size(), 1u);

        QModelIndex const dueDate = requestValue(a_window, {"Scenario", "Jobs", "#0", "dueDate"});
        EXPECT_EQ(dueDate.data(Qt::CheckStateRole), Qt::Unchecked);
        EXPECT_TRUE(typeInto(view, dueDate, "5000"));
        EXPECT_EQ(dueDate.data(Qt::CheckStateRole), Qt::Checked);
        ASSERT_TRUE(model.getRequest().m_scenario.m_jobs[0].m_dueDate.has_value());
        EXPECT_EQ(*model.getRequest().m_scenario.m_jobs[0].m_dueDate, base::PointInTime(5000));
        Request const edited = model.getRequest();

        action(a_window, "actionSaveRequest")->trigger();
        EXPECT_EQ(rootElement(saved), "Request");
        EXPECT_FALSE(QFile::exists(directory.path(QStringLiteral("edited"))));
        EXPECT_TRUE(directory.logged("Saved request as '" + saved.toStdString() + "'."));
        action(a_window, "actionNew")->trigger();
        ASSERT_TRUE(model.getRequest().m_scenario.m_jobs.empty());
        action(a_window, "actionImportRequest")->trigger();
        EXPECT_EQ(model.getRequest(), edited);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
}

// (6) A request that fails validation: the run shows the "Exception" box and
// finishes as usual; the reduction then leaves the faulty job alone.
// Jobs J0, J1, ... (three by default) of three operations on three machines;
// the job at a_faulty is initiated after its release, which the validation
// refuses.
Request faultyRequest(unsigned a_faulty, unsigned a_nmbJobs = 3) {
    Request faulty;
    for (int j = 0; j < 3; ++j) {
        scheduler::Resource resource;
        resource.m_identifier = "M" + std::to_string(j);
        faulty.m_scenario.m_resources.push_back(resource);
    }
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        scheduler::Job job;
        job.m_identifier = "J" + std::to_string(j);
        for (unsigned k = 0; k < 3; ++k) {
            scheduler::Operation operation;
            operation.m_processingDuration = base::Duration(static_cast<int>(1 + j + k));
            operation.m_resources.emplace_back((j + k) % 3, false);
            if (k + 1 < 3) {
                operation.m_successorOperations.push_back(k + 1);
            }
            job.m_operations.push_back(operation);
        }
        faulty.m_scenario.m_jobs.push_back(job);
    }
    faulty.m_scenario.m_jobs[a_faulty].m_initiationDate = base::PointInTime(10);
    faulty.m_scenario.m_jobs[a_faulty].m_releaseDate = base::PointInTime(0);
    return faulty;
}

TEST(CalvoraJourney, InvalidRequestShowsTheExceptionAndReductionLeavesTheFaultyJob) {
    JourneyDirectory directory;
    Request const faulty = faultyRequest(2);
    QString const file = directory.path(QStringLiteral("faulty.request.xml"));
    base::persistence::saveToFile(file.toStdWString(), faulty);
    directory.chooser().answers = {file};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        MasterModel& model = a_window.getMasterModel();
        action(a_window, "actionImportRequest")->trigger();
        ASSERT_EQ(model.getRequest().m_scenario.m_jobs.size(), 3u);
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        ASSERT_TRUE(waitUntil([&] { return !boxes.boxes().empty(); }));
        EXPECT_EQ(boxes.boxes().front().title, "Exception");
        EXPECT_FALSE(boxes.boxes().front().text.isEmpty());
        EXPECT_EQ(boxes.boxes().front().icon, QMessageBox::Warning);
        EXPECT_TRUE(std::regex_match(statusText(a_window), FAILED)) << statusText(a_window);
        EXPECT_TRUE(child<QMenu>(a_window, "menuTools")->isEnabled());
        EXPECT_TRUE(action(a_window, "actionImportRequest")->isEnabled());

        action(a_window, "actionReduceFailingRequest")->trigger();
        EXPECT_EQ(statusText(a_window), "All possible reductions done.");
        ASSERT_EQ(model.getRequest().m_scenario.m_jobs.size(), 1u);
        EXPECT_EQ(model.getRequest().m_scenario.m_jobs[0].m_identifier, "J2");
        Request const reduced = loadRequest(directory.path("reducedRequest.request.xml"));
        ASSERT_EQ(reduced.m_scenario.m_jobs.size(), 1u);
        EXPECT_EQ(reduced.m_scenario.m_jobs[0].m_identifier, "J2");
        EXPECT_EQ(reduced, model.getRequest());
        // The reduced request is a change: closing asks about it.
        EXPECT_TRUE(a_window.isWindowModified());
        boxes.answers = {QMessageBox::Discard};
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes.boxes().size(), 2u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[1].title, "Exit");
}

// (7) A parameter set and an objective function saved from their docks and
// opened again (each open over an edit asks first: Discard); after a restart
// the parameter set is kept, the objective function is the default one.
TEST(CalvoraJourney, ParametersAndObjectiveFunctionFilesAndRestart) {
    JourneyDirectory directory;
    QString const parametersFile = directory.path(QStringLiteral("search.parameters.xml"));
    QString const objectiveFile = directory.path(QStringLiteral("tardiness.objectiveFunction.xml"));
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
        EXPECT_TRUE(typeInto(parametersView, threads, "5"));
        EXPECT_EQ(parameters.m_parameters.m_maxNmbThreads, 5u);
        boxes.answers = {QMessageBox::Discard};
        QTest::mouseClick(child<QAbstractButton>(a_window, "parametersOpen"), Qt::LeftButton);
        EXPECT_EQ(parameters.m_parameters.m_maxNmbThreads, 3u);
        EXPECT_EQ(textOf(valueAt(parameters, {}, {"Parameters", "maxNmbThreads"})), "3");

        ObjectiveFunctionModel& objective = a_window.getObjectiveFunctionModel();
        QTreeView& objectiveView = *child<QTreeView>(a_window, "objectiveFunctionView");
        QModelIndex const weight = valueAt(objective, {}, {"ObjectiveFunction", "TotalWeightedTardiness", "weight"});
        EXPECT_TRUE(typeInto(objectiveView, valueAt(objective, {}, {"ObjectiveFunction", "TotalWeightedTardiness", "rank"}), "1"));
        EXPECT_TRUE(typeInto(objectiveView, weight, "2"));
        scheduler::ObjectiveFunction const tardiness = objective.m_objectiveFunction;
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
        EXPECT_TRUE(child<QDockWidget>(a_window, "dockObjectiveFunction")->isVisible());
    });
    EXPECT_EQ(second, 0);
    ASSERT_EQ(boxes.boxes().size(), 2u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Open Parameters File");
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith("The parameters have been changed")) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[1].title, "Open Obj. Fct. File");
    EXPECT_TRUE(boxes.boxes()[1].text.startsWith("The objective function has been changed"))
        << boxes.describe().toStdString();
}

// (8) The View and About menus: raw seconds, fitting both charts, full
// screen, the licence window and the about box.
TEST(CalvoraJourney, ShowSecondsFitSceneFullScreenLicencesAndAbout) {
    JourneyDirectory directory;
    directory.chooser().answers = {directory.copy(TA01, QStringLiteral("ta01.txt"))};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a_window));
        importTa01(a_window);
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));

        // Released at 0: raw seconds, without the date row of the timeline.
        QAction* const showSeconds = action(a_window, "actionShowSeconds");
        auto* const chart = child<cute::DecorableView>(a_window, "graphicsView");
        EXPECT_TRUE(showSeconds->isChecked());
        EXPECT_TRUE(GlobalConfiguration::instance().useRawSeconds());
        QModelIndex const release = requestValue(a_window, {"Scenario", "Jobs", "#0", "releaseDate"});
        EXPECT_EQ(textOf(release), "0");
        int const rawMargin = chart->getMargins().top();
        QTest::keyClick(&a_window, Qt::Key_T);
        EXPECT_FALSE(showSeconds->isChecked());
        EXPECT_FALSE(GlobalConfiguration::instance().useRawSeconds());
        EXPECT_NE(textOf(release), "0");
        EXPECT_GT(chart->getMargins().top(), rawMargin);
        QTest::keyClick(&a_window, Qt::Key_T);
        EXPECT_TRUE(showSeconds->isChecked());
        EXPECT_EQ(textOf(release), "0");
        EXPECT_EQ(chart->getMargins().top(), rawMargin);

        // Fitted, zoomed in, then fitted again.
        QTest::keyClick(&a_window, Qt::Key_F10);
        QTransform const fitted = chart->transform();
        QTest::keyClick(chart, Qt::Key_Plus);
        EXPECT_NE(chart->transform(), fitted);
        QTest::keyClick(&a_window, Qt::Key_F10);
        EXPECT_EQ(chart->transform(), fitted);

        QTest::keyClick(&a_window, Qt::Key_F11);
        EXPECT_TRUE(a_window.isFullScreen());
        QTest::keyClick(&a_window, Qt::Key_F11);
        EXPECT_FALSE(a_window.isFullScreen());

        action(a_window, "actionShowLicenses")->trigger();
        QPointer<LicenseWindow> licences = a_window.findChild<LicenseWindow*>();
        ASSERT_FALSE(licences.isNull());
        EXPECT_TRUE(licences->isVisible());
        EXPECT_EQ(licences->windowTitle(), "License Information");
        EXPECT_TRUE(licences->findChild<QTextBrowser*>()->toPlainText().contains("Boost"));
        licences->close();
        EXPECT_TRUE(waitUntil([&] { return licences.isNull(); }));

        action(a_window, "actionCalvora")->trigger();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Scheduler Version: 1.15.0");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

// (9) A file no reader knows and a corrupt test case change nothing and are
// reported, naming the file; the workbench goes on to schedule the request it
// shows.
TEST(CalvoraJourney, UnknownFileAndCorruptTestcaseLeaveTheWorkGoingOn) {
    JourneyDirectory directory;
    QString const instance = directory.copy(TA01, QStringLiteral("ta01.txt"));
    QString const unknown = directory.path(QStringLiteral("notes.xyz"));
    QString const corrupt = directory.path(QStringLiteral("corrupt.testcase.xml"));
    {
        QFile file(unknown);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an instance\n");
    }
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<boost_serialization signature=\"serialization::archive\" version=\"15\">\n<Testcase>\n<request><broken");
    }
    directory.chooser().answers = {instance, unknown, corrupt};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        MasterModel& model = a_window.getMasterModel();
        importTa01(a_window);
        Request const request = model.getRequest();
        action(a_window, "actionImportRequest")->trigger();
        EXPECT_TRUE(directory.logged("Cannot import '" + unknown.toStdString() + "'."));
        EXPECT_EQ(statusText(a_window), "Cannot import '" + unknown.toStdString() + "': no reader accepts this file.");
        EXPECT_EQ(model.getRequest(), request);
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();

        action(a_window, "actionOpenTestcase")->trigger();
        ASSERT_TRUE(waitUntil([&] { return !boxes.boxes().empty(); }));
        EXPECT_EQ(boxes.boxes()[0].title, "Caught exception");
        EXPECT_TRUE(boxes.boxes()[0].text.contains(corrupt)) << boxes.describe().toStdString();
        EXPECT_EQ(model.getRequest(), request);

        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes.boxes().size(), 1u);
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
        EXPECT_TRUE(typeInto(view, requestValue(a_window, {"Parameters", "nmbInitialSolutions"}), "1000000"));
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(a_window.isComputationRunning());
        ASSERT_TRUE(waitUntil([&] { return countResponses(a_window) >= 2; }));
        ASSERT_TRUE(a_window.isComputationRunning());
        // The edited request is asked about while the run goes on.
        boxes.answers = {QMessageBox::Discard};
        EXPECT_TRUE(clickMenuEntry(a_window, "menuFile", "actionExit"));
        EXPECT_TRUE(waitUntil([&] { return !a_window.isVisible(); }));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rootElement(directory.path("calvora.state.xml")), "MainWindow");
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Exit");
}

// (11) After a restart, Create Random schedules a request with the unbounded
// horizon of the defaults: the state file does not hold the horizon range, so
// restoring it leaves the range as it is.
TEST(CalvoraJourney, RestartThenCreateRandomSchedules) {
    JourneyDirectory directory;
    EXPECT_EQ(runWorkbench([](MainWindow&) {}), 0);
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a_window));
        ConfigurationModel& configuration = a_window.getConfigurationModel();
        EXPECT_EQ(textOf(valueAt(configuration, {}, {"RandomRequestGenerator", "horizonDuration"})), "[INF, INF]");
        QTest::keyClick(&a_window, Qt::Key_F4);
        waitUntil([&] { return a_window.isComputationRunning() || !boxes.boxes().empty(); });
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
        ASSERT_TRUE(a_window.isComputationRunning());
        EXPECT_TRUE(a_window.getMasterModel().getRequest().m_scenario.m_schedulingHorizon.getEnd().isInfinite());
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
}

// (12) A run stopped before its construction completed: the status bar says
// that no complete schedule was found.
TEST(CalvoraJourney, ARunStoppedAtOnceTellsThatNoScheduleWasFound) {
    JourneyDirectory directory;
    directory.chooser().answers = {directory.copy(TA01, QStringLiteral("ta01.txt"))};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        importTa01(a_window);
        auto* const stopRun = child<QAbstractButton>(a_window, "progressInfoStopRun");
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(a_window.isComputationRunning());
        QTest::mouseClick(stopRun, Qt::LeftButton);
        ASSERT_TRUE(waitForIdle(a_window));
        EXPECT_NE(a_window.getMasterModel().getResponse().m_type, ResponseType::Final);
        EXPECT_TRUE(std::regex_match(statusText(a_window),
                                     std::regex("Schedule computation took [0-9]+ ms\\. No complete schedule was found\\.")))
            << statusText(a_window);
        EXPECT_TRUE(directory.logged("No complete schedule was found."));
        EXPECT_EQ(countRecords(directory, FINISHED), 1u);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
}

// (13) One second covers the whole reduction: an attempt that starts after
// it stops at once. Here the user interface is kept busy past the second
// while the reduction lets events through, so the working candidate (without
// the faulty first job) is shown unscheduled, Incomplete. The reduction then
// ends on the request it started with and shows the schedule from before it
// again: the candidate's belongs to another request.
TEST(CalvoraJourney, ReductionRunsUnderOneDeadline) {
    JourneyDirectory directory;
    Request const faulty = faultyRequest(0);
    QString const file = directory.path(QStringLiteral("faulty.request.xml"));
    base::persistence::saveToFile(file.toStdWString(), faulty);
    directory.chooser().answers = {file};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        MasterModel& model = a_window.getMasterModel();
        action(a_window, "actionImportRequest")->trigger();
        ASSERT_EQ(model.getRequest().m_scenario.m_jobs.size(), 3u);
        child<QMenu>(a_window, "menuTools")->setEnabled(true);
        // Every response the Explorer shows, as its response rows are rebuilt.
        std::vector<Response> shown;
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &a_window,
                         [&](QModelIndex const& a_parent) {
                             if (!a_parent.isValid()) {
                                 shown.push_back(model.getResponse());
                             }
                         });
        // Runs while the reduction lets events through before its first attempt.
        QTimer::singleShot(0, [] { QThread::msleep(1200); });
        action(a_window, "actionReduceFailingRequest")->trigger();
        EXPECT_EQ(statusText(a_window), "All possible reductions done. No job could be removed, so "
                                        "'reducedRequest.request.xml' was not written.");
        EXPECT_EQ(model.getRequest(), faulty);
        auto const candidate = std::find_if(shown.begin(), shown.end(), [](Response const& a_response) {
            return a_response.m_type == ResponseType::Incomplete;
        });
        ASSERT_NE(candidate, shown.end());
        EXPECT_FALSE(candidate->m_statistics.completedConstruction());
        EXPECT_EQ(model.getResponse(), Response());
        EXPECT_FALSE(model.isResponseOutdated());
        EXPECT_FALSE(a_window.isWindowModified());
        EXPECT_FALSE(QFile::exists(directory.path("reducedRequest.request.xml")));
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
}

// (14) Closing the window during a reduction, by Exit or as the window
// manager does, ends the reduction before its next attempt; then the window
// asks about the reduced request (saved here) and the program ends, with the
// state saved: the reduced file keeps the reduction found until the close.
class CalvoraJourneyClosingDuringAReduction : public ::testing::TestWithParam<char const*> {};

TEST_P(CalvoraJourneyClosingDuringAReduction, EndsItAtTheNextAttemptAndThenTheProgram) {
    unsigned const nmbJobs = 40;
    JourneyDirectory directory;
    // Every job but the faulty last one can go: each attempt fails.
    Request const faulty = faultyRequest(nmbJobs - 1, nmbJobs);
    QString const file = directory.path(QStringLiteral("faulty.request.xml"));
    base::persistence::saveToFile(file.toStdWString(), faulty);
    QString const saved = directory.path(QStringLiteral("saved.request.xml"));
    directory.chooser().answers = {file, saved};
    std::string const how = GetParam();
    ModalBoxRecorder boxes;
    std::size_t jobsAtClose = 0;
    int const result = runWorkbench([&](MainWindow& a_window) {
        MasterModel& model = a_window.getMasterModel();
        action(a_window, "actionImportRequest")->trigger();
        ASSERT_EQ(model.getRequest().m_scenario.m_jobs.size(), nmbJobs);
        // Closes once two jobs are gone, from inside the reduction's event handling.
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            std::size_t const jobs = model.getRequest().m_scenario.m_jobs.size();
            if (jobs > nmbJobs - 2) {
                return;
            }
            closer.stop();
            jobsAtClose = jobs;
            if (how == "exit") {
                EXPECT_TRUE(clickMenuEntry(a_window, "menuFile", "actionExit"));
            } else {
                // as the window manager's close button does; the window closes after the reduction
                EXPECT_FALSE(a_window.windowHandle()->close());
            }
        });
        closer.start();
        action(a_window, "actionReduceFailingRequest")->trigger();
        closer.stop();
        ASSERT_NE(jobsAtClose, 0u);
        EXPECT_NE(statusText(a_window), "All possible reductions done.");
        Request const reduced = loadRequest(directory.path("reducedRequest.request.xml"));
        EXPECT_EQ(reduced.m_scenario.m_jobs.size(), jobsAtClose);
        EXPECT_EQ(model.getRequest(), reduced);
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
        boxes.answers = {QMessageBox::Save};
        EXPECT_TRUE(waitUntil([&] { return !a_window.isVisible(); }));
        EXPECT_EQ(loadRequest(saved), reduced);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rootElement(directory.path("calvora.state.xml")), "MainWindow");
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Exit");
}

INSTANTIATE_TEST_SUITE_P(CalvoraJourney, CalvoraJourneyClosingDuringAReduction,
                         ::testing::Values("exit", "windowClosed"),
                         [](::testing::TestParamInfo<char const*> const& a_info) {
                             return std::string(a_info.param);
                         });

// (15) An empty chart looks the same however it became empty: after a run,
// File / New shows the chart of New at a cold start, and an imported request
// (rows, no bars) the chart of the same import at a cold start; no time axis
// or grid of the run's chart is left.
TEST(CalvoraJourney, EmptyChartAfterARunLooksAsAtAColdStart) {
    JourneyDirectory directory;
    QString const instance = directory.copy(TA01, QStringLiteral("ta01.txt"));
    directory.chooser().answers = {instance, instance, instance};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a_window));
        auto* const chart = child<cute::DecorableView>(a_window, "graphicsView");
        auto const picture = [chart] {
            QCoreApplication::processEvents();
            return chart->grab().toImage();
        };
        QTransform const coldTransform = chart->transform();
        action(a_window, "actionNew")->trigger();
        QImage const coldNew = picture();
        importTa01(a_window);
        QImage const coldImport = picture();

        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
        EXPECT_FALSE(picture() == coldImport);
        action(a_window, "actionNew")->trigger();
        EXPECT_TRUE(a_window.getMainScene().items().isEmpty());
        EXPECT_EQ(chart->transform(), coldTransform);
        EXPECT_TRUE(picture() == coldNew) << "File / New after a run shows another chart than at a cold start";

        importTa01(a_window);
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        importTa01(a_window);
        EXPECT_EQ(chart->transform(), coldTransform);
        EXPECT_TRUE(picture() == coldImport) << "an import after a run shows another chart than at a cold start";

        // The next chart drawn is fitted as the first one is.
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        expectChartShowsItsBars(a_window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
}

// (16) Run ta01, delete a job in the Explorer, save the test case, open it
// again: the request as edited loads, and no schedule of the 15 jobs is drawn
// against the 14 left. A test case saved that way before (the 14-job request
// with the 15-job response) opens with its request and a box that names the
// file and the mismatch.
TEST(CalvoraJourney, EditAfterARunSavesATestcaseThatOpensAgain) {
    JourneyDirectory directory;
    QString const instance = directory.copy(TA01, QStringLiteral("ta01.txt"));
    QString const testcase = directory.path(QStringLiteral("edited.testcase.xml"));
    QString const spoiled = directory.path(QStringLiteral("spoiled.testcase.xml"));
    directory.chooser().answers = {instance, directory.path(QStringLiteral("edited")), testcase, spoiled};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        MasterModel& model = a_window.getMasterModel();
        importTa01(a_window);
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
        scheduler::Response const run = model.getResponse();
        ASSERT_EQ(run.m_jobs.size(), 15u);

        ASSERT_TRUE(pickContextMenuEntry(explorerView(a_window),
                                         rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs", "#3"}),
                                         "Delete"));
        ASSERT_EQ(model.getRequest().m_scenario.m_jobs.size(), 14u);
        EXPECT_EQ(statusText(a_window),
                  "The schedule shown is from before the request was changed; Calculate schedules the request.");
        EXPECT_EQ(textOf(model.getResponseModelIndex().siblingAtColumn(1)), "from before the request was changed");
        // A chart setting redraws the schedule with the scenario it was computed for.
        a_window.getConfigurationModel().m_visualizationConfiguration.m_highlightCriticalOperations = true;
        emit a_window.getConfigurationModel().visualizationConfigurationChanged();
        ASSERT_TRUE(waitForIdle(a_window));
        ASSERT_NE(a_window.getMainScene().getBars(), nullptr);
        EXPECT_GE(a_window.getMainScene().getBars()->getNmbBars(), 225u);
        Request const edited = model.getRequest();

        action(a_window, "actionSaveTestcase")->trigger();
        EXPECT_EQ(rootElement(testcase), "Testcase");
        EXPECT_TRUE(directory.logged("Saved testcase '" + testcase.toStdString() +
                                     "' without the schedule shown, since it is from before the request was "
                                     "changed."));
        action(a_window, "actionNew")->trigger();
        action(a_window, "actionOpenTestcase")->trigger();
        EXPECT_EQ(model.getRequest(), edited);
        EXPECT_EQ(model.getResponse(), Response());
        EXPECT_EQ(a_window.getMainScene().getBoundingRect().height(), 0.0);
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();

        scheduler::Testcase written;
        written.m_request = edited;
        written.m_response = run;
        base::persistence::saveToFile(spoiled.toStdWString(), written);
        action(a_window, "actionOpenTestcase")->trigger();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Open testcase");
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
                  "The response of testcase '" + spoiled.toStdString() +
                      "' does not fit its request (the response schedules 15 jobs, the request has 14 jobs): only "
                      "the request was loaded.");
        EXPECT_EQ(model.getRequest(), edited);
        EXPECT_EQ(model.getResponse(), Response());
        EXPECT_EQ(a_window.getMainScene().getBoundingRect().height(), 0.0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
}

// (17) The progress chart after New or an import looks as at a cold start,
// whatever the run before left in it; so does the chart of a new run at its
// start. Tools that find nothing to do after New say so.
TEST(CalvoraJourney, EmptyProgressChartAfterARunLooksAsAtAColdStart) {
    JourneyDirectory directory;
    QString const instance = directory.copy(TA01, QStringLiteral("ta01.txt"));
    directory.chooser().answers = {instance, instance, instance};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a_window));
        auto* const progress = child<cute::DecorableView>(a_window, "progressInfoView");
        auto const picture = [progress] {
            QCoreApplication::processEvents();
            return progress->grab().toImage();
        };
        QImage const cold = picture();
        QTransform const coldTransform = progress->transform();
        action(a_window, "actionNew")->trigger();
        EXPECT_TRUE(picture() == cold) << "File / New at a cold start changes the progress chart";
        importTa01(a_window);
        QImage const coldImport = picture();

        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
        EXPECT_FALSE(picture() == cold);
        action(a_window, "actionNew")->trigger();
        EXPECT_EQ(a_window.getProgressInfo().getNmbResponses(), 0u);
        EXPECT_EQ(progress->transform(), coldTransform);
        EXPECT_TRUE(picture() == cold) << "File / New after a run shows another progress chart than at a cold start";

        // Tools stay enabled after the run; on the new request they tell why they do nothing.
        ASSERT_TRUE(child<QMenu>(a_window, "menuTools")->isEnabled());
        action(a_window, "actionRemoveUnselectedOperations")->trigger();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Remove Unselected Operations");
        EXPECT_TRUE(boxes.boxes()[0].text.startsWith("No schedule is shown")) << boxes.describe().toStdString();

        importTa01(a_window);
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        importTa01(a_window);
        EXPECT_EQ(progress->transform(), coldTransform);
        EXPECT_TRUE(picture() == coldImport) << "an import after a run shows another progress chart than at a cold "
                                                "start";
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
}

}  // namespace
}  // namespace calvora::test
