// A changed request is not lost without a question: closing the window and
// every action that replaces the request ask "Save / Discard / Cancel" once
// the request differs from the one last saved, opened, imported or generated,
// and the title shows the change. The same holds for the documents of the
// Edit Parameters and Edit ObjectiveFunction docks: opening a file into a
// changed one asks, and closing asks about a changed objective function (the
// parameter set is kept in the state file).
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
#include "base/archive/persistence.h"
#include "calvora/shell/MainWindow.h"
#include "generator/RandomRequestGeneratorConfiguration.h"
#include "scheduler/model/Testcase.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

QString const QUESTION = "The request has been changed since it was last saved, opened, imported or generated.\n"
                         "Do you want to save your changes?";
QString const OBJECTIVE_FUNCTION_QUESTION =
    "The objective function has been changed since it was last saved or opened.\n"
    "Do you want to save your changes?";
QString const PARAMETERS_QUESTION =
    "The parameters have been changed since they were last saved or opened.\n"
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

template <typename T = scheduler::Request>
T load(QString const& a_path) {
    T value;
    base::persistence::loadFromFile(a_path.toStdWString(), value);
    return value;
}

scheduler::Request loadRequest(QString const& a_path) { return load(a_path); }

// Edits the dock's document through its tree, as typing into the dock does.
void editObjectiveFunction(MainWindow& a_window, double a_makespanWeight) {
    ObjectiveFunctionModel& model = a_window.getObjectiveFunctionModel();
    QModelIndex const weight = rowAt(model, QModelIndex(), {"ObjectiveFunction", "Makespan", "weight"});
    ASSERT_TRUE(model.setData(weight.siblingAtColumn(1), a_makespanWeight));
}

void editParameters(MainWindow& a_window, unsigned a_nmbThreads) {
    ParametersModel& model = a_window.getParametersModel();
    QModelIndex const threads = rowAt(model, QModelIndex(), {"Parameters", "maxNmbThreads"});
    ASSERT_TRUE(model.setData(threads.siblingAtColumn(1), a_nmbThreads));
}

// How the question about a changed document is answered, and whether the
// action then goes on (opens or replaces).
struct Answer {
    char const* name;
    bool changed;
    QMessageBox::StandardButton answer;
    bool saved;  // the save dialog is answered with a file, else cancelled
    bool proceeds;
};
std::vector<Answer> const g_answers{
    {"unchanged", false, QMessageBox::NoButton, false, true},
    {"Cancel", true, QMessageBox::Cancel, false, false},
    {"Save, dialog cancelled", true, QMessageBox::Save, false, false},
    {"Save", true, QMessageBox::Save, true, true},
    {"Discard", true, QMessageBox::Discard, false, true},
};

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

