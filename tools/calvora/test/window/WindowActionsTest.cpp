#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "../ModelRows.h"
#include "ComputationFixtures.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "base/persistence.h"
#include "calvora/shell/MainWindow.h"
#include "cute/BarChart.h"
#include "calvora/shell/startWorkbench.h"
#include "generator/RandomRequestGeneratorConfiguration.h"
#include "importer/OperationAppender.h"
#include "scheduler/model/Testcase.h"
#include "scheduler/schedule.h"
#include "testSupport/FileSizeLimit.h"
#include "ui_MainWindow.h"
#include "zqGenerator/FabGenerator.h"

namespace calvora::test {
namespace {

using scheduler::ResponseType;

scheduler::Request fourThreads(scheduler::Request a_request, unsigned a_nmbInitialSolutions) {
    a_request.m_parameters.m_maxNmbThreads = 4;
    a_request.m_parameters.m_nmbInitialSolutions = a_nmbInitialSolutions;
    a_request.m_parameters.m_hillClimbingParameters.m_relativeIterationLimit = 20;
    return a_request;
}

// The job shop with each operation a route step of its own (between two
// separators), as the CJS format can hold it.
scheduler::Request steppedJobShop(unsigned a_nmbJobs, unsigned a_nmbMachines) {
    scheduler::Request request = jobShop(a_nmbJobs, a_nmbMachines);
    for (scheduler::Job& job : request.m_scenario.m_jobs) {
        std::vector<scheduler::Operation> chain = std::move(job.m_operations);
        job.m_operations.clear();
        importer::OperationAppender appender(job.m_operations);
        appender.separate();
        for (scheduler::Operation& operation : chain) {
            appender.initializeMovableComponent();
            appender.append(std::move(operation));
            appender.separate();
        }
    }
    return request;
}

// A run that does not end by itself within any test's time.
scheduler::Request endlessRun() { return fourThreads(jobShop(8, 4), 100000000); }

class WindowTest : public ::testing::Test {
protected:
    WindowTest() { m_window.show(); }
    ~WindowTest() override { BehaviourConfiguration().update(); }

    Ui_MainWindow& ui() { return m_window.getUi(); }
    bool waitUntilIdle() {
        return processEventsUntil(
            [this] { return !m_window.isComputationRunning() && !m_window.getMainScene().isUpdatePending(); });
    }
    QModelIndex requestIdentifierValue() {
        return m_window.getMasterModel().getRequestItemsToExpand()[1].sibling(
            m_window.getMasterModel().getRequestItemsToExpand()[1].row(), 1);
    }

    TemporaryWorkingDirectory m_directory;
    ModalBoxRecorder m_boxes;
    MainWindow m_window;
};

using CalvoraWindowRun = WindowTest;

TEST_F(CalvoraWindowRun, RunsOnFourThreadsWithTheMenusAndTheRequestBlocked) {
    m_window.getConfigurationModel().m_behaviourConfiguration.setRandomSeed = true;
    m_window.setRequest(fourThreads(jobShop(8, 4), 16));
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    MasterModel& model = m_window.getMasterModel();
    QModelIndex const identifier = requestIdentifierValue();
    ASSERT_EQ(identifier.data().toString(), "jobShop");
    ASSERT_TRUE(model.flags(identifier) & Qt::ItemIsEditable);

    ui().actionCalculate->trigger();
    ASSERT_TRUE(m_window.isComputationRunning());
    EXPECT_EQ(m_window.statusBar()->currentMessage(), "Schedule computation started ...");
    // The File menu stays open for Exit alone.
    EXPECT_TRUE(ui().menuFile->isEnabled());
    for (QAction* const action : ui().menuFile->actions()) {
        EXPECT_EQ(action->isEnabled(), action == ui().actionExit) << action->text().toStdString();
    }
    EXPECT_FALSE(ui().menuSchedule->isEnabled());
    EXPECT_FALSE(ui().menuTools->isEnabled());
    // the request being scheduled takes no edits
    QModelIndex const fixedIdentifier = requestIdentifierValue();
    EXPECT_FALSE(model.flags(fixedIdentifier) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(fixedIdentifier, "edited", Qt::EditRole));
    unsigned const seed = model.getRequest().m_parameters.m_randomSeed;
    // neither a new computation (new seed) nor a random request
    QTest::keyClick(&m_window, Qt::Key_F5);
    QTest::keyClick(&m_window, Qt::Key_F4);
    ui().actionCalculate->trigger();
    ui().actionNew->trigger();
    EXPECT_EQ(model.getRequest().m_parameters.m_randomSeed, seed);
    EXPECT_EQ(model.getRequest().m_identifier, "jobShop");

    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    EXPECT_TRUE(QRegularExpression("^Schedule computation took \\d+ ms\\.$")
                    .match(m_window.statusBar()->currentMessage())
                    .hasMatch())
        << m_window.statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(ui().actionImportRequest->isEnabled());
    EXPECT_FALSE(ui().actionExportXML->isEnabled());  // no ZQ import
    EXPECT_TRUE(ui().menuTools->isEnabled());
    ProgressInfo& progress = m_window.getProgressInfo();
    ASSERT_GT(progress.getNmbResponses(), 0u);
    EXPECT_EQ(ui().progressInfoSlider->maximum(), static_cast<int>(progress.getNmbResponses()));
    EXPECT_EQ(ui().progressInfoSlider->value(), static_cast<int>(progress.getNmbResponses()));
    EXPECT_TRUE(ui().progressInfoSlider->isEnabled());
    EXPECT_EQ(progress.getResponse(progress.getNmbResponses() - 1).m_type, ResponseType::Final);
    EXPECT_EQ(model.getResponse().m_type, ResponseType::Final);
    EXPECT_TRUE(model.flags(requestIdentifierValue()) & Qt::ItemIsEditable);

    // the request as scheduled, with its new seed
    EXPECT_TRUE(readFile("lastRequest.request.xml").contains("<Request "));
    scheduler::Request stored;
    base::persistence::loadFromFile(L"lastRequest.request.xml", stored);
    EXPECT_EQ(stored, model.getRequest());

    // idle, the shortcut works
    QTest::keyClick(&m_window, Qt::Key_F5);
    EXPECT_TRUE(m_window.isComputationRunning());
    EXPECT_NE(model.getRequest().m_parameters.m_randomSeed, seed);
    ASSERT_TRUE(waitUntilIdle());
}

TEST_F(CalvoraWindowRun, TheRunButtonStartsAndStopsARun) {
    m_window.setRequest(endlessRun());
    ui().progressInfoStopRun->click();
    ASSERT_TRUE(m_window.isComputationRunning());
    ASSERT_TRUE(processEventsUntil([this] { return m_window.getProgressInfo().getNmbResponses() > 0; }));
    ui().progressInfoStopRun->click();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(m_window.statusBar()->currentMessage().startsWith("Schedule computation took "));
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    // the stop click started nothing new
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_window.isComputationRunning());
}

TEST_F(CalvoraWindowRun, AnInvalidRequestShowsTheExceptionThenFinishes) {
    scheduler::Request request = jobShop(3, 2);
    breakJob(request.m_scenario.m_jobs[1]);
    m_window.setRequest(request);
    ui().actionCalculate->trigger();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].title, "Exception");
    EXPECT_FALSE(m_boxes.boxes()[0].text.isEmpty());
    EXPECT_TRUE(QRegularExpression("^Schedule computation failed after \\d+ ms\\.$")
                    .match(m_window.statusBar()->currentMessage())
                    .hasMatch())
        << m_window.statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), m_window.statusBar()->currentMessage()));
    EXPECT_TRUE(ui().menuSchedule->isEnabled());

    // A resource that is not there: refused by the engine alike.
    request = jobShop(3, 2);
    request.m_scenario.m_jobs[0].m_operations[0].m_resources[0].m_resourceIndex = 99;
    m_window.setRequest(request);
    m_boxes.clear();
    ui().actionCalculate->trigger();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
    EXPECT_TRUE(m_window.statusBar()->currentMessage().startsWith("Schedule computation failed after "))
        << m_window.statusBar()->currentMessage().toStdString();
}

