// The workbench end to end, one test per journey of a user: each starts the
// workbench through startWorkbench in a temporary directory and drives it
// through its actions, keys, clicks, file questions and context menus.
// Waits only guard against hangs; nothing passes by timing, and a run that
// must be stopped at a certain point is stopped there by a gate, not by speed.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTreeView>
#include <QtTest/QtTest>

#include "JourneySteps.h"
#include "JourneySupport.h"
#include "ModalBoxRecorder.h"
#include "StopAtStart.h"
#include "base/archive/persistence.h"
#include "calvora/shell/MainWindow.h"
#include "cute/BarChart.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "scheduler/model/Testcase.h"

namespace calvora::test {
namespace {

using scheduler::Request;
using scheduler::Response;
using scheduler::ResponseType;

QString const FAB = QStringLiteral(ZQ_FAB_DIRECTORY);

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

// (12) A run stopped before its construction completed: the status bar says
// that no complete schedule was found.
TEST(CalvoraJourney, ARunStoppedAtOnceTellsThatNoScheduleWasFound) {
    JourneyDirectory directory;
    directory.chooser().answers = {directory.copy(TA01, QStringLiteral("ta01.txt"))};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        importTa01(a_window);
        auto* const stopRun = child<QAbstractButton>(a_window, "progressInfoStopRun");
        {
            // Stopped as soon as the window tells that the run has started:
            // before its thread runs, so no construction can end first.
            StopAtStart const stop(a_window, *stopRun);
            action(a_window, "actionCalculate")->trigger();
            ASSERT_EQ(stop.clicks(), 1);
        }
        ASSERT_TRUE(a_window.isComputationRunning());
        ASSERT_TRUE(waitForIdle(a_window));
        EXPECT_NE(a_window.getMasterModel().getResponse().m_type, ResponseType::Final);
        EXPECT_EQ(countResponses(a_window), 0);
        EXPECT_TRUE(std::regex_match(statusText(a_window),
                                     std::regex("Schedule computation took [0-9]+ ms\\. No complete schedule was found\\.")))
            << statusText(a_window);
        EXPECT_TRUE(directory.logged("No complete schedule was found."));
        EXPECT_EQ(countRecords(directory, FINISHED), 1u);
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

}  // namespace
}  // namespace calvora::test
