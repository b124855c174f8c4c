// The workbench's imports and loads tell a file or folder that cannot be
// opened, read or listed from one that no reader takes: a box names it with
// the system's reason, and the request shown stays. The calls fail through
// the file-call shim, as for a user without rights (root, who runs the tests,
// reads every file).
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStatusBar>

#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "base/archive/persistence.h"
#include "calvora/shell/MainWindow.h"
#include "importer/Collection.h"
#include "scheduler/model/Testcase.h"
#include "testSupport/FileFailures.h"
#include "testSupport/SiteCopy.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

using testSupport::FileFailures;

struct Action {
    char const* name;
    char const* chosen;  // the file or folder chosen, in the working directory
    std::function<void(Ui_MainWindow&)> trigger;
};

struct Failure {
    char const* name;
    char const* rule;     // the file-call shim's, "<chosen>" standing for the chosen path
    char const* refusal;  // the box's text, likewise
};

// Each action on each failure.
struct Case {
    Action action;
    Failure failure;
};

void PrintTo(Case const& a_case, std::ostream* a_stream) {
    *a_stream << a_case.action.name << a_case.failure.name;
}

std::string replaced(std::string a_text, std::string const& a_by) {
    for (std::string::size_type at = a_text.find("<chosen>"); at != std::string::npos; at = a_text.find("<chosen>")) {
        a_text.replace(at, 8, a_by);
    }
    return a_text;
}

class WorkbenchFileFailures : public ::testing::TestWithParam<Case> {
protected:
    WorkbenchFileFailures() {
        m_window.show();
        // What each action chooses: an instance, a test case, a parameter
        // set, an objective function and a ZQ folder.
        QDir const here(m_directory.path());
        QFile::copy(TA01_FILE, here.filePath("ta01.txt"));
        scheduler::Testcase testcase;
        testcase.m_request = importer::Collection::instance().getRequests(TA01_FILE).at(0);
        base::persistence::saveToFile(here.filePath("ta01.testcase.xml").toStdWString(), testcase);
        base::persistence::saveToFile(here.filePath("search.parameters.xml").toStdWString(), scheduler::Parameters());
        base::persistence::saveToFile(here.filePath("goal.objectiveFunction.xml").toStdWString(),
                                      scheduler::ObjectiveFunction());
        here.mkdir("fab");
        for (QString const& name : QDir(ZQ_FAB_DIR).entryList(QDir::Files)) {
            QFile::copy(QDir(ZQ_FAB_DIR).filePath(name), here.filePath("fab/" + name));
        }
    }
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    TemporaryWorkingDirectory m_directory;
    ModalBoxRecorder m_boxes;
    MainWindow m_window;
};

TEST_P(WorkbenchFileFailures, BoxNamesWhatCannotBeReadAndTheRequestStays) {
    Case const& c = GetParam();
    scheduler::Request const shown = importer::Collection::instance().getRequests(TA01_FILE).at(0);
    m_window.setRequest(shown);
    QString const chosen = m_directory.filePath(c.action.chosen);
    ScriptedChooserScope chooser;
    chooser->answers.push_back(chosen);
    {
        FileFailures const failures(replaced(c.failure.rule, chosen.toStdString()));
        c.action.trigger(m_window.getUi());
    }
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
    EXPECT_EQ(m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(), replaced(c.failure.refusal, chosen.toStdString()));
    EXPECT_TRUE(m_window.getMasterModel().getRequest() == shown);
    EXPECT_FALSE(m_window.isComputationRunning());
}

std::vector<Case> cases() {
    Action const importRequest{"ImportRequest", "ta01.txt",
                               [](Ui_MainWindow& a_ui) { a_ui.actionImportRequest->trigger(); }};
    Action const openTestcase{"OpenTestcase", "ta01.testcase.xml",
                              [](Ui_MainWindow& a_ui) { a_ui.actionOpenTestcase->trigger(); }};
    Action const openParameters{"OpenParameters", "search.parameters.xml",
                                [](Ui_MainWindow& a_ui) { a_ui.parametersOpen->click(); }};
    Action const openObjectiveFunction{"OpenObjectiveFunction", "goal.objectiveFunction.xml",
                                       [](Ui_MainWindow& a_ui) { a_ui.objectiveFunctionOpen->click(); }};
    Action const importXml{"ImportXml", "fab", [](Ui_MainWindow& a_ui) { a_ui.actionImportXML->trigger(); }};
    Failure const cannotOpen{"CannotOpen", "open:<chosen>:EACCES", "Cannot open \"<chosen>\": Permission denied"};
    Failure const cannotRead{"CannotRead", "read:<chosen>:EIO", "Cannot read \"<chosen>\": Input/output error"};
    Failure const cannotLoad{"CannotOpen", "open:<chosen>:EACCES", "Cannot load '<chosen>': Permission denied"};
    Failure const cannotLoadRead{"CannotRead", "read:<chosen>:EIO", "Cannot load '<chosen>': Input/output error"};
    return {
        {importRequest, cannotOpen},
        {importRequest, cannotRead},
        {openTestcase, cannotLoad},
        {openTestcase, cannotLoadRead},
        {openParameters, cannotLoad},
        {openParameters, cannotLoadRead},
        {openObjectiveFunction, cannotLoad},
        {openObjectiveFunction, cannotLoadRead},
        {importXml,
         {"CannotList", "opendir:<chosen>:EACCES", "Cannot list the directory \"<chosen>\": Permission denied"}},
        {importXml,
         {"CannotListAll", "readdir:<chosen>:EIO", "Cannot list the directory \"<chosen>\": Input/output error"}},
        {importXml,
         {"CannotOpenItsLots", "open:<chosen>/lots.xml:EACCES", "Cannot open \"<chosen>/lots.xml\": Permission denied"}},
    };
}

INSTANTIATE_TEST_SUITE_P(Calvora, WorkbenchFileFailures, ::testing::ValuesIn(cases()), [](auto const& a_info) {
    return std::string(a_info.param.action.name) + a_info.param.failure.name;
});

// An empty file of a format that is known by its first line is one that no
// reader takes, as the status bar says; no box.
TEST(CalvoraFileFailures, AnEmptyInstanceIsNoFileThatCannotBeRead) {
    TemporaryWorkingDirectory const directory;
    ModalBoxRecorder const boxes;
    MainWindow window;
    QString const empty = directory.filePath("empty.txt");
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ScriptedChooserScope chooser;
    chooser->answers.push_back(empty);
    window.getUi().actionImportRequest->trigger();
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
    EXPECT_EQ(window.statusBar()->currentMessage(), "Cannot import '" + empty + "': no reader accepts this file.");
}

}  // namespace
}  // namespace calvora::test
