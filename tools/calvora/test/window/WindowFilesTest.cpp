// The main window's file actions: import, save and open, the names its
// dialogs give, and the platform's directory dialog.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include "../ModelRows.h"
#include "ComputationFixtures.h"
#include "WindowTest.h"
#include "WindowTestSupport.h"
#include "base/archive/persistence.h"
#include "calvora/shell/MainWindow.h"
#include "cute/BarChart.h"
#include "importer/OperationAppender.h"
#include "scheduler/model/Testcase.h"
#include "scheduler/schedule.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

using scheduler::ResponseType;

// The job shop with each operation a route step of its own (between two
// separators), as the CJS format can hold it.
scheduler::Request steppedJobShop(unsigned a_nmbJobs, unsigned a_nmbMachines) {
    // Takes each job's chain out and puts it back through the appender, with a separator before
    // the first operation and after each one. A chain of two operations A and B becomes separator,
    // A, separator, B, separator.
    scheduler::Request request = jobShop(a_nmbJobs, a_nmbMachines);
    for (scheduler::Job& job : request.m_scenario.m_jobs) {
        std::vector<scheduler::Operation> chain = std::move(job.m_operations);
        // A moved-from vector is valid, but its contents are unspecified. It has to be emptied
        // before the appender fills it again.
        job.m_operations.clear();
        importer::OperationAppender appender(job.m_operations);
        appender.separate();
        for (scheduler::Operation& operation : chain) {
            appender.initializeMovableComponent();
            // Each element of the chain is moved from once and not read afterwards, as the chain
            // itself is dropped at the end of the round.
            appender.append(std::move(operation));
            appender.separate();
        }
    }
    return request;
}

using CalvoraWindowFiles = WindowTest;

// The scripted chooser stands in for the file dialog: it hands out its answers in order and
// records in asked what each dialog was opened with. The file holds three requests, so one is
// shown and two are reported as ignored.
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
    // The folder of the chosen file is remembered for the next request dialog.
    EXPECT_EQ(m_window.getFileActions().getRequestDialogDirectory(), QStringLiteral(TEST_DATA_DIR));
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), "Imported request from '" + file + "'."));
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(),
                              "Imported first request only, ignored 2 remaining requests."));
    // An import only shows the request; it does not start a computation.
    EXPECT_FALSE(m_window.isComputationRunning());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

// Nothing takes the extension .xyz. The refusal is told in the status bar and the log without a
// box, and the request from before stays.
TEST_F(CalvoraWindowFiles, AFileNoReaderTakesChangesNothing) {
    QFile unknown(m_directory.filePath("notes.xyz"));
    ASSERT_TRUE(unknown.open(QIODevice::WriteOnly));
    unknown.write("nothing to schedule\n");
    // Closed before the import, so that the contents are on disk when the file is read.
    unknown.close();
    // A request other than the one a new window shows, so that an import that resets the window
    // cannot pass for one that changes nothing.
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
    // The name is enough for a reader to take the file, though it has no contents. That is why the
    // message differs from the one for a file no reader accepts.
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
    // The x stands where a number is due, so the reader takes the file by its name and then fails
    // on its contents.
    broken.write("2 2 1\n2 1 1 x\n");
    broken.close();
    m_window.setRequest(jobShop(2, 2));
    ScriptedChooserScope chooser;
    chooser->answers.push_back(broken.fileName());
    ui().actionImportRequest->trigger();
    // A failed read comes as an exception and so in a box, unlike the two cases above, which the
    // status bar tells.
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith("Cannot import '" + broken.fileName() + "': "))
        << m_boxes.describe().toStdString();
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));
}

// A request the CJS format cannot hold is refused in a box, and no file is written.
TEST_F(CalvoraWindowFiles, ACJSExportOfJobsWithoutStepsIsRefusedInTheBox) {
    // The plain job shop has operations without separators between them, which is just what
    // steppedJobShop() adds for the tests that do export it.
    m_window.setRequest(jobShop(2, 2));
    ScriptedChooserScope chooser;
    chooser->answers.push_back(m_directory.filePath("shop.cjs.input"));
    ui().actionExportCJS->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Caught exception");
    // The message counts jobs from 1, while their identifiers count from 0: job 1 is J0.
    EXPECT_EQ(m_boxes.boxes()[0].text, "Cannot export '" + m_directory.filePath("shop.cjs.input") +
                                           "': Job 1 ('J0') has operations but no route steps that the CJS format can hold")
        << m_boxes.describe().toStdString();
    // The whole folder is looked at, not just the name asked for, so a partial or temporary file
    // left behind would show as well.
    EXPECT_TRUE(QDir(m_directory.path()).entryList(QDir::Files).isEmpty());
}