// A request without jobs is scheduled as the empty schedule it is, and the
// status line says so.
TEST_F(CalvoraWindowRun, ARequestWithoutJobsSaysItsScheduleIsEmpty) {
    m_window.setRequest(jobShop(0, 2));
    ui().actionCalculate->trigger();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    EXPECT_TRUE(m_window.getMasterModel().getResponse().holdsSchedule());
    EXPECT_TRUE(QRegularExpression("^Schedule computation took \\d+ ms\\. The request has no job: its schedule is "
                                   "the empty one\\.$")
                    .match(m_window.statusBar()->currentMessage())
                    .hasMatch())
        << m_window.statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), "The request has no job: its schedule is the empty one."));
}

// The request file cannot be written, so nothing is scheduled: the box tells
// why, and the status line that the computation did not run.
TEST_F(CalvoraWindowRun, ARunThatCannotStartSaysSoInTheStatusLine) {
    struct Case {
        char const* name;
        // Blocks the request file; returns what holds the block while it lives.
        std::function<std::shared_ptr<void>()> block;
    };
    QString const file = m_directory.filePath("lastRequest.request.xml");
    std::vector<Case> const cases{
        {"a FIFO in its place",
         [&file] {
             EXPECT_EQ(::mkfifo(file.toLocal8Bit().constData(), 0644), 0);
             return std::shared_ptr<void>();
         }},
        {"a folder in its place",
         [&file] {
             EXPECT_TRUE(QDir().mkdir(file));
             return std::shared_ptr<void>();
         }},
        {"a file-size limit", [] { return std::make_shared<testSupport::FileSizeLimit>(100); }},
    };
    m_window.setRequest(jobShop(3, 2));
    QString const notRun =
        "Schedule computation did not run: the request could not be written to lastRequest.request.xml.";
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        {
            std::shared_ptr<void> const block = c.block();
            ui().actionCalculate->trigger();
            ASSERT_TRUE(waitUntilIdle());
        }
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
        EXPECT_EQ(m_boxes.boxes()[0].title, "Exception");
        EXPECT_TRUE(m_boxes.boxes()[0].text.contains("lastRequest.request.xml")) << m_boxes.describe().toStdString();
        EXPECT_EQ(m_window.statusBar()->currentMessage(), notRun);
        EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), notRun));
        EXPECT_EQ(m_window.getProgressInfo().getNmbResponses(), 0u);
        EXPECT_TRUE(ui().menuSchedule->isEnabled());
        QFile::remove(file);
        QDir().rmdir(file);
    }
    // Unblocked, the next run runs.
    m_boxes.clear();
    ui().actionCalculate->trigger();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    EXPECT_TRUE(m_window.statusBar()->currentMessage().startsWith("Schedule computation took "));
}

