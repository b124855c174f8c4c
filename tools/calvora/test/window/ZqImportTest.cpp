// The ZQ import of a fab, its list files, and the saving and export of the
// schedule of its run.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QStatusBar>

#include "ComputationFixtures.h"
#include "StopAtStart.h"
#include "WindowTest.h"
#include "WindowTestSupport.h"
#include "base/archive/persistence.h"
#include "calvora/shell/MainWindow.h"
#include "scheduler/model/Testcase.h"
#include "ui_MainWindow.h"
#include "zqGenerator/FabGenerator.h"

namespace calvora::test {
namespace {

using CalvoraWindowFiles = WindowTest;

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

// Clicks the run/stop button once the condition holds, asked before the
// window takes each response and whenever check() is called. The hand-off
// holds one response and the run waits until it is taken, so the run is
// stopped at most two steps past the response that made the condition hold,
// however busy the machine is.
class StopBeforeTheNextResponse : public QObject {
public:
    StopBeforeTheNextResponse(MainWindow& a_window, std::function<bool()> a_condition)
        : m_window(a_window), m_condition(std::move(a_condition)) {
        m_window.installEventFilter(this);
    }
    ~StopBeforeTheNextResponse() override { m_window.removeEventFilter(this); }

    // Whether the button has been clicked, clicking it when the condition holds.
    bool check() {
        if (!m_clicked && m_condition()) {
            m_clicked = true;
            m_window.getUi().progressInfoStopRun->click();
        }
        return m_clicked;
    }

protected:
    bool eventFilter(QObject* /*a_watched*/, QEvent* a_event) override {
        // A response handed over reaches the window as a queued call.
        if (a_event->type() == QEvent::MetaCall) {
            check();
        }
        return false;
    }

private:
    MainWindow& m_window;
    std::function<bool()> m_condition;
    bool m_clicked = false;
};

class CalvoraWindowStoredSchedule : public WindowTest, public ::testing::WithParamInterface<StopPoint> {};

TEST_P(CalvoraWindowStoredSchedule, IsSavedAndExportedOnlyWhenComplete) {
    zqGenerator::FabGenerator::Settings settings;
    settings.nmbLots = 100;
    zqGenerator::FabGenerator::generate(m_directory.filePath("fab").toStdString(), settings);
    ScriptedChooserScope chooser;
    chooser->answers.push_back(m_directory.filePath("fab"));
    {
        StopAtStart const stop(m_window, *ui().progressInfoStopRun);  // before any construction
        ui().actionImportXML->trigger();
        ASSERT_EQ(stop.clicks(), 1);
    }
    ASSERT_TRUE(m_window.isComputationRunning());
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
        StopBeforeTheNextResponse stop(m_window, [&] {
            switch (point) {
                case StopPoint::DuringTheFirstConstruction:
                    return progress.getNmbResponses() > 0;
                case StopPoint::DuringALaterConstruction:
                    return shown(true);
                default:
                    return shown(false);
            }
        });
        ui().actionCalculate->trigger();
        ASSERT_TRUE(processEventsUntil([&] { return stop.check(); }));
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

}  // namespace
}  // namespace calvora::test