// A name typed without an extension gets the filter's, for every save slot.
TEST_F(CalvoraWindowFiles, ANameWithoutExtensionGetsTheFiltersExtension) {
    // The stepped shop is needed because the CJS export is one of the slots and refuses jobs
    // without steps. The other slots take it as well.
    m_window.setRequest(steppedJobShop(2, 2));
    // One way to save: what triggers it, the name as typed and the file that has to exist
    // afterwards.
    struct Slot {
        std::function<void()> save;
        char const* typed;
        char const* written;
    };
    // The extension added is the filter's full one, with both its parts: mine becomes
    // mine.request.xml and not mine.xml. The last row is the counterpart, where kept.xml must not
    // become kept.xml.request.xml.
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
        // One answer for each save, added just before it, so that the answers and the slots cannot
        // get out of step.
        chooser->answers.push_back(m_directory.filePath(slot.typed));
        slot.save();
        EXPECT_TRUE(QFile::exists(m_directory.filePath(slot.written))) << slot.written;
    }
    // The completed name replaces the bare one; the file is not written under both.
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
    // Both saves go through the same two rounds, No and then Yes, each with a file of its own.
    for (Save const& save : {Save{ui().actionSaveRequest, "Save request", "monday.request.xml"},
                             Save{ui().actionSaveTestcase, "Save testcase", "monday.testcase.xml"}}) {
        SCOPED_TRACE(save.caption);
        QString const file = m_directory.filePath(save.written);
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Text that no save would write, so that the file still holding it means that it was left
        // alone.
        old.write("the planner's plan");
        old.close();
        m_boxes.clear();
        ScriptedChooserScope chooser;
        // The first answer is completed to the existing file and leads to the question. After No
        // the dialog opens again and takes the second answer, a null string, which cancels it and
        // so ends the save.
        chooser->answers = {m_directory.filePath("monday"), QString()};
        m_boxes.answers = {QMessageBox::No};
        save.action->trigger();
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
        EXPECT_EQ(m_boxes.boxes()[0].title, save.caption);
        EXPECT_EQ(m_boxes.boxes()[0].text, QString(save.written) + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(m_boxes.boxes()[0].icon, QMessageBox::Warning);
        ASSERT_EQ(chooser->asked.size(), 2u);
        EXPECT_EQ(chooser->asked[1].caption, save.caption);
        // The second dialog starts on the completed name, for instance monday.request.xml, and not
        // on monday as typed.
        EXPECT_EQ(chooser->asked[1].directory, file);
        EXPECT_EQ(readFile(file), "the planner's plan");

        // The second round answers Yes. Neither recorder is cleared in between, so the counts add
        // up: one more box makes 2, one more dialog makes 3.
        chooser->answers = {m_directory.filePath("monday")};
        m_boxes.answers = {QMessageBox::Yes};
        save.action->trigger();
        EXPECT_EQ(m_boxes.boxes().size(), 2u) << m_boxes.describe().toStdString();
        EXPECT_EQ(chooser->asked.size(), 3u);
        EXPECT_NE(readFile(file), "the planner's plan");
        // The expected record is built from the caption: "Save request" gives "Saved request as"
        // and the file.
        EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(),
                                  QString(save.caption).replace("Save ", "Saved ") + " as '" + file + "'."));
    }
    // Neither the refused nor the completed saves may change the request in the window.
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));
    scheduler::Testcase stored;
    base::persistence::loadFromFile(m_directory.filePath("monday.testcase.xml").toStdWString(), stored);
    EXPECT_EQ(stored.m_request, jobShop(2, 2));
}