TEST(CalvoraWindowClose, ClosingDuringARunStopsItAndSavesTheState) {
    TemporaryWorkingDirectory directory;
    QTimer closer;
    int const result = startWorkbench([&](MainWindow& a_window) {
        a_window.setRequest(endlessRun());
        a_window.calculate();
        // closed once responses flow, so the worker is likely waiting in the hand-off
        QObject::connect(&closer, &QTimer::timeout, &a_window, [&closer, &a_window]() {
            if (a_window.getProgressInfo().getNmbResponses() > 0) {
                closer.stop();
                a_window.close();
            }
        });
        closer.start(10);
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(readFile("calvora.state.xml").isEmpty());
    EXPECT_FALSE(readFile("lastRequest.request.xml").isEmpty());
}

// Create Random generates on a thread of its own: the window goes on with its
// events, the menus stay blocked until the run starts, and settings the
// generator refuses show their error.
TEST_F(CalvoraWindowRun, CreateRandomGeneratesOffTheWindowsThread) {
    generator::RandomRequestGeneratorConfiguration& generator =
        m_window.getConfigurationModel().m_generatorConfiguration;
    generator.m_nmbJobs = {3, 3};
    generator.m_parameters.m_nmbInitialSolutions = 1;
    ui().actionCreateRandom->trigger();
    EXPECT_TRUE(m_window.isBusy());
    EXPECT_FALSE(ui().menuSchedule->isEnabled());
    EXPECT_FALSE(ui().actionImportRequest->isEnabled());
    ASSERT_TRUE(processEventsUntil([this] { return m_window.getMasterModel().getRequest().m_scenario.m_jobs.size() == 3; }));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(m_window.isBusy());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();

    generator.m_nmbResourcesPerOperation = {1, 20};  // more than there are resources
    ui().actionCreateRandom->trigger();
    ASSERT_TRUE(processEventsUntil([this] { return !m_window.isBusy(); }));
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith("RandomRequestGenerator: ")) << m_boxes.describe().toStdString();
    EXPECT_TRUE(ui().menuSchedule->isEnabled());
    EXPECT_FALSE(m_window.isComputationRunning());
}

// --- file and exchange actions

using CalvoraWindowFiles = WindowTest;

TEST_F(CalvoraWindowFiles, ImportShowsTheFirstOfThreeRequests) {
    ScriptedChooserScope chooser;
    QString const file = QStringLiteral(TEST_DATA_DIR "/three-instances.txt");
    chooser->answers.push_back(file);
    ui().actionImportRequest->trigger();
    ASSERT_EQ(chooser->asked.size(), 1u);
    EXPECT_EQ(chooser->asked[0].caption, "Import request");
    EXPECT_TRUE(chooser->asked[0].filter.startsWith("Request (*."));
    EXPECT_TRUE(chooser->asked[0].filter.contains(" *.txt"));
    EXPECT_EQ(m_window.getMasterModel().getRequest().m_scenario.m_jobs.size(), 2u);
    EXPECT_EQ(m_window.getFileActions().getRequestDialogDirectory(), QStringLiteral(TEST_DATA_DIR));
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), "Imported request from '" + file + "'."));
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(),
                              "Imported first request only, ignored 2 remaining requests."));
    EXPECT_FALSE(m_window.isComputationRunning());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

TEST_F(CalvoraWindowFiles, AFileNoReaderTakesChangesNothing) {
    QFile unknown(m_directory.filePath("notes.xyz"));
    ASSERT_TRUE(unknown.open(QIODevice::WriteOnly));
    unknown.write("nothing to schedule\n");
    unknown.close();
    m_window.setRequest(jobShop(2, 2));
    ScriptedChooserScope chooser;
    chooser->answers.push_back(unknown.fileName());
    ui().actionImportRequest->trigger();
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), "Cannot import '" + unknown.fileName() + "'."));
    // The record is at info, which the built-in log filter drops: the status bar tells it.
    EXPECT_EQ(m_window.statusBar()->currentMessage(),
              "Cannot import '" + unknown.fileName() + "': no reader accepts this file.");
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

// A collection file a reader takes that holds no instance: the status bar
// says so, and the request shown stays.
TEST_F(CalvoraWindowFiles, AFileWithoutARequestChangesNothing) {
    QFile empty(m_directory.filePath("jobshop.txt"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    m_window.setRequest(jobShop(2, 2));
    ScriptedChooserScope chooser;
    chooser->answers.push_back(empty.fileName());
    ui().actionImportRequest->trigger();
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));
    EXPECT_EQ(m_window.statusBar()->currentMessage(),
              "Cannot import '" + empty.fileName() + "': the file holds no request.");
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

// A file a reader takes but cannot read: the box names the file and the reason.
TEST_F(CalvoraWindowFiles, AFileThatCannotBeReadIsNamedInTheBox) {
    QFile broken(m_directory.filePath("broken.fjs"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("2 2 1\n2 1 1 x\n");
    broken.close();
    m_window.setRequest(jobShop(2, 2));
    ScriptedChooserScope chooser;
    chooser->answers.push_back(broken.fileName());
    ui().actionImportRequest->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith("Cannot import '" + broken.fileName() + "': "))
        << m_boxes.describe().toStdString();
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));
}

// A request the CJS format cannot hold is refused in a box, and no file is written.
TEST_F(CalvoraWindowFiles, ACJSExportOfJobsWithoutStepsIsRefusedInTheBox) {
    m_window.setRequest(jobShop(2, 2));
    ScriptedChooserScope chooser;
    chooser->answers.push_back(m_directory.filePath("shop.cjs.input"));
    ui().actionExportCJS->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_EQ(m_boxes.boxes()[0].text, "Cannot export '" + m_directory.filePath("shop.cjs.input") +
                                           "': Job 1 ('J0') has operations but no route steps that the CJS format can hold")
        << m_boxes.describe().toStdString();
    EXPECT_TRUE(QDir(m_directory.path()).entryList(QDir::Files).isEmpty());
}