// Closing asks about each changed document it would lose, the request first,
// then the objective function, one question each: Cancel keeps the window and
// the edits, Discard goes on, Save writes the document and goes on; a save
// dialog that is cancelled or a save that fails keeps the window. The
// parameter set is kept in the state file: closing does not ask about it.
TEST(CalvoraWindowChangedRequestClose, ClosingAsksAboutEachChangedDocument) {
    TemporaryWorkingDirectory directory;
    using Button = QMessageBox::StandardButton;
    QString const requestFile = directory.filePath("kept.request.xml");
    QString const objectiveFunctionFile = directory.filePath("kept.objectiveFunction.xml");
    QString const missingFolder = directory.filePath("missing/kept.request.xml");
    struct Case {
        char const* name;
        bool request;            // the request is edited
        bool objectiveFunction;  // so is the objective function
        bool parameters;         // so is the parameter set
        std::vector<Button> answers;
        std::vector<QString> saveAs;  // the save dialogs' answers, in order; null cancels
        bool closes;
        std::vector<QString> questions;  // the texts asked, in order
        bool failsToSave;                // the last save fails: its error follows the questions
    };
    std::vector<Case> const cases{
        {"request, Cancel", true, false, false, {QMessageBox::Cancel}, {}, false, {QUESTION}, false},
        {"request, Discard", true, false, false, {QMessageBox::Discard}, {}, true, {QUESTION}, false},
        {"request, Save", true, false, false, {QMessageBox::Save}, {requestFile}, true, {QUESTION}, false},
        {"request, Save, dialog cancelled", true, false, false, {QMessageBox::Save}, {QString()}, false, {QUESTION},
         false},
        {"request, Save into a missing folder", true, false, false, {QMessageBox::Save}, {missingFolder}, false,
         {QUESTION}, true},
        {"objective function, Cancel", false, true, false, {QMessageBox::Cancel}, {}, false,
         {OBJECTIVE_FUNCTION_QUESTION}, false},
        {"objective function, Discard", false, true, false, {QMessageBox::Discard}, {}, true,
         {OBJECTIVE_FUNCTION_QUESTION}, false},
        {"objective function, Save", false, true, false, {QMessageBox::Save}, {objectiveFunctionFile}, true,
         {OBJECTIVE_FUNCTION_QUESTION}, false},
        {"objective function, Save into a missing folder", false, true, false, {QMessageBox::Save},
         {directory.filePath("missing/kept.objectiveFunction.xml")}, false, {OBJECTIVE_FUNCTION_QUESTION}, true},
        {"both, Cancel for the request", true, true, false, {QMessageBox::Cancel}, {}, false, {QUESTION}, false},
        {"both, Discard, then Cancel", true, true, false, {QMessageBox::Discard, QMessageBox::Cancel}, {}, false,
         {QUESTION, OBJECTIVE_FUNCTION_QUESTION}, false},
        {"both, Save both", true, true, false, {QMessageBox::Save, QMessageBox::Save},
         {requestFile, objectiveFunctionFile}, true, {QUESTION, OBJECTIVE_FUNCTION_QUESTION}, false},
        {"parameters", false, false, true, {}, {}, true, {}, false},
        {"nothing", false, false, false, {}, {}, true, {}, false},
    };
    for (Case const& close : cases) {
        SCOPED_TRACE(close.name);
        QFile::remove(requestFile);
        QFile::remove(objectiveFunctionFile);
        ModalBoxRecorder boxes;
        ScriptedChooserScope chooser;
        MainWindow window;
        window.show();
        window.setRequest(jobShop(3, 2));
        if (close.request) {
            deleteFirstJob(window);
        }
        if (close.objectiveFunction) {
            editObjectiveFunction(window, 2.0);
        }
        if (close.parameters) {
            editParameters(window, 3);
        }
        scheduler::Request const request = window.getMasterModel().getRequest();
        scheduler::ObjectiveFunction const objectiveFunction = window.getObjectiveFunctionModel().m_objectiveFunction;
        boxes.answers = {close.answers.begin(), close.answers.end()};
        chooser->answers = {close.saveAs.begin(), close.saveAs.end()};

        EXPECT_EQ(window.close(), close.closes);
        EXPECT_EQ(window.isVisible(), !close.closes);
        std::size_t const nmbBoxes = close.questions.size() + (close.failsToSave ? 1 : 0);
        ASSERT_EQ(boxes.boxes().size(), nmbBoxes) << boxes.describe().toStdString();
        for (std::size_t k = 0; k < close.questions.size(); ++k) {
            EXPECT_EQ(boxes.boxes()[k].title, "Exit");
            EXPECT_EQ(boxes.boxes()[k].text, close.questions[k]);
            EXPECT_EQ(boxes.boxes()[k].icon, QMessageBox::Warning);
        }
        if (close.failsToSave) {
            EXPECT_EQ(boxes.boxes().back().title, "Caught exception");
            EXPECT_TRUE(boxes.boxes().back().text.contains(close.saveAs.back())) << boxes.describe().toStdString();
        }
        EXPECT_TRUE(chooser->answers.empty());
        // nothing is lost: each document is as edited, and saved or still marked
        EXPECT_EQ(window.getMasterModel().getRequest(), request);
        EXPECT_EQ(window.getObjectiveFunctionModel().m_objectiveFunction, objectiveFunction);
        bool const requestSaved = QFile::exists(requestFile);
        bool const objectiveFunctionSaved = QFile::exists(objectiveFunctionFile);
        if (requestSaved) {
            EXPECT_EQ(loadRequest(requestFile), request);
        }
        if (objectiveFunctionSaved) {
            EXPECT_EQ(load<scheduler::ObjectiveFunction>(objectiveFunctionFile), objectiveFunction);
        }
        EXPECT_EQ(window.isRequestChanged(), close.request && !requestSaved);
        EXPECT_EQ(window.getObjectiveFunctionModel().isChanged(), close.objectiveFunction && !objectiveFunctionSaved);
        EXPECT_EQ(window.getParametersModel().isChanged(), close.parameters);
        for (std::size_t k = 0; k < chooser->asked.size(); ++k) {
            bool const ofRequest = close.questions[k] == QUESTION;
            EXPECT_EQ(chooser->asked[k].caption, ofRequest ? "Save request" : "Save objective function");
        }
    }
}

