// Journeys of a request that fails: its run, and the reduction of it, under
// its deadline and closed while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "JourneySteps.h"
#include "JourneySupport.h"
#include "ModalBoxRecorder.h"
#include "base/archive/persistence.h"
#include "calvora/shell/MainWindow.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace calvora::test {
namespace {

using scheduler::Request;
using scheduler::Response;
using scheduler::ResponseType;

std::regex const FAILED("Schedule computation failed after [0-9]+ ms\\.");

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

}  // namespace
}  // namespace calvora::test
