/*
 * Saves and loads objective functions and parameter sets through their tree models, with scripted
 * answers in place of file dialogs. Each test queues the paths a user would pick, calls openFile
 * or saveFile, and then compares the values, the rows, the remembered folder and the log messages.
 * An empty answer stands for a cancelled dialog. The files lie in a temporary directory made anew
 * for each test, and the last tests cover a refused target and the chooser used when no script is
 * set.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../ScriptedChooser.h"
#include "testSupport/LogCapture.h"
#include "TreeTestSupport.h"
#include "base/archive/persistence.h"
#include "base/core/Exception.h"
#include "base/log/Logging.h"
#include "calvora/tree/ObjectiveFunctionModel.h"
#include "calvora/tree/ParametersModel.h"

namespace calvora::test {
namespace {

class TreeFileModels : public ::testing::Test {
protected:
    // Each dialog uses up one queued answer, so a leftover means that an expected dialog did not
    // open.
    void TearDown() override { EXPECT_TRUE(m_chooser->answers.empty()) << "unasked answers"; }

    QString path(QString const& a_name) const { return QDir(m_directory.path()).filePath(a_name); }

    ScriptedChooserScope m_chooser;
    QTemporaryDir m_directory;
};

// Compares values by their archive text, so a difference in a member that is written to the file
// shows up.
template <typename T>
std::string stored(T const& a_value) {
    std::ostringstream stream;
    base::persistence::saveToStream(a_value, stream);
    return stream.str();
}

// Keeps only the info records of one channel, so that messages from other parts of the program do
// not disturb the comparisons.
std::vector<std::string> infoMessages(testSupport::LogCapture const& a_log) {
    std::vector<std::string> messages;
    for (auto const& entry : a_log.entries()) {
        if (entry.channel == "calvora" && entry.severity == base::log::Severity::info) {
            messages.push_back(entry.message);
        }
    }
    return messages;
}

TEST_F(TreeFileModels, ObjectiveFunctionRoundTrips) {
    ObjectiveFunctionModel model;
    CheckedModel const checked(model);
    std::string const shownBefore = dumpRows(model, QModelIndex());
    QString const file = path("default.objectiveFunction.xml");
    // The first answer serves the save, the second the open.
    m_chooser->answers = {file, file};
    model.saveFile();
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_EQ(m_chooser->asked.size(), 1u);
    EXPECT_EQ(m_chooser->asked[0].kind, "save");
    EXPECT_EQ(m_chooser->asked[0].caption, "Save objective function");
    // The folder starts as "." and becomes that of the chosen file, so the second dialog below is
    // asked with the temporary directory.
    EXPECT_EQ(m_chooser->asked[0].directory, ".");
    EXPECT_EQ(m_chooser->asked[0].filter, "Objective Function (*.objectiveFunction.xml)");
    EXPECT_EQ(model.m_directory, m_directory.path());

    model.m_objectiveFunction = scheduler::ObjectiveFunction();
    // Makes the value differ from the default that was saved; the assertion after it guards
    // against a load that would have nothing to restore.
    model.m_objectiveFunction.m_makespan = {};
    ASSERT_FALSE(model.m_objectiveFunction == scheduler::ObjectiveFunction());
    model.openFile();
    EXPECT_EQ(m_chooser->asked[1].caption, "Open objective function");
    EXPECT_EQ(m_chooser->asked[1].directory, m_directory.path());
    EXPECT_TRUE(model.m_objectiveFunction == scheduler::ObjectiveFunction());
    // The rows must show the loaded values as well, not just the member.
    EXPECT_EQ(dumpRows(model, QModelIndex()), shownBefore);
}

TEST_F(TreeFileModels, EditedParametersRoundTrip) {
    testSupport::LogCapture const log;
    ParametersModel model;
    CheckedModel const checked(model);
    EXPECT_FALSE(model.isChanged());
    QModelIndex const threads = rowAt(model, QModelIndex(), {"Parameters", "maxNmbThreads"});
    ASSERT_TRUE(model.setData(threads.siblingAtColumn(1), 6u, Qt::EditRole));
    EXPECT_TRUE(model.isChanged());
    QModelIndex const seed = rowAt(model, QModelIndex(), {"Parameters", "randomSeed"});
    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned value. It would be lost on a way through
    // a signed int, in the cell or in the file.
    ASSERT_TRUE(model.setData(seed.siblingAtColumn(1), 4294967295u, Qt::EditRole));
    std::string const edited = stored(model.m_parameters);
    std::string const shown = dumpRows(model, QModelIndex());

    QString const file = path("edited.parameters.xml");
    m_chooser->answers = {file, file};
    EXPECT_TRUE(model.saveFile());
    // Saving makes the edited set the unchanged one again.
    EXPECT_FALSE(model.isChanged());
    // Resets the values behind the model's back, so that both the values and the rows compared
    // below must come from the file.
    model.m_parameters = scheduler::Parameters();
    EXPECT_TRUE(model.openFile());
    EXPECT_EQ(stored(model.m_parameters), edited);
    EXPECT_EQ(dumpRows(model, QModelIndex()), shown);
    EXPECT_EQ(m_chooser->asked[0].caption, "Save parameters");
    EXPECT_EQ(m_chooser->asked[1].caption, "Open parameters");
    EXPECT_EQ(m_chooser->asked[1].filter, "Parameters (*.parameters.xml)");
    EXPECT_EQ(infoMessages(log), (std::vector<std::string>{"Saved parameters as '" + file.toStdString() + "'.",
                                                           "Loaded parameters from '" + file.toStdString() + "'."}));
}

TEST_F(TreeFileModels, CancelChangesNothing) {
    testSupport::LogCapture const log;
    ParametersModel model;
    model.m_parameters.m_maxNmbThreads = 3;
    // One empty answer for the open dialog and one for the save dialog.
    m_chooser->answers = {QString(), QString()};
    model.openFile();
    model.saveFile();
    // A cancelled dialog leaves the folder at its starting value and logs nothing.
    EXPECT_EQ(model.m_directory, ".");
    EXPECT_EQ(model.m_parameters.m_maxNmbThreads, 3u);
    EXPECT_TRUE(infoMessages(log).empty());
}

TEST_F(TreeFileModels, NextDialogStartsInTheLastFolder) {
    ASSERT_TRUE(QDir(m_directory.path()).mkdir("sets"));
    QString const file = path("sets/one.parameters.xml");
    // Written directly and not through the model, so the model first learns of the folder from the
    // open dialog.
    base::persistence::saveToFile(file.toStdWString(), scheduler::Parameters());
    ParametersModel model;
    m_chooser->answers = {file, QString()};
    model.openFile();
    model.openFile();
    ASSERT_EQ(m_chooser->asked.size(), 2u);
    // The second dialog is cancelled: it starts in the folder of the first file and does not
    // change it.
    EXPECT_EQ(m_chooser->asked[1].directory, path("sets"));
    EXPECT_EQ(model.m_directory, path("sets"));
}

TEST_F(TreeFileModels, FailedLoadKeepsTheValues) {
    testSupport::LogCapture const log;
    ObjectiveFunctionModel objectiveFunctions;
    QString const objectiveFunctionFile = path("o.objectiveFunction.xml");
    // A valid archive of another type, so the load has to fail on the content and not on the XML.
    base::persistence::saveToFile(objectiveFunctionFile.toStdWString(), scheduler::ObjectiveFunction());
    QString const garbage = path("sub/garbage.parameters.xml");
    ASSERT_TRUE(QDir(m_directory.path()).mkdir("sub"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\nnot an archive\n");
    }
    ParametersModel model;
    // Editing through the cell marks the set as changed, which a failed load must not undo. The
    // role is left out and defaults to Qt::EditRole.
    ASSERT_TRUE(model.setData(rowAt(model, QModelIndex(), {"Parameters", "maxNmbThreads"}).siblingAtColumn(1), 5u));
    model.m_parameters.m_nmbInitialSolutions = 9;
    std::string const before = stored(model.m_parameters);
    std::size_t const recordsBefore = infoMessages(log).size();
    // Three ways to fail: text that is no archive, an archive of another type, and a file that
    // does not exist.
    for (QString const& file : {garbage, objectiveFunctionFile, path("missing.parameters.xml")}) {
        m_chooser->answers = {file};
        try {
            model.openFile();
            // Records the failure without throwing, so it does not end up in the catch below.
            ADD_FAILURE() << "no error for " << file.toStdString();
        } catch (std::exception const& error) {
            // The message must contain the file's name, so that a user can tell which file was
            // meant.
            EXPECT_NE(std::string(error.what()).find(QFileInfo(file).fileName().toStdString()), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(stored(model.m_parameters), before);
        // The folder follows the choice even when the load fails: after the garbage file it is
        // "sub".
        EXPECT_EQ(model.m_directory, QFileInfo(file).absolutePath());
        // still the edited parameter set, asked about before the next open
        EXPECT_TRUE(model.isChanged());
    }
    EXPECT_EQ(infoMessages(log).size(), recordsBefore);
    // The model stays usable.
    m_chooser->answers = {objectiveFunctionFile};
    objectiveFunctions.m_objectiveFunction.m_makespan = {};
    objectiveFunctions.openFile();
    EXPECT_TRUE(objectiveFunctions.m_objectiveFunction == scheduler::ObjectiveFunction());
}

TEST_F(TreeFileModels, FailedSaveLeavesNoFile) {
    testSupport::LogCapture const log;
    ParametersModel model;
    // The folder does not exist, so the file cannot be created there.
    QString const file = path("missing/set.parameters.xml");
    m_chooser->answers = {file};
    try {
        model.saveFile();
        ADD_FAILURE() << "no error";
    } catch (std::exception const& error) {
        EXPECT_NE(std::string(error.what()).find("set.parameters.xml"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(QFile::exists(file));
    // Nothing may be left behind in the parent directory either, such as a partly written file.
    EXPECT_TRUE(QDir(m_directory.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(model.m_directory, path("missing"));
    EXPECT_TRUE(infoMessages(log).empty());
}

// Every run reads the log settings file: a save never replaces it, in any
// spelling of its name, and says so naming the dialog.
TEST_F(TreeFileModels, ASaveOverTheLogSettingsFileIsRefused) {
    QByteArray const settings = "[Core]\nFilter=\"%Severity% >= warning\"\n";
    {
        QFile file(path("log.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    // The directory has to exist for the spelling "sub/../log.ini" to resolve.
    ASSERT_TRUE(QDir(m_directory.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(path("log.ini"), path("link.parameters.xml")));
    // Makes this file the settings file in use, which the refusal below depends on.
    base::log::setup(path("log.ini").toStdWString());
    // The same file by its plain path, by a detour through a subdirectory and through a link, so
    // comparing the names as text would miss two of them.
    for (QString const& name : {path("log.ini"), path("sub/../log.ini"), path("link.parameters.xml")}) {
        ParametersModel model;
        m_chooser->answers = {name};
        try {
            model.saveFile();
            ADD_FAILURE() << name.toStdString() << ": not refused";
        } catch (base::Exception const& refusal) {
            // The refusal quotes the output as it was chosen and the settings file by the path
            // given to setup.
            EXPECT_EQ(std::string(refusal.what()),
                      "Output Save parameters \"" + name.toStdString() + "\" is the file of input log settings \"" +
                          path("log.ini").toStdString() +
                          "\": a run never writes over a file it reads, nor two outputs into one file.");
        }
        // Read again after each attempt: a refusal that came after opening the file for writing
        // would already have emptied it.
        QFile file(path("log.ini"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), settings) << name.toStdString();
    }
    // Logging is set up for the whole process, so the settings would otherwise carry over into
    // later tests.
    testSupport::resetLoggingCore();
}

// Uses TEST without the fixture, so no scripted chooser is in place and the default one is seen.
TEST(TreeFileChooser, DialogsByDefault) {
    EXPECT_NE(dynamic_cast<DialogFileChooser*>(&FileChooser::instance()), nullptr);
}

}  // namespace
}  // namespace calvora::test
