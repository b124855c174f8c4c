// The main window's runs and its Tools menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "../ModelRows.h"
#include "ComputationFixtures.h"
#include "WindowTest.h"
#include "WindowTestSupport.h"
#include "base/archive/persistence.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/shell/startWorkbench.h"
#include "generator/RandomRequestGeneratorConfiguration.h"
#include "testSupport/FileSizeLimit.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

using scheduler::ResponseType;

using CalvoraWindowRun = WindowTest;

// Takes one window through three states in turn: a run in progress, right after trigger(); idle
// again, after waitUntilIdle(); and a second run, started with F5. The checks up to that first
// wait need the run to be still going, so nothing that waits for its end may be put between them.
TEST_F(CalvoraWindowRun, RunsOnFourThreadsWithTheMenusAndTheRequestBlocked) {
    // With this set, a computation that starts draws a new seed. The seed thus tells below whether
    // one began: the same seed means the attempts during the run were refused, another one that F5
    // was taken.
    m_window.getConfigurationModel().m_behaviourConfiguration.setRandomSeed = true;
    m_window.setRequest(fourThreads(jobShop(8, 4), 16));
    // Keyboard shortcuts act in the active window. Were it not active, F4 and F5 would be without
    // effect during the run for the wrong reason, and the last F5 would start nothing.
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    MasterModel& model = m_window.getMasterModel();
    QModelIndex const identifier = requestIdentifierValue();
    ASSERT_EQ(identifier.data().toString(), "jobShop");
    // The field has to be editable before the run, or its lost edit flag below would say nothing
    // about the run.
    ASSERT_TRUE(model.flags(identifier) & Qt::ItemIsEditable);

    ui().actionCalculate->trigger();
    ASSERT_TRUE(m_window.isComputationRunning());
    EXPECT_EQ(m_window.statusBar()->currentMessage(), "Schedule computation started ...");
    // The File menu stays open for Exit alone.
    EXPECT_TRUE(ui().menuFile->isEnabled());
    // The expected value is itself a comparison: true for Exit, false for any other entry. An
    // action added to the File menu is covered without a change here, and fails the test if it
    // stays enabled during a run.
    for (QAction* const action : ui().menuFile->actions()) {
        EXPECT_EQ(action->isEnabled(), action == ui().actionExit) << action->text().toStdString();
    }
    EXPECT_FALSE(ui().menuSchedule->isEnabled());
    EXPECT_FALSE(ui().menuTools->isEnabled());
    // the request being scheduled takes no edits
    QModelIndex const fixedIdentifier = requestIdentifierValue();
    // The index is fetched anew after the start, since a QModelIndex is not meant to be kept
    // across changes of its model.
    EXPECT_FALSE(model.flags(fixedIdentifier) & Qt::ItemIsEditable);
    // The flag only advises the views. A direct setData() has to be refused too, since code can
    // call it without looking at the flag.
    EXPECT_FALSE(model.setData(fixedIdentifier, "edited", Qt::EditRole));
    // Read after the start, so this is the seed of the run in progress and not the one set with
    // the request.
    unsigned const seed = model.getRequest().m_parameters.m_randomSeed;
    // neither a new computation (new seed) nor a random request
    QTest::keyClick(&m_window, Qt::Key_F5);
    QTest::keyClick(&m_window, Qt::Key_F4);
    ui().actionCalculate->trigger();
    ui().actionNew->trigger();
    // The seed would give away a second computation, the identifier a request that took the place
    // of this one.
    EXPECT_EQ(model.getRequest().m_parameters.m_randomSeed, seed);
    EXPECT_EQ(model.getRequest().m_identifier, "jobShop");

    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    // The duration varies, so the text is matched by pattern. Its end anchor also rules out the
    // longer message that a request without jobs gets.
    EXPECT_TRUE(QRegularExpression("^Schedule computation took \\d+ ms\\.$")
                    .match(m_window.statusBar()->currentMessage())
                    .hasMatch())
        << m_window.statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(ui().actionImportRequest->isEnabled());
    EXPECT_FALSE(ui().actionExportXML->isEnabled());  // no ZQ import
    EXPECT_TRUE(ui().menuTools->isEnabled());
    ProgressInfo& progress = m_window.getProgressInfo();
    ASSERT_GT(progress.getNmbResponses(), 0u);
    // The slider counts from 1: with 5 responses its maximum and its value are 5, which stands for
    // getResponse(4), the last one. After a run the last response is thus the one selected.
    EXPECT_EQ(ui().progressInfoSlider->maximum(), static_cast<int>(progress.getNmbResponses()));
    EXPECT_EQ(ui().progressInfoSlider->value(), static_cast<int>(progress.getNmbResponses()));
    EXPECT_TRUE(ui().progressInfoSlider->isEnabled());
    // The last response of the run is the final one, and the master model shows that type too, not
    // an earlier improvement.
    EXPECT_EQ(progress.getResponse(progress.getNmbResponses() - 1).m_type, ResponseType::Final);
    EXPECT_EQ(model.getResponse().m_type, ResponseType::Final);
    EXPECT_TRUE(model.flags(requestIdentifierValue()) & Qt::ItemIsEditable);

    // the request as scheduled, with its new seed
    EXPECT_TRUE(readFile("lastRequest.request.xml").contains("<Request "));
    // Reading the file back and comparing whole requests shows that it was written after the new
    // seed was drawn. A file written before that would hold the old seed.
    scheduler::Request stored;
    base::persistence::loadFromFile(L"lastRequest.request.xml", stored);
    EXPECT_EQ(stored, model.getRequest());

    // idle, the shortcut works
    QTest::keyClick(&m_window, Qt::Key_F5);
    EXPECT_TRUE(m_window.isComputationRunning());
    EXPECT_NE(model.getRequest().m_parameters.m_randomSeed, seed);
    // The second run is waited for as well, so that the test does not end with a run still going.
    ASSERT_TRUE(waitUntilIdle());
}

