// A save dialog never writes over a file of the workbench's run, as shown by
// what the run opens: for each save the workbench offers, a typical run
// (start-up with a log sink, a computation, that save, the end) is recorded
// with the file-call shim, which the test program has preloaded; then each
// file of the working directory that the run opened, and standard input on a
// file, is chosen as the save's target in every spelling of it (its path,
// "./" before it, its absolute path, a hard link, a symbolic link; not
// /dev/stdin, which gets the dialog's extension as every name without one).
// The workbench refuses each in its box before anything is asked or written:
// each file the run read stays byte for byte as it was, and the log sink's
// file only grows by its records.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "ComputationFixtures.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "base/log/Logging.h"
#include "calvora/shell/FileActions.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/shell/startWorkbench.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/FileFailures.h"
#include "testSupport/LogCapture.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

// A save the workbench offers: its dialog's caption, the extension it
// completes a name with, and how a user opens it.
struct SaveDialog {
    char const* name;
    char const* caption;
    char const* extension;
    std::function<void(MainWindow&)> open;
};

void PrintTo(SaveDialog const& a_dialog, std::ostream* a_stream) { *a_stream << a_dialog.name; }

std::vector<SaveDialog> saveDialogs() {
    return {
        {"SaveRequest", "Save request", ".request.xml",
         [](MainWindow& a_window) { a_window.getUi().actionSaveRequest->trigger(); }},
        {"SaveTestcase", "Save testcase", ".testcase.xml",
         [](MainWindow& a_window) { a_window.getUi().actionSaveTestcase->trigger(); }},
        {"ExportCjs", "Save cjs.input", ".cjs.input",
         [](MainWindow& a_window) { a_window.getUi().actionExportCJS->trigger(); }},
        // Offered once a fab's schedule is shown; the name is checked first.
        {"ExportZqXml", "Export ZQ XML", ".ZQResponse.xml",
         [](MainWindow& a_window) { a_window.getFileActions().exportXML(); }},
        {"SaveParameters", "Save parameters", ".parameters.xml",
         [](MainWindow& a_window) { a_window.getUi().parametersSave->click(); }},
        {"SaveObjectiveFunction", "Save objective function", ".objectiveFunction.xml",
         [](MainWindow& a_window) { a_window.getUi().objectiveFunctionSave->click(); }},
    };
}

// The log sink of every run, whose lines begin with "LOG|".
char const* const SINK_FILE = "calvora.log";
// The file on standard input.
char const* const INPUT_FILE = "input.txt";