// A name typed without an extension gets the filter's, for every save slot.
TEST_F(CalvoraWindowFiles, ANameWithoutExtensionGetsTheFiltersExtension) {
    m_window.setRequest(steppedJobShop(2, 2));
    struct Slot {
        std::function<void()> save;
        char const* typed;
        char const* written;
    };
    std::vector<Slot> const saves{
        {[this] { ui().actionSaveRequest->trigger(); }, "mine", "mine.request.xml"},
        {[this] { ui().actionSaveTestcase->trigger(); }, "case", "case.testcase.xml"},
        {[this] { ui().actionExportCJS->trigger(); }, "shop", "shop.cjs.input"},
        {[this] { ui().parametersSave->click(); }, "search", "search.parameters.xml"},
        {[this] { ui().objectiveFunctionSave->click(); }, "goal", "goal.objectiveFunction.xml"},
        // a name with an extension of its own is kept
        {[this] { ui().actionSaveRequest->trigger(); }, "kept.xml", "kept.xml"},
    };
    ScriptedChooserScope chooser;
    for (Slot const& slot : saves) {
        chooser->answers.push_back(m_directory.filePath(slot.typed));
        slot.save();
        EXPECT_TRUE(QFile::exists(m_directory.filePath(slot.written))) << slot.written;
    }
    EXPECT_FALSE(QFile::exists(m_directory.filePath("mine")));
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

// A name the workbench completes with the filter's extension is asked about as
// the dialog asks about a typed one: No leaves the file and opens the dialog
// again on the completed name, Yes replaces it.
TEST_F(CalvoraWindowFiles, ACompletedNameThatExistsIsAskedAboutFirst) {
    m_window.setRequest(jobShop(2, 2));
    struct Save {
        QAction* action;
        char const* caption;
        char const* written;
    };
    for (Save const& save : {Save{ui().actionSaveRequest, "Save request", "monday.request.xml"},
                             Save{ui().actionSaveTestcase, "Save testcase", "monday.testcase.xml"}}) {
        SCOPED_TRACE(save.caption);
        QString const file = m_directory.filePath(save.written);
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the planner's plan");
        old.close();
        m_boxes.clear();
        ScriptedChooserScope chooser;
        chooser->answers = {m_directory.filePath("monday"), QString()};
        m_boxes.answers = {QMessageBox::No};
        save.action->trigger();
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
        EXPECT_EQ(m_boxes.boxes()[0].title, save.caption);
        EXPECT_EQ(m_boxes.boxes()[0].text, QString(save.written) + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(m_boxes.boxes()[0].icon, QMessageBox::Warning);
        ASSERT_EQ(chooser->asked.size(), 2u);
        EXPECT_EQ(chooser->asked[1].caption, save.caption);
        EXPECT_EQ(chooser->asked[1].directory, file);
        EXPECT_EQ(readFile(file), "the planner's plan");

        chooser->answers = {m_directory.filePath("monday")};
        m_boxes.answers = {QMessageBox::Yes};
        save.action->trigger();
        EXPECT_EQ(m_boxes.boxes().size(), 2u) << m_boxes.describe().toStdString();
        EXPECT_EQ(chooser->asked.size(), 3u);
        EXPECT_NE(readFile(file), "the planner's plan");
        EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(),
                                  QString(save.caption).replace("Save ", "Saved ") + " as '" + file + "'."));
    }
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));
    scheduler::Testcase stored;
    base::persistence::loadFromFile(m_directory.filePath("monday.testcase.xml").toStdWString(), stored);
    EXPECT_EQ(stored.m_request, jobShop(2, 2));
}

TEST_F(CalvoraWindowFiles, ACancelledDialogChangesNothing) {
    ScriptedChooserScope chooser;
    for (int i = 0; i < 7; ++i) {
        chooser->answers.push_back(QString());
    }
    for (QAction* const action : {ui().actionImportRequest, ui().actionSaveRequest, ui().actionOpenTestcase,
                                  ui().actionSaveTestcase, ui().actionExportCJS, ui().actionImportXML}) {
        action->trigger();
    }
    EXPECT_EQ(chooser->asked.size(), 6u);
    EXPECT_EQ(m_window.getFileActions().getRequestDialogDirectory(), ".");
    EXPECT_EQ(m_window.getFileActions().getTestcaseDialogDirectory(), ".");
    EXPECT_EQ(m_window.getFileActions().getXmlDialogDirectory(), ".");
    EXPECT_TRUE(QDir(m_directory.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(CalvoraWindowFiles, ATestcaseIsSavedAndOpenedAgain) {
    scheduler::Request const request = jobShop(3, 3);
    m_window.setRequest(request);
    scheduler::Response const response = scheduler::schedule(request);
    m_window.setResponse(response);
    ScriptedChooserScope chooser;
    QString const file = m_directory.filePath("case.testcase.xml");
    chooser->answers.push_back(file);
    chooser->answers.push_back(file);
    ui().actionSaveTestcase->trigger();
    ui().actionNew->trigger();
    ui().actionOpenTestcase->trigger();
    EXPECT_EQ(m_window.getMasterModel().getRequest(), request);
    EXPECT_EQ(m_window.getMasterModel().getResponse().m_type, ResponseType::Final);
    EXPECT_EQ(m_window.getMasterModel().getResponse(), response);
    EXPECT_EQ(m_window.getFileActions().getTestcaseDialogDirectory(), m_directory.path());
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), "Saved testcase as '" + file + "'."));
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), "Loaded testcase from '" + file + "'."));
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

