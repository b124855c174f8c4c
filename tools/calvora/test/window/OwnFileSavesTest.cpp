// A save dialog never writes over the files the workbench writes by itself
// (the state file, the last and the reduced request), in any spelling, nor
// over the log settings file: the name is refused in the box, before any
// question whether to replace it, and nothing is written.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../ModelRows.h"
#include "RefusalWindow.h"
#include "calvora/FileChooser.h"
#include "calvora/shell/FileActions.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

// A dialog that saves a file the user chooses.
struct SaveDialog {
    char const* name;
    char const* caption;
    std::function<void(RefusalWindow&)> open;
};

void PrintTo(SaveDialog const& a_dialog, std::ostream* a_stream) { *a_stream << a_dialog.name; }

std::vector<SaveDialog> saveDialogs() {
    return {
        {"SaveRequest", "Save request", [](RefusalWindow& a_test) { a_test.m_window.getUi().actionSaveRequest->trigger(); }},
        {"SaveTestcase", "Save testcase",
         [](RefusalWindow& a_test) { a_test.m_window.getUi().actionSaveTestcase->trigger(); }},
        {"ExportCjs", "Save cjs.input", [](RefusalWindow& a_test) { a_test.m_window.getUi().actionExportCJS->trigger(); }},
        // Offered once a fab's schedule is shown; the name is checked first.
        {"ExportZqXml", "Export ZQ XML", [](RefusalWindow& a_test) { a_test.m_window.getFileActions().exportXML(); }},
        {"SaveParameters", "Save parameters",
         [](RefusalWindow& a_test) { a_test.m_window.getUi().parametersSave->click(); }},
        {"SaveObjectiveFunction", "Save objective function",
         [](RefusalWindow& a_test) { a_test.m_window.getUi().objectiveFunctionSave->click(); }},
    };
}

// A spelling of one of the workbench's files in the working directory:
// makes what it needs and gives the name chosen.
struct OwnFileSpelling {
    char const* name;
    bool fileThere;  // the workbench has written the file already
    std::function<QString(QString const& a_file)> make;
};

void PrintTo(OwnFileSpelling const& a_spelling, std::ostream* a_stream) { *a_stream << a_spelling.name; }

std::vector<OwnFileSpelling> ownFileSpellings() {
    auto const absolute = [](QString const& a_name) { return QDir::current().absoluteFilePath(a_name); };
    auto const symbolicLink = [absolute](QString const& a_file) {
        EXPECT_TRUE(QFile::link(a_file, QStringLiteral("link.xml")));
        return absolute(QStringLiteral("link.xml"));
    };
    return {
        {"Absolute", true, absolute},
        {"NotThereYet", false, absolute},
        {"DotDot", true,
         [absolute](QString const& a_file) {
             EXPECT_TRUE(QDir().mkdir(QStringLiteral("sub")));
             return absolute(QStringLiteral("sub/../") + a_file);
         }},
        {"Link", true, symbolicLink},
        {"LinkToOneNotThereYet", false, symbolicLink},
        {"HardLink", true,
         [absolute](QString const& a_file) {
             EXPECT_EQ(::link(a_file.toUtf8().constData(), "hard.xml"), 0) << std::strerror(errno);
             return absolute(QStringLiteral("hard.xml"));
         }},
    };
}

// Every entry below the working directory (hidden ones too), with what a
// link names or what a file holds.
std::map<QString, QByteArray> directoryContents() {
    std::map<QString, QByteArray> contents;
    QDirIterator entries(QDir::currentPath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        QString const entry = entries.next();
        QFileInfo const info(entry);
        contents[QDir::current().relativeFilePath(entry)] =
            info.isSymLink() ? "link to " + info.symLinkTarget().toUtf8() : readFile(entry);
    }
    return contents;
}

class CalvoraOwnFileSaves
    : public ::testing::TestWithParam<std::tuple<SaveDialog, char const*, OwnFileSpelling>> {};

