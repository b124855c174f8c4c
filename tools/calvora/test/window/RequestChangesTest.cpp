// A changed request is not lost without a question: closing the window and
// every action that replaces the request ask "Save / Discard / Cancel" once
// the request differs from the one last saved, opened, imported or generated,
// and the title shows the change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QWindow>

#include "../ModelRows.h"
#include "ComputationFixtures.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "base/persistence.h"
#include "calvora/shell/MainWindow.h"
#include "generator/RandomRequestGeneratorConfiguration.h"
#include "scheduler/model/Testcase.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

QString const QUESTION = "The request has been changed since it was last saved, opened, imported or generated.\n"
                         "Do you want to save your changes?";

bool isIdle(MainWindow& a_window) {
    return !a_window.isBusy() && !a_window.getMainScene().isUpdatePending();
}

// Deletes the first job through the Explorer's model, as its context menu does.
void deleteFirstJob(MainWindow& a_window) {
    MasterModel& model = a_window.getMasterModel();
    ASSERT_TRUE(model.removeRows(0, 1, rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"})));
}

QModelIndex requestValue(MainWindow& a_window, std::vector<std::string> const& a_path) {
    MasterModel& model = a_window.getMasterModel();
    return rowAt(model, model.getRequestModelIndex(), a_path).siblingAtColumn(1);
}

scheduler::Request loadRequest(QString const& a_path) {
    scheduler::Request request;
    base::persistence::loadFromFile(a_path.toStdWString(), request);
    return request;
}

class ChangedRequestTest : public ::testing::Test {
protected:
    ChangedRequestTest() {
        generator::RandomRequestGeneratorConfiguration& generator =
            m_window.getConfigurationModel().m_generatorConfiguration;
        generator.m_nmbJobs = {3, 3};
        generator.m_parameters.m_nmbInitialSolutions = 1;
        m_window.show();
    }

    Ui_MainWindow& ui() { return m_window.getUi(); }
    // The window's title as the window system shows it.
    QString shownTitle() { return m_window.windowHandle()->title(); }

    TemporaryWorkingDirectory m_directory;
    ModalBoxRecorder m_boxes;
    MainWindow m_window;
};

using CalvoraWindowChangedRequest = ChangedRequestTest;

TEST_F(CalvoraWindowChangedRequest, TheTitleShowsAChangeUntilTheRequestIsSaved) {
    m_window.setRequest(jobShop(3, 2));
    EXPECT_EQ(m_window.windowTitle(), "Calvora[*]");
    EXPECT_FALSE(m_window.isWindowModified());
    EXPECT_EQ(shownTitle(), "Calvora");

    deleteFirstJob(m_window);
    EXPECT_TRUE(m_window.isWindowModified());
    EXPECT_TRUE(m_window.isRequestChanged());
    EXPECT_EQ(shownTitle(), "Calvora*");

    ScriptedChooserScope chooser;
    QString const file = m_directory.filePath("edited.request.xml");
    chooser->answers = {file};
    ui().actionSaveRequest->trigger();
    EXPECT_FALSE(m_window.isWindowModified());
    EXPECT_EQ(shownTitle(), "Calvora");
    EXPECT_EQ(loadRequest(file), m_window.getMasterModel().getRequest());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
    // unchanged now: closing asks nothing
    EXPECT_TRUE(m_window.close());
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

// A change is what makes Save Request write something else: edits of any part
// of the request, the Tools entries that rewrite it and a seed drawn by a run;
// an editor confirmed without a change, a reduction or a removal of
// unselected operations that removes nothing and a run on the request's own
// seed change nothing. Save Testcase writes the request too.
TEST_F(CalvoraWindowChangedRequest, WhatChangesTheRequestAndWhatSavesIt) {
    struct Case {
        char const* name;
        std::function<scheduler::Request()> request;
        std::function<void()> act;
        bool changed;
    };
    auto const failingAt = [](std::size_t a_job) {
        return [a_job] {
            scheduler::Request request = jobShop(3, 2);
            breakJob(request.m_scenario.m_jobs[a_job]);
            return request;
        };
    };
    auto const withUnusedResource = [] {
        scheduler::Request request = jobShop(2, 2);
        request.m_scenario.m_resources.emplace_back();
        return request;
    };
    auto const run = [this](bool a_newSeed) {
        m_window.getConfigurationModel().m_behaviourConfiguration.setRandomSeed = a_newSeed;
        ui().actionCalculate->trigger();
        ASSERT_TRUE(processEventsUntil([this] { return isIdle(m_window); }));
        m_window.getConfigurationModel().m_behaviourConfiguration.setRandomSeed = false;
    };
    std::vector<Case> const cases{
        {"identifier", [] { return jobShop(2, 2); },
         [this] { m_window.getMasterModel().setData(requestValue(m_window, {"identifier"}), "renamed"); }, true},
        {"identifier confirmed unchanged", [] { return jobShop(2, 2); },
         [this] { m_window.getMasterModel().setData(requestValue(m_window, {"identifier"}), "jobShop"); }, false},
        {"parameter", [] { return jobShop(2, 2); },
         [this] { m_window.getMasterModel().setData(requestValue(m_window, {"Parameters", "maxNmbThreads"}), 3u); },
         true},
        {"objective function", [] { return jobShop(2, 2); },
         [this] {
             m_window.getMasterModel().setData(requestValue(m_window, {"ObjectiveFunction", "Makespan", "weight"}), 2.0);
         },
         true},
        {"job deleted", [] { return jobShop(2, 2); }, [this] { deleteFirstJob(m_window); }, true},
        {"unreferenced resource removed", withUnusedResource,
         [this] { ui().actionRemoveUnreferencedResources->trigger(); }, true},
        {"reduced", failingAt(2), [this] { ui().actionReduceFailingRequest->trigger(); }, true},
        {"reduction removing nothing", failingAt(0), [this] { ui().actionReduceFailingRequest->trigger(); }, false},
        {"run with a new seed", [] { return jobShop(2, 2); }, [&run] { run(true); }, true},
        {"run", [] { return jobShop(2, 2); }, [&run] { run(false); }, false},
        {"unselected operations, none to remove", [] { return jobShop(2, 2); },
         [this, &run] {
             run(false);
             ui().actionRemoveUnselectedOperations->trigger();
         },
         false},
        {"job deleted, test case saved", [] { return jobShop(2, 2); },
         [this] {
             deleteFirstJob(m_window);
             ScriptedChooserScope chooser;
             chooser->answers = {m_directory.filePath("case.testcase.xml")};
             ui().actionSaveTestcase->trigger();
         },
         false},
    };
    for (Case const& change : cases) {
        SCOPED_TRACE(change.name);
        m_window.setRequest(change.request());
        ASSERT_FALSE(m_window.isRequestChanged());
        change.act();
        EXPECT_EQ(m_window.isRequestChanged(), change.changed);
        EXPECT_EQ(m_window.isWindowModified(), change.changed);
    }
    scheduler::Testcase stored;
    base::persistence::loadFromFile(m_directory.filePath("case.testcase.xml").toStdWString(), stored);
    EXPECT_EQ(stored.m_request.m_scenario.m_jobs.size(), 1u);
    EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
}

// Closing asks about a changed request: Cancel keeps the window and the edit,
// Discard closes, Save writes the request and closes; a save dialog that is
// cancelled or a save that fails keeps the window.
TEST(CalvoraWindowChangedRequestClose, ClosingAsksAboutAChangedRequest) {
    TemporaryWorkingDirectory directory;
    struct Case {
        char const* name;
        QMessageBox::StandardButton answer;
        QString saveAs;  // the save dialog's answer after Save; null cancels it
        bool closes;
        bool failsToSave;
    };
    std::vector<Case> const cases{
        {"Cancel", QMessageBox::Cancel, QString(), false, false},
        {"Discard", QMessageBox::Discard, QString(), true, false},
        {"Save", QMessageBox::Save, directory.filePath("kept.request.xml"), true, false},
        {"Save, dialog cancelled", QMessageBox::Save, QString(), false, false},
        {"Save into a missing folder", QMessageBox::Save, directory.filePath("missing/kept.request.xml"), false,
         true},
    };
    for (Case const& close : cases) {
        SCOPED_TRACE(close.name);
        ModalBoxRecorder boxes;
        ScriptedChooserScope chooser;
        MainWindow window;
        window.show();
        window.setRequest(jobShop(3, 2));
        deleteFirstJob(window);
        scheduler::Request const edited = window.getMasterModel().getRequest();
        boxes.answers = {close.answer};
        if (close.answer == QMessageBox::Save) {
            chooser->answers = {close.saveAs};
        }
        EXPECT_EQ(window.close(), close.closes);
        ASSERT_GE(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Exit");
        EXPECT_EQ(boxes.boxes()[0].text, QUESTION);
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.boxes().size(), close.failsToSave ? 2u : 1u) << boxes.describe().toStdString();
        if (close.failsToSave) {
            EXPECT_EQ(boxes.boxes()[1].title, "Caught exception");
            EXPECT_TRUE(boxes.boxes()[1].text.contains(close.saveAs))
                << boxes.describe().toStdString();
        }
        EXPECT_EQ(window.isVisible(), !close.closes);
        EXPECT_EQ(window.getMasterModel().getRequest(), edited);
        if (close.answer == QMessageBox::Save) {
            ASSERT_EQ(chooser->asked.size(), 1u);
            EXPECT_EQ(chooser->asked[0].caption, "Save request");
        }
        if (close.closes && close.answer == QMessageBox::Save) {
            EXPECT_EQ(loadRequest(close.saveAs), edited);
        } else {
            EXPECT_TRUE(window.isWindowModified());
        }
    }
}

// New, Import Request, Open Testcase, Create Random and the ZQ import ask
// before they replace a changed request, as closing does, and ask nothing
// about an unchanged one. Cancel and a cancelled save keep the request and
// open no file dialog of the action; the request that replaces another is
// unchanged.
TEST_F(CalvoraWindowChangedRequest, EveryActionThatReplacesTheRequestAsksFirst) {
    scheduler::Testcase testcase;
    testcase.m_request = jobShop(4, 2);
    QString const testcaseFile = m_directory.filePath("four.testcase.xml");
    base::persistence::saveToFile(testcaseFile.toStdWString(), testcase);
    struct Action {
        QAction* action;
        QString title;
        QString file;  // the action's own file question, when it has one
        std::size_t nmbJobsAfter;
    };
    std::vector<Action> const actions{
        {ui().actionNew, "New", QString(), 0},
        {ui().actionImportRequest, "Import Request", QStringLiteral(TEST_DATA_DIR "/three-instances.txt"), 2},
        {ui().actionOpenTestcase, "Open Testcase", testcaseFile, 4},
        {ui().actionCreateRandom, "Create Random", QString(), 3},
        {ui().actionImportXML, "Import XML (ZQ Data Schema)", QStringLiteral(ZQ_FAB_DIR), 0},
    };
    struct Answer {
        char const* name;
        bool changed;
        QMessageBox::StandardButton answer;
        bool saved;  // the save dialog is answered with a file, else cancelled
        bool replaces;
    };
    std::vector<Answer> const answers{
        {"unchanged", false, QMessageBox::NoButton, false, true},
        {"Cancel", true, QMessageBox::Cancel, false, false},
        {"Save, dialog cancelled", true, QMessageBox::Save, false, false},
        {"Save", true, QMessageBox::Save, true, true},
        {"Discard", true, QMessageBox::Discard, false, true},
    };
    for (Action const& action : actions) {
        for (Answer const& answer : answers) {
            SCOPED_TRACE(action.title.toStdString() + ", " + answer.name);
            m_window.setRequest(jobShop(3, 2));
            if (answer.changed) {
                deleteFirstJob(m_window);
            }
            scheduler::Request const before = m_window.getMasterModel().getRequest();
            m_boxes.clear();
            m_boxes.answers.clear();
            if (answer.answer != QMessageBox::NoButton) {
                m_boxes.answers.push_back(answer.answer);
            }
            ScriptedChooserScope chooser;
            QString const saveAs = m_directory.filePath("saved.request.xml");
            QFile::remove(saveAs);
            if (answer.answer == QMessageBox::Save) {
                chooser->answers.push_back(answer.saved ? saveAs : QString());
            }
            if (answer.replaces && !action.file.isEmpty()) {
                chooser->answers.push_back(action.file);
            }
            action.action->trigger();
            ASSERT_TRUE(processEventsUntil([this] { return isIdle(m_window); }));

            EXPECT_TRUE(chooser->answers.empty());
            if (answer.changed) {
                ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
                EXPECT_EQ(m_boxes.boxes()[0].title, action.title);
                EXPECT_EQ(m_boxes.boxes()[0].text, QUESTION);
            } else {
                EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
            }
            EXPECT_EQ(QFile::exists(saveAs), answer.saved);
            if (answer.saved) {
                EXPECT_EQ(loadRequest(saveAs), before);
            }
            scheduler::Request const& after = m_window.getMasterModel().getRequest();
            if (answer.replaces) {
                EXPECT_NE(after, before);
                if (action.nmbJobsAfter > 0) {
                    EXPECT_EQ(after.m_scenario.m_jobs.size(), action.nmbJobsAfter);
                } else if (action.action == ui().actionImportXML) {
                    EXPECT_FALSE(after.m_scenario.m_jobs.empty());
                }
                EXPECT_FALSE(m_window.isRequestChanged());
            } else {
                EXPECT_EQ(after, before);
                EXPECT_TRUE(m_window.isRequestChanged());
            }
        }
    }
}

}  // namespace
}  // namespace calvora::test
