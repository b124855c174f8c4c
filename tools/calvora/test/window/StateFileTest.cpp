// The state file read and written without the event loop.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QFile>
#include <QRegularExpression>

#include "../ModelRows.h"
#include "CalvoraStartup.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "calvora/shell/MainWindow.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

// The tests here call save and restore on a window directly. The usual course is to save from one
// window, alter the file's text, then restore into a fresh window and see what was taken over.
class CalvoraState : public CalvoraStartup {
protected:
    static std::wstring stateFile() { return STATE_FILE.toStdWString(); }

    // Saves a window whose settings and layout differ from the defaults.
    static void saveChangedWindow() {
        // The window is gone when the helper returns, so whatever a later window shows of these
        // values has come through the file.
        MainWindow window;
        window.show();
        window.resize(900, 700);
        window.getConfigurationModel().m_zqAdapterParameters.importLotStatusHold = true;
        window.getConfigurationModel().m_behaviourConfiguration.showEachStep = true;
        window.getParametersModel().m_parameters.m_nmbInitialSolutions = 7;
        window.getUi().dockParameters->show();
        window.saveCalvoraState(stateFile());
    }

    static void writeState(QByteArray const& a_contents) {
        QFile file(STATE_FILE);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // failure recorded. The file is closed on return, so a window can read the full contents
        // right after.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(a_contents);
    }
};

TEST_F(CalvoraState, AFileCutInsideTheParametersKeepsTheConfigurationAndGivesTheDefaultLayout) {
    saveChangedWindow();
    QByteArray const whole = readFile(STATE_FILE);
    // The inner search skips to the parameters first, so that a "<directory" further up is not
    // taken. With the parameters at 2000 and the directory at 2400, bytes 0 to 2399 are kept.
    int const cut = whole.indexOf("<directory", whole.indexOf("<parametersModel"));
    ASSERT_GT(cut, 0);
    writeState(whole.left(cut));

    MainWindow window;
    window.show();
    window.restoreCalvoraState(stateFile());
    // The configuration stands before the parameters in the file and is complete ahead of the cut,
    // so it is kept although the load as a whole fails.
    EXPECT_TRUE(window.getConfigurationModel().m_zqAdapterParameters.importLotStatusHold);
    EXPECT_TRUE(window.getConfigurationModel().m_behaviourConfiguration.showEachStep);
    // the parameters were read, but their member is incomplete: nothing of it is taken
    EXPECT_EQ(window.getParametersModel().m_parameters.m_nmbInitialSolutions, 1u);
    // The geometry and the dock state are written after the parameters, so the cut has removed
    // both.
    EXPECT_TRUE(isDefaultLayout(window));
    std::vector<QString> const messages = logMessages(window.getLogViewerModel());
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](QString const& a_message) {
        return a_message.startsWith("Loading ") && a_message.contains(" failed: ");
    }));
}

TEST_F(CalvoraState, AnEmptyLayoutBlobKeepsTheFormsLayout) {
    saveChangedWindow();
    QByteArray whole = readFile(STATE_FILE);
    QRegularExpression const blob("(<state[^>]*>\\s*<QByteArray>)[^<]*(</QByteArray>)");
    // The two groups hold the tags around the blob; putting back only these drops the text between
    // them and leaves the element well-formed.
    QString const emptied = QString::fromUtf8(whole).replace(blob, "\\1\\2");
    // Guards the pattern: if it no longer matched the file, the test would go on with an intact
    // layout.
    ASSERT_NE(emptied, QString::fromUtf8(whole));
    writeState(emptied.toUtf8());

    MainWindow window;
    window.show();
    window.restoreCalvoraState(stateFile());
    // The size comes from the separate geometry element, which was left as saved.
    EXPECT_EQ(window.size(), QSize(900, 700));
    // the form's arrangement: nothing hidden, nothing tabbed
    EXPECT_FALSE(window.getUi().dockParameters->isHidden());
    EXPECT_TRUE(window.tabifiedDockWidgets(window.getUi().dockExplorer).isEmpty());
    EXPECT_TRUE(window.getConfigurationModel().m_behaviourConfiguration.showEachStep);
}