// A file chosen in a save dialog that is the state file or the last or the
// reduced request, in any spelling, is refused as the log settings file is:
// the usual box names the dialog, the chosen name and the file; its text is
// the one record; nothing is written and the request still counts as changed.
TEST_P(CalvoraOwnFileSaves, AreRefusedInTheBoxAndNothingIsWritten) {
    auto const& [dialog, file, spelling] = GetParam();
    RefusalWindow test;
    QString const own = QString::fromLatin1(file);
    if (spelling.fileThere) {
        QFile written(own);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("written by the workbench\n");
    }
    QString const chosen = spelling.make(own);
    ASSERT_FALSE(::testing::Test::HasFailure());
    MasterModel& model = test.m_window.getMasterModel();
    ASSERT_TRUE(model.removeRows(0, 1, rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs"})));
    ASSERT_TRUE(test.m_window.isRequestChanged());
    std::map<QString, QByteArray> const before = directoryContents();
    LogViewerModel const& log = test.m_window.getLogViewerModel();
    int const first = log.rowCount();

    test.m_chooser->answers.push_back(chosen);
    dialog.open(test);

    ASSERT_EQ(test.m_boxes.boxes().size(), 1u) << test.m_boxes.describe().toStdString();
    ModalBoxRecorder::Box const& box = test.m_boxes.boxes()[0];
    EXPECT_EQ(box.title, "Caught exception");
    EXPECT_EQ(box.text, QString("Output ") + dialog.caption + " \"" + chosen + "\" is the file of output " + own +
                            " \"" + own + "\": a run never writes over a file it reads, nor two outputs into one file.");
    std::vector<LogRecord> const records = recordsFrom(log, first);
    ASSERT_EQ(records.size(), 1u) << describe(records).toStdString();
    EXPECT_EQ(records[0].severity, "error");
    EXPECT_EQ(records[0].message, box.text);
    EXPECT_EQ(directoryContents(), before);
    EXPECT_EQ(QFileInfo::exists(own), spelling.fileThere);
    EXPECT_TRUE(test.m_window.isRequestChanged());
}

INSTANTIATE_TEST_SUITE_P(
    CalvoraOwnFileSaves, CalvoraOwnFileSaves,
    ::testing::Combine(::testing::ValuesIn(saveDialogs()),
                       ::testing::Values("calvora.state.xml", "lastRequest.request.xml", "reducedRequest.request.xml"),
                       ::testing::ValuesIn(ownFileSpellings())),
    [](::testing::TestParamInfo<std::tuple<SaveDialog, char const*, OwnFileSpelling>> const& a_info) {
        std::string const file = std::get<1>(a_info.param);
        return std::string(std::get<0>(a_info.param).name) + "_" + file.substr(0, file.find('.')) + "_" +
               std::get<2>(a_info.param).name;
    });

// A request's name typed without its extension is completed first, and the
// completed name is refused before the question whether to replace it.
TEST(CalvoraOwnFileSaveCompleted, IsRefusedBeforeTheQuestionToReplaceIt) {
    for (char const* const typed : {"lastRequest", "reducedRequest"}) {
        SCOPED_TRACE(typed);
        RefusalWindow test;
        QString const own = QString::fromLatin1(typed) + ".request.xml";
        {
            QFile written(own);
            ASSERT_TRUE(written.open(QIODevice::WriteOnly));
            written.write("written by the workbench\n");
        }
        test.m_chooser->answers.push_back(QDir::current().absoluteFilePath(QString::fromLatin1(typed)));
        test.m_window.getUi().actionSaveRequest->trigger();
        ASSERT_EQ(test.m_boxes.boxes().size(), 1u) << test.m_boxes.describe().toStdString();
        EXPECT_EQ(test.m_boxes.boxes()[0].title, "Caught exception");
        EXPECT_TRUE(test.m_boxes.boxes()[0].text.startsWith("Output Save request \"" +
                                                            QDir::current().absoluteFilePath(own) +
                                                            "\" is the file of output " + own + " "))
            << test.m_boxes.boxes()[0].text.toStdString();
        EXPECT_EQ(readFile(own), "written by the workbench\n");
    }
}

// --- the platform's save dialog

// A name of the state file as it is typed into the save dialog, all of them
// existing: as it is, in full, and a link to it.
struct TypedOwnName {
    char const* name;
    std::function<QString()> make;
};

void PrintTo(TypedOwnName const& a_name, std::ostream* a_stream) { *a_stream << a_name.name; }

class CalvoraOwnFileSaveDialogs : public ::testing::TestWithParam<std::tuple<SaveDialog, TypedOwnName>> {};

// The save dialog itself asks nothing: the name typed in full, of the state
// file or a link to it, is refused in the box before any question whether to
// replace the file, and nothing is written.
TEST_P(CalvoraOwnFileSaveDialogs, RefuseTheNameBeforeAnyQuestion) {
    auto const& [dialog, typedName] = GetParam();
    RefusalWindow test;
    // The platform's dialogs, not the scripted ones.
    std::shared_ptr<FileChooser> const scripted = FileChooser::setInstance(nullptr);
    {
        QFile written(QStringLiteral("calvora.state.xml"));
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("written by the workbench\n");
    }
    QString const typed = typedName.make();
    std::map<QString, QByteArray> const before = directoryContents();

    // Types the name into the dialog and confirms it with Return, as a user
    // does; a dialog still open after that (it asked and was told No) is closed.
    int nmbDialogs = 0;
    QTimer typist;
    typist.setInterval(10);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* const fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (fileDialog == nullptr) {
            return;
        }
        if (nmbDialogs++ > 0) {
            fileDialog->reject();
            return;
        }
        auto* const nameEdit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        nameEdit->clear();
        QTest::keyClicks(nameEdit, typed);
        QTest::keyClick(nameEdit, Qt::Key_Return);
    });
    typist.start();
    dialog.open(test);
    typist.stop();
    FileChooser::setInstance(scripted);

    EXPECT_EQ(nmbDialogs, 1);
    ASSERT_EQ(test.m_boxes.boxes().size(), 1u) << test.m_boxes.describe().toStdString();
    EXPECT_EQ(test.m_boxes.boxes()[0].title, "Caught exception");
    EXPECT_TRUE(test.m_boxes.boxes()[0].text.startsWith(QString("Output ") + dialog.caption + " \""))
        << test.m_boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(test.m_boxes.boxes()[0].text.contains("is the file of output calvora.state.xml"))
        << test.m_boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(directoryContents(), before);
}

