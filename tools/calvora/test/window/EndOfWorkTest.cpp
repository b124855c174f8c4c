// However work in the window ends, the window says what happened.
//
// Reduce Failing Request: the status bar tells how it ended, with the jobs
// left and whether "reducedRequest.request.xml" holds them, and the schedule
// shown is the one shown before the reduction, which belongs to the request
// shown (or says that it is from before the request was changed), never a
// candidate's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include "../ModelRows.h"
#include "ComputationFixtures.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "base/archive/persistence.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/shell/TimeLimitedCallback.h"
#include "scheduler/schedule.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

QString const REDUCED_FILE = QStringLiteral("reducedRequest.request.xml");

scheduler::Request storedRequest(QString const& a_path) {
    scheduler::Request request;
    base::persistence::loadFromFile(a_path.toStdWString(), request);
    return request;
}

struct Ending {
    char const* name;
    std::size_t faultyJob;  // of four
    // The window is closed (and the question about the reduced request
    // answered Cancel) once the request has this many jobs; 0: never.
    std::size_t closeAtJobs;
    // A directory stands in the file's place.
    bool fileIsDirectory;
    std::size_t nmbJobsLeft;
    QString status;
    // The file holds the request shown; otherwise the earlier reduction's file is left.
    bool fileHoldsTheRequest;
    // Titles of the boxes shown.
    std::vector<QString> boxes;
};

TEST(CalvoraWindowReductionEnd, TheStatusSaysHowItEndedAndTheScheduleBelongsToTheRequest) {
    QString const file = QStringLiteral("'") + REDUCED_FILE + QStringLiteral("'");
    std::vector<Ending> const endings{
        {"first job faulty", 0, 0, false, 4,
         "All possible reductions done. No job could be removed, so " + file + " was not written.", false, {}},
        {"last job faulty", 3, 0, false, 1, "All possible reductions done.", true, {}},
        {"closed at two jobs, then Cancel", 3, 2, false, 2,
         "Reduction stopped with 2 of 4 jobs left, as written to " + file + ".", true, {"Exit"}},
        {"the file cannot be written", 3, 0, true, 3,
         "Reduction stopped with 3 of 4 jobs left, which could not be written: Cannot save " + file +
             ": Is a directory",
         false, {"Caught exception"}},
    };
    scheduler::Request const working = jobShop(4, 2);
    calvora::TimeLimitedCallback callbacks(std::chrono::minutes(1));
    scheduler::Response const schedule = scheduler::schedule(working, callbacks);
    ASSERT_EQ(schedule.m_jobs.size(), 4u);
    scheduler::Request const earlier = jobShop(5, 1);

    for (Ending const& ending : endings) {
        SCOPED_TRACE(ending.name);
        TemporaryWorkingDirectory const directory;
        if (ending.fileIsDirectory) {
            ASSERT_TRUE(QDir().mkdir(REDUCED_FILE));
        } else {
            base::persistence::saveToFile(REDUCED_FILE.toStdWString(), earlier);
        }
        ModalBoxRecorder boxes;
        MainWindow window;
        window.show();
        scheduler::Request request = working;
        breakJob(request.m_scenario.m_jobs[ending.faultyJob]);
        window.setRequest(request);
        // a schedule of this request, as a test case may bring it
        window.setResponse(schedule);
        ASSERT_FALSE(window.getMasterModel().isResponseOutdated());
        window.getUi().menuTools->setEnabled(true);

        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (window.getMasterModel().getRequest().m_scenario.m_jobs.size() <= ending.closeAtJobs) {
                closer.stop();
                boxes.answers = {QMessageBox::Cancel};
                window.close();
            }
        });
        closer.start();
        window.getUi().actionReduceFailingRequest->trigger();
        closer.stop();
        // the window closes once the reduction has returned, asking about the reduced request
        EXPECT_TRUE(processEventsUntil([&] { return boxes.boxes().size() >= ending.boxes.size(); }));
        QCoreApplication::processEvents();

        std::vector<QString> titles;
        for (ModalBoxRecorder::Box const& box : boxes.boxes()) {
            titles.push_back(box.title);
        }
        EXPECT_EQ(titles, ending.boxes) << boxes.describe().toStdString();
        if (ending.fileIsDirectory && !boxes.boxes().empty()) {
            EXPECT_EQ(boxes.boxes()[0].text, "Cannot save " + file + ": Is a directory");
        }
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isBusy());
        EXPECT_TRUE(window.getUi().menuTools->isEnabled());
        EXPECT_EQ(window.statusBar()->currentMessage(), ending.status);

        MasterModel const& model = window.getMasterModel();
        ASSERT_EQ(model.getRequest().m_scenario.m_jobs.size(), ending.nmbJobsLeft);
        EXPECT_EQ(model.getRequest().m_scenario.m_jobs.back().m_identifier, "J3");
        if (ending.fileHoldsTheRequest) {
            EXPECT_EQ(storedRequest(REDUCED_FILE), model.getRequest());
        } else if (!ending.fileIsDirectory) {
            EXPECT_EQ(storedRequest(REDUCED_FILE), earlier);
        }

        // The schedule from before the reduction: it belongs to the request
        // while that has all its jobs, and is from before the change once jobs
        // were removed, drawn with the scenario it was computed for.
        EXPECT_EQ(model.getResponse(), schedule);
        bool const removed = ending.nmbJobsLeft < 4;
        EXPECT_EQ(model.isResponseOutdated(), removed);
        EXPECT_EQ(model.getResponseScenario(), request.m_scenario);
        EXPECT_EQ(window.isRequestChanged(), removed);
    }
}

// A run during which the window is closed, the question about the changed
// request answered Cancel, goes on and ends as usual: the status bar tells
// the run until it ends, then its finish message.
TEST(CalvoraWindowRunEnd, CancelOnClosingLetsTheRunGoOnAndFinish) {
    TemporaryWorkingDirectory const directory;
    ModalBoxRecorder boxes;
    MainWindow window;
    window.show();
    scheduler::Request request = jobShop(8, 4);
    request.m_parameters.m_maxNmbThreads = 4;
    request.m_parameters.m_nmbInitialSolutions = 100000000;  // does not end by itself
    window.setRequest(request);
    MasterModel& model = window.getMasterModel();
    ASSERT_TRUE(model.removeRows(0, 1, rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"})));
    window.calculate();
    ASSERT_TRUE(processEventsUntil([&] { return window.getProgressInfo().getNmbResponses() > 0; }));

    boxes.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(window.close());
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Exit");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isComputationRunning());
    EXPECT_EQ(window.statusBar()->currentMessage(), "Schedule computation started ...");

    window.getUi().progressInfoStopRun->click();
    ASSERT_TRUE(processEventsUntil([&] { return !window.isComputationRunning(); }));
    EXPECT_TRUE(QRegularExpression("^Schedule computation took [0-9]+ ms\\.$")
                    .match(window.statusBar()->currentMessage())
                    .hasMatch())
        << window.statusBar()->currentMessage().toStdString();
}

}  // namespace
}  // namespace calvora::test