// Open Parameters File and Open Obj. Fct. File ask about their dock's changed
// document before they load a file into it, and nothing about an unchanged
// one; Save runs the dock's own save. Cancel and a cancelled save keep the
// document and open no file dialog.
TEST_F(CalvoraWindowChangedRequest, OpeningAFileIntoAChangedDockAsksFirst) {
    base::persistence::saveToFile(m_directory.filePath("stored.parameters.xml").toStdWString(),
                                  scheduler::Parameters());
    base::persistence::saveToFile(m_directory.filePath("stored.objectiveFunction.xml").toStdWString(),
                                  scheduler::ObjectiveFunction());
    // The edit sets the thread count to 3, the makespan's weight to 3.
    struct Dock {
        QPushButton* open;
        QString title;
        QString question;
        QString file;    // the file opened
        QString saveAs;  // the save dialog's answer after Save
        QString saveCaption;
        std::function<void()> edit;
        std::function<bool()> isChanged;
        std::function<bool()> isEdited;  // the document shown is the edited one
        std::function<bool(QString const&)> holdsEdit;  // the saved file holds it
    };
    ParametersModel& parameters = m_window.getParametersModel();
    ObjectiveFunctionModel& objectiveFunction = m_window.getObjectiveFunctionModel();
    std::vector<Dock> const docks{
        {ui().parametersOpen, "Open Parameters File", PARAMETERS_QUESTION,
         m_directory.filePath("stored.parameters.xml"), m_directory.filePath("edited.parameters.xml"),
         "Save parameters", [this] { editParameters(m_window, 3); }, [&parameters] { return parameters.isChanged(); },
         [&parameters] { return parameters.m_parameters.m_maxNmbThreads == 3; },
         [](QString const& a_file) { return load<scheduler::Parameters>(a_file).m_maxNmbThreads == 3; }},
        {ui().objectiveFunctionOpen, "Open Obj. Fct. File", OBJECTIVE_FUNCTION_QUESTION,
         m_directory.filePath("stored.objectiveFunction.xml"), m_directory.filePath("edited.objectiveFunction.xml"),
         "Save objective function", [this] { editObjectiveFunction(m_window, 3.0); },
         [&objectiveFunction] { return objectiveFunction.isChanged(); },
         [&objectiveFunction] { return !(objectiveFunction.m_objectiveFunction == scheduler::ObjectiveFunction()); },
         [](QString const& a_file) {
             return !(load<scheduler::ObjectiveFunction>(a_file) == scheduler::ObjectiveFunction());
         }},
    };
    for (Dock const& dock : docks) {
        for (Answer const& answer : g_answers) {
            SCOPED_TRACE(dock.title.toStdString() + ", " + answer.name);
            // unchanged again: the stored document opened without a question
            {
                ScriptedChooserScope chooser;
                chooser->answers = {dock.file};
                m_boxes.answers = {QMessageBox::Discard};
                dock.open->click();
                ASSERT_FALSE(dock.isChanged());
            }
            if (answer.changed) {
                dock.edit();
                ASSERT_TRUE(dock.isChanged());
            }
            m_boxes.clear();
            m_boxes.answers.clear();
            if (answer.answer != QMessageBox::NoButton) {
                m_boxes.answers.push_back(answer.answer);
            }
            ScriptedChooserScope chooser;
            QFile::remove(dock.saveAs);
            if (answer.answer == QMessageBox::Save) {
                chooser->answers.push_back(answer.saved ? dock.saveAs : QString());
            }
            if (answer.proceeds) {
                chooser->answers.push_back(dock.file);
            }
            dock.open->click();

            EXPECT_TRUE(chooser->answers.empty());
            if (answer.changed) {
                ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
                EXPECT_EQ(m_boxes.boxes()[0].title, dock.title);
                EXPECT_EQ(m_boxes.boxes()[0].text, dock.question);
                EXPECT_EQ(m_boxes.boxes()[0].icon, QMessageBox::Warning);
            } else {
                EXPECT_TRUE(m_boxes.boxes().empty()) << m_boxes.describe().toStdString();
            }
            if (answer.answer == QMessageBox::Save) {
                ASSERT_FALSE(chooser->asked.empty());
                EXPECT_EQ(chooser->asked[0].caption, dock.saveCaption);
            }
            EXPECT_EQ(QFile::exists(dock.saveAs), answer.saved);
            if (answer.saved) {
                EXPECT_TRUE(dock.holdsEdit(dock.saveAs));
            }
            EXPECT_EQ(dock.isEdited(), !answer.proceeds);
            EXPECT_EQ(dock.isChanged(), !answer.proceeds);
            // the request is no part of it
            EXPECT_FALSE(m_window.isRequestChanged());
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
    for (Action const& action : actions) {
        for (Answer const& answer : g_answers) {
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
            if (answer.proceeds && !action.file.isEmpty()) {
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
            if (answer.proceeds) {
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