INSTANTIATE_TEST_SUITE_P(
    CalvoraOwnFileSaveDialogs, CalvoraOwnFileSaveDialogs,
    ::testing::Combine(::testing::ValuesIn(saveDialogs()),
                       ::testing::Values(TypedOwnName{"Name", [] { return QStringLiteral("calvora.state.xml"); }},
                                         TypedOwnName{"FullPath",
                                                      [] {
                                                          return QDir::current().absoluteFilePath(
                                                              QStringLiteral("calvora.state.xml"));
                                                      }},
                                         TypedOwnName{"Link",
                                                      [] {
                                                          EXPECT_TRUE(QFile::link(QStringLiteral("calvora.state.xml"),
                                                                                  QStringLiteral("link.xml")));
                                                          return QDir::current().absoluteFilePath(
                                                              QStringLiteral("link.xml"));
                                                      }})),
    [](::testing::TestParamInfo<std::tuple<SaveDialog, TypedOwnName>> const& a_info) {
        return std::string(std::get<0>(a_info.param).name) + "_" + std::get<1>(a_info.param).name;
    });

// A file of another name that exists is asked about once, by the workbench:
// No opens the dialog again, Yes writes it.
TEST(CalvoraSaveDialogQuestion, IsAskedOnceForAnExistingFileThatPasses) {
    RefusalWindow test;
    QString const file = QDir::current().absoluteFilePath(QStringLiteral("mine.request.xml"));
    {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("mine\n");
    }
    test.m_chooser->answers = {file, file};
    test.m_boxes.answers = {QMessageBox::No, QMessageBox::Yes};
    test.m_window.getUi().actionSaveRequest->trigger();
    ASSERT_EQ(test.m_boxes.boxes().size(), 2u) << test.m_boxes.describe().toStdString();
    for (ModalBoxRecorder::Box const& box : test.m_boxes.boxes()) {
        EXPECT_EQ(box.title, "Save request");
        EXPECT_EQ(box.text, "mine.request.xml already exists.\nDo you want to replace it?");
    }
    ASSERT_EQ(test.m_chooser->asked.size(), 2u);
    EXPECT_EQ(test.m_chooser->asked[1].directory, file);
    EXPECT_TRUE(readFile(file).contains("<Request")) << readFile(file).toStdString();
}

}  // namespace
}  // namespace calvora::test