TEST_F(CalvoraWindowFiles, ACancelledDialogChangesNothing) {
    ScriptedChooserScope chooser;
    // A null string is what a cancelled dialog returns. There is one answer more than there are
    // actions, so an action that wrongly asked twice would still be answered, and the count of 6
    // would catch it.
    for (int i = 0; i < 7; ++i) {
        chooser->answers.push_back(QString());
    }
    for (QAction* const action : {ui().actionImportRequest, ui().actionSaveRequest, ui().actionOpenTestcase,
                                  ui().actionSaveTestcase, ui().actionExportCJS, ui().actionImportXML}) {
        action->trigger();
    }
    EXPECT_EQ(chooser->asked.size(), 6u);
    // The folders are still the starting ones: a cancelled dialog gives no path to take a folder
    // from.
    EXPECT_EQ(m_window.getFileActions().getRequestDialogDirectory(), ".");
    EXPECT_EQ(m_window.getFileActions().getTestcaseDialogDirectory(), ".");
    EXPECT_EQ(m_window.getFileActions().getXmlDialogDirectory(), ".");
    EXPECT_TRUE(QDir(m_directory.path()).entryList(QDir::Files).isEmpty());
}

// Saves a request with its schedule, clears the window and opens the file again. Both parts have
// to come back equal, so whatever a test case holds must survive the way through XML.
TEST_F(CalvoraWindowFiles, ATestcaseIsSavedAndOpenedAgain) {
    scheduler::Request const request = jobShop(3, 3);
    m_window.setRequest(request);
    // The schedule is computed by a direct call, without a run of the window, so that the same
    // response is at hand for the comparison at the end.
    scheduler::Response const response = scheduler::schedule(request);
    m_window.setResponse(response);
    ScriptedChooserScope chooser;
    QString const file = m_directory.filePath("case.testcase.xml");
    chooser->answers.push_back(file);
    // The same path twice: the first is taken by the save, the second by the open.
    chooser->answers.push_back(file);
    ui().actionSaveTestcase->trigger();
    // Empties the window in between. Without this the old request and response would still be
    // shown, and the comparison would hold even if nothing had been loaded.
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

// Two saves in a row: one over an existing file, which has to be replaced whole, and one into a
// folder that does not exist, which has to fail without leaving a file.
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
    // Loading fails if any of the old contents remain, so this also shows that the file was
    // replaced and not written over in part.
    base::persistence::loadFromFile(file.toStdWString(), stored);
    EXPECT_EQ(stored.m_request, jobShop(2, 2));
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].text, "case.testcase.xml already exists.\nDo you want to replace it?");
    // Drops the question about replacing, so that the next count is of the failure alone.
    m_boxes.clear();

    ui().actionSaveTestcase->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_TRUE(m_boxes.boxes()[0].text.contains("case.testcase.xml")) << m_boxes.describe().toStdString();
    EXPECT_FALSE(QFile::exists(missing));
    // The record of a save may only be made once the file is written.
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
    // The rest of the test needs a finished schedule of all three jobs, so it stops here if there
    // is none.
    ASSERT_EQ(model.getResponse().m_type, ResponseType::Final);
    ASSERT_EQ(model.getResponse().m_jobs.size(), 3u);
    ASSERT_NE(m_window.getMainScene().getBars(), nullptr);
    // The number of bars for three jobs, kept for the redraw after the edit.
    std::size_t const nmbBars = m_window.getMainScene().getBars()->getNmbBars();

    QModelIndex const jobs = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"});
    // Removes the first job. From here on the request has two jobs while the response still
    // schedules three.
    ASSERT_TRUE(model.removeRows(0, 1, jobs));
    EXPECT_TRUE(model.isResponseOutdated());
    EXPECT_EQ(m_window.statusBar()->currentMessage(),
              "The schedule shown is from before the request was changed; Calculate schedules the request.");
    EXPECT_EQ(textOf(model.getResponseModelIndex().siblingAtColumn(1)), "from before the request was changed");
    m_window.updateScene();
    // The bars are asked for again, since a redraw may put a new chart in place of the one counted
    // before.
    ASSERT_NE(m_window.getMainScene().getBars(), nullptr);
    // The same number as before the edit shows that the drawing uses the scenario of the run.
    // Drawn with the edited request, the deleted job's bars would have no job to belong to.
    EXPECT_EQ(m_window.getMainScene().getBars()->getNmbBars(), nmbBars);
    scheduler::Request const edited = model.getRequest();
    ASSERT_EQ(edited.m_scenario.m_jobs.size(), 2u);
    // the run's responses picked with the slider belong to the scenario it had
    m_window.setProgessInfoResponse(1);
    EXPECT_TRUE(model.isResponseOutdated());
    // The position counts from 1 and the responses from 0, so position 1 shows response 0.
    EXPECT_EQ(model.getResponse(), m_window.getProgressInfo().getResponse(0));
    EXPECT_EQ(model.getResponseScenario().m_jobs.size(), 3u);
    // Back to the last response, so that the final schedule is the one shown when the test case is
    // saved.
    m_window.setProgessInfoResponse(static_cast<int>(m_window.getProgressInfo().getNmbResponses()));
    EXPECT_TRUE(model.isResponseOutdated());

    ScriptedChooserScope chooser;
    QString const file = m_directory.filePath("edited.testcase.xml");
    // The path serves the save and then the open. No file exists there yet, so no question about
    // replacing comes up.
    chooser->answers = {file, file};
    ui().actionSaveTestcase->trigger();
    EXPECT_EQ(m_window.statusBar()->currentMessage(),
              "Saved testcase '" + file + "' without the schedule shown, since it is from before the request was "
                                          "changed.");
    scheduler::Testcase stored;
    base::persistence::loadFromFile(file.toStdWString(), stored);
    EXPECT_EQ(stored.m_request, edited);
    // A default response is what stands for no schedule, so this shows that the outdated one was
    // left out of the file.
    EXPECT_EQ(stored.m_response, scheduler::Response());

    ui().actionNew->trigger();
    ui().actionOpenTestcase->trigger();
    EXPECT_EQ(model.getRequest(), edited);
    EXPECT_EQ(model.getResponse(), scheduler::Response());
    // The opened test case has no schedule, so there is nothing left to be outdated.
    EXPECT_FALSE(model.isResponseOutdated());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