// The parameter set is kept in the state file with its change mark, so that
// Open Parameters File still asks about edits never saved after a restart. A
// file from before the mark was kept (its parameters model of class version
// 0, without "changed") gives an unchanged parameter set.
TEST_F(CalvoraState, TheParameterSetKeepsItsChangeMark) {
    for (bool const edited : {true, false}) {
        SCOPED_TRACE(edited ? "edited" : "unchanged");
        {
            MainWindow window;
            ParametersModel& model = window.getParametersModel();
            // Written straight into the parameters, past the model, this does not count as an
            // edit: the unchanged case restores the 7 and still expects no mark. Only setData
            // below sets it.
            model.m_parameters.m_nmbInitialSolutions = 7;
            if (edited) {
                ASSERT_TRUE(
                    model.setData(rowAt(model, QModelIndex(), {"Parameters", "maxNmbThreads"}).siblingAtColumn(1), 3u));
            }
            window.saveCalvoraState(stateFile());
        }
        MainWindow window;
        window.restoreCalvoraState(stateFile());
        EXPECT_EQ(window.getParametersModel().m_parameters.m_nmbInitialSolutions, 7u);
        EXPECT_EQ(window.getParametersModel().isChanged(), edited);
    }

    // written before the mark was kept
    {
        MainWindow window;
        ParametersModel& model = window.getParametersModel();
        ASSERT_TRUE(model.setData(rowAt(model, QModelIndex(), {"Parameters", "maxNmbThreads"}).siblingAtColumn(1), 5u));
        window.saveCalvoraState(stateFile());
    }
    QString older = QString::fromUtf8(readFile(STATE_FILE));
    // The literal needs its "re" delimiter because the pattern itself contains a parenthesis
    // followed by a quote. Only version 1 matches, so a raised class version stops the test at the
    // assertion below.
    QRegularExpression const parametersModel(R"re(<parametersModel [^>]*version="(1)")re");
    QRegularExpressionMatch const version = parametersModel.match(older);
    ASSERT_TRUE(version.hasMatch()) << older.toStdString();
    // The position was found in the unaltered text, so it is used before anything is removed.
    older.replace(version.capturedStart(1), 1, QStringLiteral("0"));
    older.replace(QRegularExpression(R"(\s*<changed>1</changed>)"), QString());
    ASSERT_FALSE(older.contains("<changed>"));
    writeState(older.toUtf8());
    MainWindow window;
    window.restoreCalvoraState(stateFile());
    // This message and the restored 5 show that the older file was really read; otherwise the
    // missing mark could just be that of a fresh window.
    EXPECT_TRUE(hasLogMessage(window.getLogViewerModel(), "Successfully loaded calvora.state.xml."));
    EXPECT_EQ(window.getParametersModel().m_parameters.m_maxNmbThreads, 5u);
    EXPECT_FALSE(window.getParametersModel().isChanged());
}

// The name mixes letters outside ASCII with characters that XML must escape, and is checked both
// in the raw file and after reading it back.
TEST_F(CalvoraState, DirectoriesAreStoredAsTheirUtf8Text) {
    QString const folder = QStringLiteral("/tmp/\u00c9tude \u00bd & <x>");
    {
        MainWindow window;
        ScriptedChooserScope chooser;
        chooser->answers.push_back(folder + QStringLiteral("/t.testcase.xml"));
        // a save that fails still takes the directory first
        ModalBoxRecorder boxes;
        window.getUi().actionSaveTestcase->trigger();
        EXPECT_EQ(window.getFileActions().getTestcaseDialogDirectory(), folder);
        window.saveCalvoraState(stateFile());
    }
    QByteArray const whole = readFile(STATE_FILE);
    EXPECT_TRUE(whole.contains(QStringLiteral("\u00c9tude \u00bd &amp; &lt;x&gt;").toUtf8())) << whole.toStdString();

    MainWindow window;
    window.restoreCalvoraState(stateFile());
    EXPECT_EQ(window.getFileActions().getTestcaseDialogDirectory(), folder);
    // No request was saved, so its directory keeps the default; the testcase directory must not
    // spill over into it.
    EXPECT_EQ(window.getFileActions().getRequestDialogDirectory(), ".");
}

}  // namespace
}  // namespace calvora::test