TEST_F(CalvoraWindowFiles, ATestcaseSaveReplacesTheFileWholeOrWritesNothing) {
    m_window.setRequest(jobShop(2, 2));
    QString const file = m_directory.filePath("case.testcase.xml");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    QString const missing = m_directory.filePath("missing/case.testcase.xml");
    ScriptedChooserScope chooser;
    chooser->answers.push_back(file);
    chooser->answers.push_back(missing);
    // The workbench asks whether to replace the file, not the dialog.
    m_boxes.answers = {QMessageBox::Yes};
    ui().actionSaveTestcase->trigger();
    scheduler::Testcase stored;
    base::persistence::loadFromFile(file.toStdWString(), stored);
    EXPECT_EQ(stored.m_request, jobShop(2, 2));
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text, "case.testcase.xml already exists.\nDo you want to replace it?");
    m_boxes.clear();

    ui().actionSaveTestcase->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_TRUE(m_boxes.boxes()[0].text.contains("case.testcase.xml")) << m_boxes.describe().toStdString();
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(hasLogMessage(m_window.getLogViewerModel(), "Saved testcase as '" + missing + "'."));
}

// After a run, deleting a job leaves the schedule shown but outdated: the
// status bar and the Response row say so, a redraw shows it with the
// scenario it was computed for, and a test case is saved without it, so that
// it opens again with the request as edited.
TEST_F(CalvoraWindowFiles, AScheduleOutdatedByAnEditIsNotSavedWithTheRequest) {
    m_window.setRequest(jobShop(3, 2));
    ui().actionCalculate->trigger();
    ASSERT_TRUE(waitUntilIdle());
    MasterModel& model = m_window.getMasterModel();
    ASSERT_EQ(model.getResponse().m_type, ResponseType::Final);
    ASSERT_EQ(model.getResponse().m_jobs.size(), 3u);
    ASSERT_NE(m_window.getMainScene().getBars(), nullptr);
    std::size_t const nmbBars = m_window.getMainScene().getBars()->getNmbBars();

    QModelIndex const jobs = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"});
    ASSERT_TRUE(model.removeRows(0, 1, jobs));
    EXPECT_TRUE(model.isResponseOutdated());
    EXPECT_EQ(m_window.statusBar()->currentMessage(),
              "The schedule shown is from before the request was changed; Calculate schedules the request.");
    EXPECT_EQ(textOf(model.getResponseModelIndex().siblingAtColumn(1)), "from before the request was changed");
    m_window.updateScene();
    ASSERT_NE(m_window.getMainScene().getBars(), nullptr);
    EXPECT_EQ(m_window.getMainScene().getBars()->getNmbBars(), nmbBars);
    scheduler::Request const edited = model.getRequest();
    ASSERT_EQ(edited.m_scenario.m_jobs.size(), 2u);
    // the run's responses picked with the slider belong to the scenario it had
    m_window.setProgessInfoResponse(1);
    EXPECT_TRUE(model.isResponseOutdated());
    EXPECT_EQ(model.getResponse(), m_window.getProgressInfo().getResponse(0));
    EXPECT_EQ(model.getResponseScenario().m_jobs.size(), 3u);
    m_window.setProgessInfoResponse(static_cast<int>(m_window.getProgressInfo().getNmbResponses()));
    EXPECT_TRUE(model.isResponseOutdated());

    ScriptedChooserScope chooser;
    QString const file = m_directory.filePath("edited.testcase.xml");
    chooser->answers = {file, file};
    ui().actionSaveTestcase->trigger();
    EXPECT_EQ(m_window.statusBar()->currentMessage(),
              "Saved testcase '" + file + "' without the schedule shown, since it is from before the request was "
                                          "changed.");
    scheduler::Testcase stored;
    base::persistence::loadFromFile(file.toStdWString(), stored);
    EXPECT_EQ(stored.m_request, edited);
    EXPECT_EQ(stored.m_response, scheduler::Response());

    ui().actionNew->trigger();
    ui().actionOpenTestcase->trigger();
    EXPECT_EQ(model.getRequest(), edited);
    EXPECT_EQ(model.getResponse(), scheduler::Response());
    EXPECT_FALSE(model.isResponseOutdated());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

// A test case whose response does not fit its request (as one saved after an
// edit used to be): its request is loaded, the response is neither shown nor
// drawn, and a box names the file and the mismatch.
TEST_F(CalvoraWindowFiles, ATestcaseWhoseResponseDoesNotFitOpensWithItsRequestOnly) {
    m_window.setRequest(jobShop(3, 2));
    ui().actionCalculate->trigger();
    ASSERT_TRUE(waitUntilIdle());
    scheduler::Testcase spoiled;
    spoiled.m_request = jobShop(2, 2);
    spoiled.m_response = m_window.getMasterModel().getResponse();
    ASSERT_EQ(spoiled.m_response.m_jobs.size(), 3u);
    QString const file = m_directory.filePath("spoiled.testcase.xml");
    base::persistence::saveToFile(file.toStdWString(), spoiled);

    ScriptedChooserScope chooser;
    chooser->answers = {file};
    ui().actionOpenTestcase->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].title, "Open testcase");
    EXPECT_EQ(m_boxes.boxes()[0].text, "The response of testcase '" + file +
                                           "' does not fit its request (the response schedules 3 jobs, the request "
                                           "has 2 jobs): only the request was loaded.");
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));
    EXPECT_EQ(m_window.getMasterModel().getResponse(), scheduler::Response());
    EXPECT_EQ(m_window.getMainScene().getBoundingRect().height(), 0.0);
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), "Loaded testcase from '" + file + "'."));
}