// A test case whose response does not fit its request (as one saved after an
// edit used to be): its request is loaded, the response is neither shown nor
// drawn, and a box names the file and the mismatch.
TEST_F(CalvoraWindowFiles, ATestcaseWhoseResponseDoesNotFitOpensWithItsRequestOnly) {
    // The run supplies a genuine response for three jobs, which is then paired with a request for
    // two.
    m_window.setRequest(jobShop(3, 2));
    ui().actionCalculate->trigger();
    ASSERT_TRUE(waitUntilIdle());
    scheduler::Testcase spoiled;
    spoiled.m_request = jobShop(2, 2);
    spoiled.m_response = m_window.getMasterModel().getResponse();
    ASSERT_EQ(spoiled.m_response.m_jobs.size(), 3u);
    QString const file = m_directory.filePath("spoiled.testcase.xml");
    // Written directly and not with the Save action, which would leave out a response that does
    // not belong to the request.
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
    // A height of zero means that nothing is drawn, neither from the file nor left over from the
    // run above.
    EXPECT_EQ(m_window.getMainScene().getBoundingRect().height(), 0.0);
    // The test case still counts as loaded, since its request was taken.
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), "Loaded testcase from '" + file + "'."));
}

// The platform's directory dialog opens with the options asked for.
TEST(CalvoraDialogFileChooser, TheDirectoryDialogOpensWithItsOptions) {
    // The call that opens the dialog blocks until the dialog closes. The checks are therefore
    // queued beforehand in a zero timer, which fires in the dialog's own event loop while it is
    // open.
    TemporaryWorkingDirectory directory;
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* const dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(dialog->windowTitle(), "Choose Directory");
        // Ends the dialog's event loop, so that the blocked call returns; a rejected dialog gives
        // an empty path.
        dialog->reject();
    });
    DialogFileChooser chooser;
    EXPECT_TRUE(chooser.getExistingDirectory(nullptr, "Choose Directory", directory.path(), QFileDialog::ReadOnly)
                    .isEmpty());
    // Checks made in a timer that never fired would pass unnoticed, so the flag has to confirm
    // that the dialog was found.
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace calvora::test