// The same button starts a run when idle and stops it when running. The request has to be one that
// does not end by itself: otherwise the second click could come after the end and start another
// run.
TEST_F(CalvoraWindowRun, TheRunButtonStartsAndStopsARun) {
    m_window.setRequest(endlessRun());
    ui().progressInfoStopRun->click();
    ASSERT_TRUE(m_window.isComputationRunning());
    // A first response shows that the engine is at work, so the click below stops a run well under
    // way and not one about to start.
    ASSERT_TRUE(processEventsUntil([this] { return m_window.getProgressInfo().getNmbResponses() > 0; }));
    ui().progressInfoStopRun->click();
    ASSERT_TRUE(waitUntilIdle());
    // A run stopped by the user is reported as one that took its time, not as a failed one.
    EXPECT_TRUE(m_window.statusBar()->currentMessage().startsWith("Schedule computation took "));
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    // the stop click started nothing new
    QCoreApplication::processEvents();
    // Pending events are handled first, so that a start the click had merely queued would show
    // here.
    EXPECT_FALSE(m_window.isComputationRunning());
}

// Sends two different invalid requests through the same window. Both have to end in one box and a
// status line that says failed, and the second also shows that a failed run leaves the window able
// to start another.
TEST_F(CalvoraWindowRun, AnInvalidRequestShowsTheExceptionThenFinishes) {
    scheduler::Request request = jobShop(3, 2);
    // The broken job is the middle one of three, so valid jobs stand on both sides of it.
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
    // The status line is replaced by the next message, so the same text has to be in the log as
    // well.
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), m_window.statusBar()->currentMessage()));
    EXPECT_TRUE(ui().menuSchedule->isEnabled());

    // A resource that is not there: refused by the engine alike.
    request = jobShop(3, 2);
    // jobShop(3, 2) has two resources, with the indexes 0 and 1, so 99 points past the end of the
    // list.
    request.m_scenario.m_jobs[0].m_operations[0].m_resources[0].m_resourceIndex = 99;
    m_window.setRequest(request);
    // The recorder keeps earlier boxes. Without clearing it the count below would be 2.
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
    // No jobs but two machines: the request is empty only in what there is to schedule.
    m_window.setRequest(jobShop(0, 2));
    ui().actionCalculate->trigger();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    // An empty schedule still counts as a schedule, unlike a response that holds none.
    EXPECT_TRUE(m_window.getMasterModel().getResponse().holdsSchedule());
    EXPECT_TRUE(QRegularExpression("^Schedule computation took \\d+ ms\\. The request has no job: its schedule is "
                                   "the empty one\\.$")
                    .match(m_window.statusBar()->currentMessage())
                    .hasMatch())
        << m_window.statusBar()->currentMessage().toStdString();
    // The status line joins the duration and this sentence, while the log is searched for the
    // sentence alone.
    EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), "The request has no job: its schedule is the empty one."));
}