TEST_F(CalvoraWindowFiles, AFailedZqImportKeepsTheShownRequest) {
    m_window.setRequest(jobShop(2, 2));
    ScriptedChooserScope chooser;
    // an empty directory holds no ZQ data
    ASSERT_TRUE(QDir().mkdir(m_directory.filePath("empty")));
    chooser->answers.push_back(m_directory.filePath("empty"));
    ui().actionImportXML->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_TRUE(m_boxes.boxes()[0].text.contains(m_directory.filePath("empty"))) << m_boxes.describe().toStdString();
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));
    EXPECT_EQ(m_window.getFileActions().getXmlDialogDirectory(), m_directory.filePath("empty"));
    EXPECT_FALSE(m_window.isComputationRunning());
}

TEST_F(CalvoraWindowFiles, AZqImportRunsAtOnceAndCanBeExported) {
    ScriptedChooserScope chooser;
    chooser->answers.push_back(QStringLiteral(ZQ_FAB_DIR));
    ui().actionImportXML->trigger();
    ASSERT_EQ(chooser->asked.size(), 1u);
    EXPECT_EQ(chooser->asked[0].kind, "directory");
    EXPECT_EQ(chooser->asked[0].options, QFileDialog::Options(QFileDialog::ReadOnly));
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    EXPECT_FALSE(m_window.getMasterModel().getRequest().m_scenario.m_jobs.empty());
    EXPECT_EQ(m_window.getFileActions().getXmlDialogDirectory(), QStringLiteral(ZQ_FAB_DIR));
    EXPECT_TRUE(m_window.isComputationRunning());
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_TRUE(ui().actionExportXML->isEnabled());
    QString const file = m_directory.filePath("fab.ZQResponse.xml");
    chooser->answers.push_back(m_directory.filePath("fab"));  // the extension is added
    ui().actionExportXML->trigger();
    EXPECT_TRUE(readFile(file).contains("ZQResponse"));
    EXPECT_EQ(m_window.getFileActions().getXmlDialogDirectory(), QStringLiteral(ZQ_FAB_DIR));
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

// The ZQ import reads a fab by the reader's rule for its list files: one that
// is there is read or refused (a box names it, and the shown request stays);
// one that is absent is a list not given, and the fab is imported without it.
struct ZqDataFileCase {
    char const* name;
    std::function<void(std::string const& a_file)> make;  // puts an entry at the list file's path
    char const* refusal;  // "<file>" standing for the list file; empty when the fab is imported
};

void PrintTo(ZqDataFileCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraZqImportDataFiles : public WindowTest, public ::testing::WithParamInterface<ZqDataFileCase> {};

TEST_P(CalvoraZqImportDataFiles, ThatAreThereAreImportedOrRefused) {
    QDir const fixture(QStringLiteral(ZQ_FAB_DIR));
    ASSERT_TRUE(QDir(m_directory.path()).mkdir("fab"));
    for (QString const& name : fixture.entryList(QDir::Files)) {
        if (name != "changeovers.xml") {
            ASSERT_TRUE(QFile::copy(fixture.filePath(name), m_directory.filePath("fab/" + name)));
        }
    }
    QString const file = m_directory.filePath("fab/changeovers.xml");
    GetParam().make(file.toStdString());
    m_window.setRequest(jobShop(2, 2));
    ScriptedChooserScope chooser;
    chooser->answers.push_back(m_directory.filePath("fab"));
    ui().actionImportXML->trigger();
    QString const refusal = QString(GetParam().refusal).replace("<file>", file);
    if (refusal.isEmpty()) {
        EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
        EXPECT_FALSE(m_window.getMasterModel().getRequest() == jobShop(2, 2));
        ui().progressInfoStopRun->click();
        ASSERT_TRUE(waitUntilIdle());
        return;
    }
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_EQ(m_boxes.boxes()[0].text, refusal);
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));
    EXPECT_FALSE(m_window.isComputationRunning());
}