void writeFile(QString const& a_name, QByteArray const& a_contents) {
    QFile file(a_name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << a_name.toStdString();
    file.write(a_contents);
}

// Standard input on a file of the working directory while it lives.
class StandardInputFrom {
public:
    explicit StandardInputFrom(char const* a_file) : m_previous(::dup(STDIN_FILENO)) {
        int const descriptor = ::open(a_file, O_RDONLY | O_CLOEXEC);
        EXPECT_GE(descriptor, 0) << std::strerror(errno);
        EXPECT_EQ(::dup2(descriptor, STDIN_FILENO), STDIN_FILENO) << std::strerror(errno);
        ::close(descriptor);
    }
    ~StandardInputFrom() {
        ::dup2(m_previous, STDIN_FILENO);
        ::close(m_previous);
    }
    StandardInputFrom(StandardInputFrom const&) = delete;
    StandardInputFrom& operator=(StandardInputFrom const&) = delete;

private:
    int m_previous;
};

// Runs the workbench with the log settings of the working directory: a_work
// drives the shown window, which is closed from the event loop then.
int runWorkbench(std::function<void(MainWindow&)> const& a_work) {
    base::log::setup(L"log.ini");
    int const result = startWorkbench([&](MainWindow& a_window) {
        a_work(a_window);
        QTimer::singleShot(0, &a_window, &QWidget::close);
    });
    testSupport::resetLoggingCore();
    return result;
}

// The regular files of the working directory that the recorded run opened,
// relative to it, under the names they were put in place as (a file written
// under a temporary name is the file it is renamed or linked to).
std::set<std::string> openedFiles(testSupport::FileCallShim const& a_shim, QString const& a_directory) {
    std::string const root = QFileInfo(a_directory).canonicalFilePath().toStdString() + "/";
    std::map<std::string, std::string> placedAs;
    for (std::string const& call : a_shim.getCalls()) {
        std::istringstream words(call);
        std::string name;
        std::string from;
        std::string to;
        if (words >> name >> from >> to && (name == "rename" || name == "link")) {
            placedAs[QDir::cleanPath(QDir(a_directory).absoluteFilePath(QString::fromStdString(from))).toStdString()] =
                QDir::cleanPath(QDir(a_directory).absoluteFilePath(QString::fromStdString(to))).toStdString();
        }
    }
    std::set<std::string> files;
    for (testSupport::FileCallShim::Open const& open : a_shim.getOpens()) {
        std::string placed = open.path.string();
        for (int k = 0; k < 10 && placedAs.count(placed) != 0; ++k) {
            placed = placedAs[placed];
        }
        if (open.kind == 'f' && placed.rfind(root, 0) == 0 && QFileInfo::exists(QString::fromStdString(placed))) {
            files.insert(placed.substr(root.size()));
        }
    }
    return files;
}

// A way to write a file's name in the save dialog: makes what it needs and
// gives the name chosen.
struct Spelling {
    char const* name;
    std::function<QString(QString const& a_file)> make;
};

std::vector<Spelling> spellings() {
    return {
        {"Path", [](QString const& a_file) { return a_file; }},
        {"DotSlash", [](QString const& a_file) { return "./" + a_file; }},
        {"Absolute", [](QString const& a_file) { return QDir::current().absoluteFilePath(a_file); }},
        {"HardLink",
         [](QString const& a_file) {
             EXPECT_EQ(::link(a_file.toUtf8().constData(), "hard.lnk"), 0) << std::strerror(errno);
             return QStringLiteral("hard.lnk");
         }},
        {"SymbolicLink",
         [](QString const& a_file) {
             EXPECT_TRUE(QFile::link(a_file, QStringLiteral("symbolic.lnk")));
             return QDir::current().absoluteFilePath(QStringLiteral("symbolic.lnk"));
         }},
    };
}

// The sink's file now holds what it held and the records written since.
bool onlyGrewByRecords(QByteArray const& a_before, QByteArray const& a_now) {
    if (!a_now.startsWith(a_before)) {
        return false;
    }
    for (QByteArray const& line : a_now.mid(a_before.size()).split('\n')) {
        if (!line.isEmpty() && !line.startsWith("LOG|")) {
            return false;
        }
    }
    return true;
}

class CalvoraSaveTargets : public ::testing::TestWithParam<SaveDialog> {
protected:
    void SetUp() override { ASSERT_TRUE(testSupport::FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    TemporaryWorkingDirectory m_directory;
    ScriptedChooserScope m_chooser;
    ModalBoxRecorder m_boxes;
};

TEST_P(CalvoraSaveTargets, RefuseEveryFileOfTheRunInEverySpelling) {
    SaveDialog const& dialog = GetParam();
    writeFile(QStringLiteral("log.ini"), QByteArray("[Core]\nFilter=\"%Severity% >= trace\"\n[Sinks.Log]\n"
                                                    "Destination=TextFile\nFormat=\"LOG|%Message%\"\n"
                                                    "AutoFlush=true\nFileName=\"") +
                                             SINK_FILE + "\"\n");
    writeFile(QString::fromLatin1(INPUT_FILE), "what the user put on standard input\n");
    StandardInputFrom const input(INPUT_FILE);

    // The typical run: a computation, the save under a name of its own, the end.
    std::set<std::string> opened;
    {
        testSupport::FileCallShim const shim;
        m_chooser->answers.push_back(QDir::current().absoluteFilePath(QStringLiteral("saved")));
        int const result = runWorkbench([&](MainWindow& a_window) {
            a_window.setRequest(jobShop(3, 2));
            a_window.getUi().actionCalculate->trigger();
            ASSERT_TRUE(processEventsUntil([&] { return !a_window.isComputationRunning(); }));
            dialog.open(a_window);
        });
        EXPECT_EQ(result, 0);
        opened = openedFiles(shim, m_directory.path());
    }
    // The save's own file is the user's; every other is the run's.
    opened.erase(std::string("saved") + dialog.extension);
    std::string table;
    for (std::string const& file : opened) {
        table += " " + file;
    }
    std::cout << dialog.name << ": the run opens" << table << std::endl;
    for (char const* const file : {"log.ini", SINK_FILE, "calvora.state.xml", "lastRequest.request.xml"}) {
        EXPECT_EQ(opened.count(file), 1u) << file << " not among" << table;
    }
    opened.insert(INPUT_FILE);
    m_boxes.clear();
    m_chooser->asked.clear();

    int const result = runWorkbench([&](MainWindow& a_window) {
        for (std::string const& file : opened) {
            QString const target = QString::fromStdString(file);
            for (Spelling const& spelling : spellings()) {
                SCOPED_TRACE(file + " as " + spelling.name);
                QString const chosen = spelling.make(target);
                QByteArray const before = readFile(target);
                m_boxes.clear();
                m_chooser->answers.push_back(chosen);
                dialog.open(a_window);

                ASSERT_EQ(m_boxes.boxes().size(), 1u) << m_boxes.describe().toStdString();
                ModalBoxRecorder::Box const& box = m_boxes.boxes()[0];
                EXPECT_EQ(box.title, "Caught exception");
                QString const refusal = QString("Output ") + dialog.caption + " \"" + chosen + "\" ";
                EXPECT_TRUE(box.text.startsWith(refusal)) << box.text.toStdString();
                if (file == SINK_FILE) {
                    EXPECT_TRUE(box.text.startsWith(refusal + "is a file of the log: sink [Sinks.Log] FileName '" +
                                                    SINK_FILE + "'"))
                        << box.text.toStdString();
                    EXPECT_TRUE(onlyGrewByRecords(before, readFile(target))) << readFile(target).toStdString();
                } else {
                    EXPECT_TRUE(box.text.startsWith(refusal + "is the file of ")) << box.text.toStdString();
                    EXPECT_EQ(readFile(target), before);
                }
                QFile::remove(QStringLiteral("hard.lnk"));
                QFile::remove(QStringLiteral("symbolic.lnk"));
            }
        }
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(m_chooser->answers.empty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("hard.lnk")));
}

INSTANTIATE_TEST_SUITE_P(CalvoraSaveTargets, CalvoraSaveTargets, ::testing::ValuesIn(saveDialogs()),
                         [](::testing::TestParamInfo<SaveDialog> const& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace calvora::test