// The request file cannot be written, so nothing is scheduled: the box tells
// why, and the status line that the computation did not run.
TEST_F(CalvoraWindowRun, ARunThatCannotStartSaysSoInTheStatusLine) {
    // One way to keep the request file from being written. The shared_ptr<void> lets cases with
    // different guards share one signature: the size limit lasts as long as its object, while the
    // FIFO and the folder return an empty pointer, because their block lies on disk until it is
    // removed at the end of the loop body.
    struct Case {
        char const* name;
        // Blocks the request file; returns what holds the block while it lives.
        std::function<std::shared_ptr<void>()> block;
    };
    QString const file = m_directory.filePath("lastRequest.request.xml");
    std::vector<Case> const cases{
        {"a FIFO in its place",
         [&file] {
             // An EXPECT is used because a gtest ASSERT returns without a value, which does not
             // compile in a function that returns one.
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
    // All three causes have to give this same status line. The cause itself is left to the box.
    QString const notRun =
        "Schedule computation did not run: the request could not be written to lastRequest.request.xml.";
    for (Case const& c : cases) {
        // Names the case in a failure message, since the checks below are the same for all three.
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        {
            // The guard has to live until the window is idle, so that the attempt to write falls
            // under the block. It ends with this scope, so the size limit is lifted before the
            // checks and the next case.
            std::shared_ptr<void> const block = c.block();
            ui().actionCalculate->trigger();
            ASSERT_TRUE(waitUntilIdle());
        }
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
        EXPECT_EQ(m_boxes.boxes()[0].title, "Exception");
        EXPECT_TRUE(m_boxes.boxes()[0].text.contains("lastRequest.request.xml")) << m_boxes.describe().toStdString();
        EXPECT_EQ(m_window.statusBar()->currentMessage(), notRun);
        EXPECT_TRUE(hasLogMessage(m_window.getLogViewerModel(), notRun));
        // No response at all shows that the engine was not started, rather than started and
        // failed.
        EXPECT_EQ(m_window.getProgressInfo().getNmbResponses(), 0u);
        EXPECT_TRUE(ui().menuSchedule->isEnabled());
        // Both removals are tried in each round, and their results are ignored: remove() takes the
        // FIFO or a file, rmdir() the folder. What stayed behind would make the mkdir() of the
        // next case fail or block the last run.
        QFile::remove(file);
        QDir().rmdir(file);
    }
    // Unblocked, the next run runs.
    m_boxes.clear();
    // The same window and request are used again, so this also shows that the refused starts left
    // no state behind that blocks a run.
    ui().actionCalculate->trigger();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    EXPECT_TRUE(m_window.statusBar()->currentMessage().startsWith("Schedule computation took "));
}

// Runs the whole workbench with its own event loop instead of the fixture's window, because the
// exit code and the saved state belong to the way out of that loop. The callback only sets things
// up; the close has to come from a timer, once the loop turns.
TEST(CalvoraWindowClose, ClosingDuringARunStopsItAndSavesTheState) {
    TemporaryWorkingDirectory directory;
    QTimer closer;
    int const result = startWorkbench([&](MainWindow& a_window) {
        a_window.setRequest(endlessRun());
        a_window.calculate();
        // closed once responses flow, so the worker is likely waiting in the hand-off
        QObject::connect(&closer, &QTimer::timeout, &a_window, [&closer, &a_window]() {
            // Asked every 10 ms until the first response is there. The timer is stopped before
            // close(), so that a later tick cannot close the window a second time.
            if (a_window.getProgressInfo().getNmbResponses() > 0) {
                closer.stop();
                a_window.close();
            }
        });
        closer.start(10);
    });
    // startWorkbench() returning at all shows that the endless run was stopped, and 0 that the way
    // out was a regular one.
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(readFile("calvora.state.xml").isEmpty());
    EXPECT_FALSE(readFile("lastRequest.request.xml").isEmpty());
}

// Create Random generates on a thread of its own: the window goes on with its
// events, the menus stay blocked until the run starts, and settings the
// generator refuses show their error.
TEST_F(CalvoraWindowRun, CreateRandomGeneratesOffTheWindowsThread) {
    // A reference into the window's own configuration, so the changes below take effect at the
    // next Create Random without being set again.
    generator::RandomRequestGeneratorConfiguration& generator =
        m_window.getConfigurationModel().m_generatorConfiguration;
    // Both bounds are 3, so the random count has one possible value. A request with three jobs is
    // then the sign that the generated one has arrived.
    generator.m_nmbJobs = {3, 3};
    generator.m_parameters.m_nmbInitialSolutions = 1;
    ui().actionCreateRandom->trigger();
    // Checked before events are processed: the window has to be busy as soon as trigger() returns,
    // while no generated request can have been shown yet.
    EXPECT_TRUE(m_window.isBusy());
    EXPECT_FALSE(ui().menuSchedule->isEnabled());
    EXPECT_FALSE(ui().actionImportRequest->isEnabled());
    ASSERT_TRUE(processEventsUntil([this] { return m_window.getMasterModel().getRequest().m_scenario.m_jobs.size() == 3; }));
    // Create Random goes on to a run, so the wait is in two steps: first for the generated
    // request, then for the end of its computation.
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(m_window.isBusy());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();

    generator.m_nmbResourcesPerOperation = {1, 20};  // more than there are resources
    ui().actionCreateRandom->trigger();
    // Waits for isBusy() to end and not for a request, because the refused settings yield none.
    ASSERT_TRUE(processEventsUntil([this] { return !m_window.isBusy(); }));
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith("RandomRequestGenerator: ")) << m_boxes.describe().toStdString();
    EXPECT_TRUE(ui().menuSchedule->isEnabled());
    // The failed generation must not go on to a run of the request shown before.
    EXPECT_FALSE(m_window.isComputationRunning());
}

// --- reduction and clean-up

using CalvoraWindowTools = WindowTest;

// Of the jobs J0, J1 and J2 only the last is broken, so a reduction that keeps the failure can
// drop the other two. It has to leave J2, in the window and in the file alike.
TEST_F(CalvoraWindowTools, ReductionLeavesTheInvalidJobAlone) {
    scheduler::Request request = jobShop(3, 2);
    breakJob(request.m_scenario.m_jobs[2]);
    m_window.setRequest(request);
    // Enabled beforehand, so that the check at the end can tell whether the reduction gives the
    // menu back as it was.
    ui().menuTools->setEnabled(true);
    ui().actionReduceFailingRequest->trigger();
    // There is no wait before this: the reduction has finished by the time trigger() returns.
    EXPECT_FALSE(m_window.isBusy());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    scheduler::Request const& shown = m_window.getMasterModel().getRequest();
    ASSERT_EQ(shown.m_scenario.m_jobs.size(), 1u);
    EXPECT_EQ(shown.m_scenario.m_jobs[0].m_identifier, "J2");
    EXPECT_EQ(shown.m_scenario.m_jobs[0].m_initiationDate, request.m_scenario.m_jobs[2].m_initiationDate);
    scheduler::Request stored;
    base::persistence::loadFromFile(L"reducedRequest.request.xml", stored);
    // The file has to hold the same request as the window, not an earlier step of the reduction.
    EXPECT_EQ(stored, shown);
    EXPECT_EQ(m_window.statusBar()->currentMessage(), "All possible reductions done.");
    // the menus as before the reduction
    EXPECT_TRUE(ui().actionImportRequest->isEnabled());
    EXPECT_TRUE(ui().menuTools->isEnabled());
    // The request is blocked for edits no longer than the reduction lasts.
    EXPECT_FALSE(m_window.getMasterModel().isRequestFixed());
}

// A reduction needs a failure to preserve. Without one it has to stop before it writes its file or
// touches the request.
TEST_F(CalvoraWindowTools, AWorkingRequestCannotBeReduced) {
    m_window.setRequest(jobShop(3, 2));
    ui().actionReduceFailingRequest->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Reduce Failing Request");
    EXPECT_EQ(m_boxes.boxes()[0].text, "Request is working fine. Hence, it cannot be reduced.");
    EXPECT_FALSE(QFile::exists("reducedRequest.request.xml"));
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(3, 2));
}

// Both tools are triggered while a run holds the request. That no box opens and the request is the
// same afterwards shows that neither did anything.
TEST_F(CalvoraWindowTools, ARunBlocksTheTools) {
    m_window.setRequest(endlessRun());
    ui().actionCalculate->trigger();
    ui().actionRemoveUnselectedOperations->trigger();
    ui().actionReduceFailingRequest->trigger();
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    ui().progressInfoStopRun->click();
    ASSERT_TRUE(waitUntilIdle());
    // The comparison is with a freshly built request, so a change by a tool or by the run itself
    // would show.
    EXPECT_EQ(m_window.getMasterModel().getRequest(), endlessRun());
}

// The response is put into the model directly, with two jobs against the request's one. Its
// selection cannot be matched to the operations job by job, so the tool has to refuse and leave
// the request alone.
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
    // The tool meets three states here, in this order: no schedule, a schedule that places every
    // operation, and one outdated by an edit. The first and the last answer in a box, the middle
    // one in the status bar.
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
    // Still the one box from the first step, as the recorder has not been cleared since.
    EXPECT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
    EXPECT_EQ(m_window.getMasterModel().getRequest(), jobShop(2, 2));
    // A tool that removed nothing must not mark the request as changed either.
    EXPECT_FALSE(m_window.isRequestChanged());

    // a schedule from before an edit cannot tell which operations to keep
    MasterModel& model = m_window.getMasterModel();
    // Column 1 holds the value of a row. The edit has to succeed, since it is what makes the
    // schedule of the run above outdated.
    ASSERT_TRUE(model.setData(
        rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs", "#0", "weight"}).siblingAtColumn(1), 5.0));
    // A copy, so that the comparison at the end is with the request as it was before the tool ran.
    scheduler::Request const edited = model.getRequest();
    m_boxes.clear();
    ui().actionRemoveUnselectedOperations->trigger();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, "The schedule shown is from before the request was changed, so it cannot tell "
                                       "which operations to keep. Calculate the request first.");
    EXPECT_EQ(model.getRequest(), edited);
}

// The third resource is demanded by no operation. It stands last, so the indexes 0 and 1 that the
// operations use stay right when it goes, and two resources remain.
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