INSTANTIATE_TEST_SUITE_P(
    CalvoraWindowFiles, CalvoraZqImportDataFiles,
    ::testing::Values(
        ZqDataFileCase{"Absent", [](std::string const&) {}, ""},
        ZqDataFileCase{"LinkToNothing",
                       [](std::string const& a_file) {
                           ASSERT_EQ(0, ::symlink("/nonexistent-share/changeovers.xml", a_file.c_str()));
                       },
                       "Cannot open \"<file>\": No such file or directory"},
        ZqDataFileCase{"Fifo", [](std::string const& a_file) { ASSERT_EQ(0, ::mkfifo(a_file.c_str(), 0600)); },
                       "Cannot read \"<file>\": not a regular file but a FIFO"},
        ZqDataFileCase{"LinkToDevZero",
                       [](std::string const& a_file) { ASSERT_EQ(0, ::symlink("/dev/zero", a_file.c_str())); },
                       "Cannot read \"<file>\": not a regular file but a device"},
        ZqDataFileCase{"Folder", [](std::string const& a_file) { ASSERT_EQ(0, ::mkdir(a_file.c_str(), 0700)); },
                       "Cannot read \"<file>\": not a regular file but a directory"}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

// A run of an imported fab stopped before, during and after its first
// construction, and during a later one: Save Testcase writes the shown
// response only when it holds a schedule (else the request alone, saying so
// when a partial one is shown), and Export XML is offered, and writes, only
// then.
enum class StopPoint {
    BeforeTheFirstConstruction,
    DuringTheFirstConstruction,
    DuringALaterConstruction,
    AfterTheFirstConstruction
};

std::string stopPointName(StopPoint a_point) {
    switch (a_point) {
        case StopPoint::BeforeTheFirstConstruction:
            return "BeforeTheFirstConstruction";
        case StopPoint::DuringTheFirstConstruction:
            return "DuringTheFirstConstruction";
        case StopPoint::DuringALaterConstruction:
            return "DuringALaterConstruction";
        case StopPoint::AfterTheFirstConstruction:
            break;
    }
    return "AfterTheFirstConstruction";
}

void PrintTo(StopPoint a_point, std::ostream* a_stream) { *a_stream << stopPointName(a_point); }

class CalvoraWindowStoredSchedule : public WindowTest, public ::testing::WithParamInterface<StopPoint> {};

TEST_P(CalvoraWindowStoredSchedule, IsSavedAndExportedOnlyWhenComplete) {
    zqGenerator::FabGenerator::Settings settings;
    settings.nmbLots = 100;
    zqGenerator::FabGenerator::generate(m_directory.filePath("fab").toStdString(), settings);
    ScriptedChooserScope chooser;
    chooser->answers.push_back(m_directory.filePath("fab"));
    ui().actionImportXML->trigger();
    ASSERT_TRUE(m_window.isComputationRunning());
    ui().progressInfoStopRun->click();  // at once: before any construction
    ASSERT_TRUE(waitUntilIdle());
    MasterModel& model = m_window.getMasterModel();
    ProgressInfo const& progress = m_window.getProgressInfo();
    StopPoint const point = GetParam();
    if (point != StopPoint::BeforeTheFirstConstruction) {
        ASSERT_EQ(progress.getNmbResponses(), 0u);
        // Every construction step shown; three greedy constructions, nothing else.
        m_window.getConfigurationModel().m_behaviourConfiguration.showConstructionSteps = true;
        scheduler::Request request = model.getRequest();
        request.m_parameters.m_constructionHeuristicParameters.m_method =
            scheduler::ConstructionHeuristicParameters::Method::GreedyJobInsertions;
        request.m_parameters.m_nmbInitialSolutions = 3;
        request.m_parameters.m_maxNmbThreads = 1;
        request.m_parameters.m_performHillClimbing = false;
        request.m_parameters.m_performSimulatedAnnealing = false;
        model.setRequest(request);
        // Whether the responses shown so far hold a complete one, and a
        // partial one after it.
        auto const shown = [&progress](bool a_partialAfter) {
            bool complete = false;
            for (unsigned i = 0; i < progress.getNmbResponses(); ++i) {
                bool const holds = progress.getResponse(i).holdsSchedule();
                if (complete && (!a_partialAfter || !holds)) {
                    return true;
                }
                complete = complete || holds;
            }
            return complete && !a_partialAfter;
        };
        ui().actionCalculate->trigger();
        ASSERT_TRUE(processEventsUntil([&] {
            switch (point) {
                case StopPoint::DuringTheFirstConstruction:
                    return progress.getNmbResponses() > 0;
                case StopPoint::DuringALaterConstruction:
                    return shown(true);
                default:
                    return shown(false);
            }
        }));
        ui().progressInfoStopRun->click();
        ASSERT_TRUE(waitUntilIdle());
        if (point == StopPoint::DuringALaterConstruction) {
            // The later run's partial schedule, picked with the slider.
            unsigned last = progress.getNmbResponses() - 1;
            while (progress.getResponse(last).holdsSchedule()) {
                --last;
            }
            m_window.setProgessInfoResponse(static_cast<int>(last) + 1);
        }
    }
    scheduler::Response const shown = model.getResponse();
    bool const complete = point == StopPoint::AfterTheFirstConstruction;
    EXPECT_EQ(shown.holdsSchedule(), complete) << shown.m_type;
    if (point == StopPoint::DuringTheFirstConstruction) {
        EXPECT_TRUE(m_window.statusBar()->currentMessage().endsWith(" No complete schedule was found."))
            << m_window.statusBar()->currentMessage().toStdString();
    }

    QString const file = m_directory.filePath("run.testcase.xml");
    chooser->answers = {file};
    ui().actionSaveTestcase->trigger();
    scheduler::Testcase stored;
    base::persistence::loadFromFile(file.toStdWString(), stored);
    EXPECT_EQ(stored.m_request, model.getRequest());
    if (complete) {
        EXPECT_EQ(stored.m_response, shown);
    } else {
        EXPECT_EQ(stored.m_response, scheduler::Response());
    }
    bool const partialShown =
        point == StopPoint::DuringTheFirstConstruction || point == StopPoint::DuringALaterConstruction;
    EXPECT_EQ(m_window.statusBar()->currentMessage() ==
                  "Saved testcase '" + file + "' without the schedule shown, since it is not a complete schedule.",
              partialShown)
        << m_window.statusBar()->currentMessage().toStdString();

    // Triggered although it is off (as no menu would): refused, nothing written.
    EXPECT_EQ(ui().actionExportXML->isEnabled(), complete);
    QString const exported = m_directory.filePath("run.ZQResponse.xml");
    chooser->answers = {exported};
    ui().actionExportXML->trigger();
    EXPECT_EQ(QFile::exists(exported), complete);
    if (complete) {
        EXPECT_TRUE(readFile(exported).contains("ZQResponse"));
        EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    } else {
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
        EXPECT_TRUE(m_boxes.boxes()[0].text.endsWith("No ZQ response is available.")) << m_boxes.describe().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(CalvoraWindowStoredSchedule, CalvoraWindowStoredSchedule,
                         ::testing::Values(StopPoint::BeforeTheFirstConstruction, StopPoint::DuringTheFirstConstruction,
                                           StopPoint::DuringALaterConstruction, StopPoint::AfterTheFirstConstruction),
                         [](auto const& a_info) { return stopPointName(a_info.param); });

// The platform's directory dialog opens with the options asked for.
TEST(CalvoraDialogFileChooser, TheDirectoryDialogOpensWithItsOptions) {
    TemporaryWorkingDirectory directory;
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* const dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(dialog->windowTitle(), "Choose Directory");
        dialog->reject();
    });
    DialogFileChooser chooser;
    EXPECT_TRUE(chooser.getExistingDirectory(nullptr, "Choose Directory", directory.path(), QFileDialog::ReadOnly)
                    .isEmpty());
    EXPECT_TRUE(seen);
}

// --- reduction and clean-up

using CalvoraWindowTools = WindowTest;

TEST_F(CalvoraWindowTools, ReductionLeavesTheInvalidJobAlone) {
    scheduler::Request request = jobShop(3, 2);
    breakJob(request.m_scenario.m_jobs[2]);
    m_window.setRequest(request);
    ui().menuTools->setEnabled(true);
    ui().actionReduceFailingRequest->trigger();
    EXPECT_FALSE(m_window.isBusy());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    scheduler::Request const& shown = m_window.getMasterModel().getRequest();
    ASSERT_EQ(shown.m_scenario.m_jobs.size(), 1u);
    EXPECT_EQ(shown.m_scenario.m_jobs[0].m_identifier, "J2");
    EXPECT_EQ(shown.m_scenario.m_jobs[0].m_initiationDate, request.m_scenario.m_jobs[2].m_initiationDate);
    scheduler::Request stored;
    base::persistence::loadFromFile(L"reducedRequest.request.xml", stored);
    EXPECT_EQ(stored, shown);
    EXPECT_EQ(m_window.statusBar()->currentMessage(), "All possible reductions done.");
    // the menus as before the reduction
    EXPECT_TRUE(ui().actionImportRequest->isEnabled());
    EXPECT_TRUE(ui().menuTools->isEnabled());
    EXPECT_FALSE(m_window.getMasterModel().isRequestFixed());
}

TEST_F(CalvoraWindowTools, AWorkingRequestCannotBeReduced) {
    m_window.setRequest(jobShop(3, 2));
    ui().actionReduceFailingRequest->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Reduce Failing Request");
    EXPECT_EQ(m_boxes.boxes()[0].text, "Request is working fine. Hence, it cannot be reduced.");
    EXPECT_FALSE(QFile::exists("reducedRequest.request.xml"));
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(3, 2));
}

TEST_F(CalvoraWindowTools, ARunBlocksTheTools) {
    m_window.setRequest(endlessRun());
    ui().actionCalculate->trigger();
    ui().actionRemoveUnselectedOperations->trigger();
    ui().actionReduceFailingRequest->trigger();
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    ui().progressInfoStopRun->click();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(m_window.getMasterModel().getRequest(), endlessRun());
}

TEST_F(CalvoraWindowTools, RemovingUnselectedOperationsRefusesAResponseOfAnotherRequest) {
    m_window.setRequest(jobShop(1, 2));
    scheduler::Response response;
    response.m_jobs.resize(2);
    m_window.getMasterModel().setResponse(response);
    ui().actionRemoveUnselectedOperations->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Remove Unselected Operations");
    EXPECT_TRUE(m_boxes.boxes()[0].text.contains("2 jobs")) << m_boxes.describe().toStdString();
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(1, 2));
}

// Where a Tools entry changes nothing, it says why.
TEST_F(CalvoraWindowTools, AToolThatChangesNothingSaysWhy) {
    m_window.setRequest(jobShop(2, 2));
    ui().actionRemoveUnselectedOperations->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Remove Unselected Operations");
    EXPECT_EQ(m_boxes.boxes()[0].text, "No schedule is shown, so no operation is unselected: nothing was removed. "
                                       "Calculate the request first.");
    EXPECT_EQ(m_boxes.boxes()[0].icon, QMessageBox::Information);
    ui().actionRemoveUnreferencedResources->trigger();
    EXPECT_EQ(m_window.statusBar()->currentMessage(),
              "Every resource is demanded by an operation: nothing was removed.");
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));

    // a schedule that places every operation leaves nothing to remove
    ui().actionCalculate->trigger();
    ASSERT_TRUE(waitUntilIdle());
    ui().actionRemoveUnselectedOperations->trigger();
    EXPECT_EQ(m_window.statusBar()->currentMessage(), "Every operation is scheduled: nothing was removed.");
    EXPECT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));
    EXPECT_FALSE(m_window.isRequestChanged());

    // a schedule from before an edit cannot tell which operations to keep
    MasterModel& model = m_window.getMasterModel();
    ASSERT_TRUE(model.setData(
        rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs", "#0", "weight"}).siblingAtColumn(1), 5.0));
    scheduler::Request const edited = model.getRequest();
    m_boxes.clear();
    ui().actionRemoveUnselectedOperations->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, "The schedule shown is from before the request was changed, so it cannot tell "
                                       "which operations to keep. Calculate the request first.");
    EXPECT_EQ(model.getRequest(), edited);
}

TEST_F(CalvoraWindowTools, UnreferencedResourcesAreRemoved) {
    scheduler::Request request = jobShop(2, 2);
    scheduler::Resource unused;
    unused.m_identifier = "unused";
    request.m_scenario.m_resources.push_back(unused);
    m_window.setRequest(request);
    ui().actionRemoveUnreferencedResources->trigger();
    EXPECT_EQ(m_window.getMasterModel().getRequest().m_scenario.m_resources.size(), 2u);
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), "Removed unreferenced machines."));
}

}  // namespace
}  // namespace calvora::test
