#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <boost/log/core/core.hpp>
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QDockWidget>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "../ModelRows.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "base/AssertionChecker.h"
#include "base/Logging.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/shell/startWorkbench.h"
#include "testSupport/FileSizeLimit.h"
#include "testSupport/LogCapture.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

QString const STATE_FILE = QStringLiteral("calvora.state.xml");

// Runs the workbench: a_check looks at the shown, restored window before the
// event loop starts; the window is closed from the loop.
int runWorkbench(std::function<void(MainWindow&)> const& a_check) {
    return startWorkbench([&](MainWindow& a_window) {
        a_check(a_window);
        QTimer::singleShot(0, &a_window, &QWidget::close);
    });
}

bool isDefaultLayout(MainWindow& a_window) {
    Ui_MainWindow const& ui = a_window.getUi();
    return ui.dockParameters->isHidden() && ui.dockObjectiveFunction->isHidden() &&
           a_window.tabifiedDockWidgets(ui.dockExplorer).contains(ui.dockConfiguration) &&
           a_window.tabifiedDockWidgets(ui.dockProgressInfo).contains(ui.dockLogViewer) &&
           a_window.corner(Qt::BottomLeftCorner) == Qt::LeftDockWidgetArea;
}

// The behaviour switches are process-wide: every test leaves the defaults.
class CalvoraStartup : public ::testing::Test {
protected:
    void TearDown() override { BehaviourConfiguration().update(); }

    TemporaryWorkingDirectory m_directory;
};

TEST_F(CalvoraStartup, EmptyDirectoryGivesTheDefaultLayoutAndWritesTheStateOnClose) {
    bool checked = false;
    int const result = runWorkbench([&](MainWindow& a_window) {
        checked = true;
        EXPECT_TRUE(a_window.isVisible());
        EXPECT_TRUE(isDefaultLayout(a_window));
        Ui_MainWindow const& ui = a_window.getUi();
        EXPECT_EQ(a_window.dockWidgetArea(ui.dockExplorer), Qt::LeftDockWidgetArea);
        EXPECT_EQ(a_window.dockWidgetArea(ui.dockLogViewer), Qt::BottomDockWidgetArea);
        EXPECT_TRUE(hasLogMessage(a_window.getLogViewerModel(), "File calvora.state.xml does not exist."));
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, 0);

    QByteArray const state = readFile(m_directory.filePath(STATE_FILE));
    ASSERT_FALSE(state.isEmpty());
    int position = state.indexOf("<MainWindow");
    EXPECT_GE(position, 0);
    for (char const* element : {"<configurationModel", "<parametersModel", "<requestDialogDirectory",
                                "<testcaseDialogDirectory", "<xmlDialogDirectory", "<geometry", "<state"}) {
        int const next = state.indexOf(element, position);
        EXPECT_GT(next, position) << element;
        position = next;
    }
}

// The default layout gives the trees room: the left docks are wide, the
// captions take the width they need and the values the rest.
TEST_F(CalvoraStartup, TheDefaultLayoutGivesTheTreesRoom) {
    EXPECT_EQ(runWorkbench([&](MainWindow& a_window) {
                  Ui_MainWindow const& ui = a_window.getUi();
                  QCoreApplication::processEvents();  // the dock layout settles
                  EXPECT_GE(ui.dockExplorer->width(), 460);
                  for (QTreeView* const view : {static_cast<QTreeView*>(ui.treeViewExplorer),
                                                static_cast<QTreeView*>(ui.treeViewConfiguration)}) {
                      EXPECT_EQ(view->header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
                      EXPECT_EQ(view->header()->sectionResizeMode(1), QHeaderView::Stretch);
                  }
              }),
              0);
}

// The trees take the keyboard focus; the arrow keys move through their rows.
TEST_F(CalvoraStartup, TheTreesAreReachedByTheKeyboard) {
    EXPECT_EQ(runWorkbench([&](MainWindow& a_window) {
                  Ui_MainWindow const& ui = a_window.getUi();
                  ui.dockConfiguration->raise();
                  QTreeView& view = *ui.treeViewConfiguration;
                  EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
                  EXPECT_EQ(ui.treeViewExplorer->focusPolicy(), Qt::StrongFocus);
                  a_window.activateWindow();
                  view.setFocus();
                  view.setCurrentIndex(view.model()->index(0, 0));
                  QTest::keyClick(&view, Qt::Key_Down);
                  EXPECT_EQ(view.currentIndex().row(), 0);
                  EXPECT_EQ(view.currentIndex().parent(), view.model()->index(0, 0));
              }),
              0);
}

TEST_F(CalvoraStartup, RestartRestoresSettingsDirectoriesAndLayout) {
    // A folder name outside ASCII, chosen through the request dialog.
    QString const folder = m_directory.filePath(QStringLiteral("Ablage-\u00e4\u00f6\u00fc-\u65e5\u672c"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ScriptedChooserScope chooser;
    chooser->answers.push_back(folder + QStringLiteral("/r.request.xml"));

    EXPECT_EQ(runWorkbench([&](MainWindow& a_window) {
                  BehaviourConfiguration& behaviour = a_window.getConfigurationModel().m_behaviourConfiguration;
                  behaviour.checkAssertions = true;
                  behaviour.showEachStep = true;
                  behaviour.update();
                  a_window.getParametersModel().m_parameters.m_nmbInitialSolutions = 7;
                  a_window.getUi().actionSaveRequest->trigger();
                  a_window.getUi().dockParameters->show();
              }),
              0);
    EXPECT_TRUE(readFile(m_directory.filePath(STATE_FILE)).contains(folder.toUtf8()));

    base::AssertionChecker::disable();
    EXPECT_EQ(runWorkbench([&](MainWindow& a_window) {
                  // applied before the first event
                  EXPECT_TRUE(base::AssertionChecker::isEnabled());
                  EXPECT_TRUE(a_window.getConfigurationModel().m_behaviourConfiguration.checkAssertions);
                  EXPECT_TRUE(a_window.getConfigurationModel().m_behaviourConfiguration.showEachStep);
                  EXPECT_EQ(a_window.getParametersModel().m_parameters.m_nmbInitialSolutions, 7u);
                  EXPECT_EQ(a_window.getFileActions().getRequestDialogDirectory(), folder);
                  EXPECT_FALSE(a_window.getUi().dockParameters->isHidden());
                  EXPECT_FALSE(isDefaultLayout(a_window));
                  EXPECT_TRUE(hasLogMessage(a_window.getLogViewerModel(), "Successfully loaded calvora.state.xml."));
              }),
              0);
}

// A state file that cannot be written at close is told in a box naming the
// file, the reason and the folder, and the workbench gives 1; nothing is left
// half-written. Its place a directory (which cannot be read either: the
// default layout), the working folder read-only, the file-size limit reached.
// Makes the folder read-only while it lives: without write permission and,
// for a process that permissions do not stop (root), immutable where the file
// system allows it. reason() is what creating a file there gives; empty when
// the folder stays writable.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString const& a_path) : m_path(QFile::encodeName(a_path).toStdString()) {
        ::chmod(m_path.c_str(), 0555);
        if (!refusesFiles() && ::geteuid() == 0) {
            m_immutable = setImmutable(true);
            refusesFiles();
        }
    }
    ~ReadOnlyFolder() {
        if (m_immutable) {
            setImmutable(false);
        }
        ::chmod(m_path.c_str(), 0755);
    }
    ReadOnlyFolder(ReadOnlyFolder const&) = delete;
    ReadOnlyFolder& operator=(ReadOnlyFolder const&) = delete;

    std::string const& reason() const { return m_reason; }

private:
    bool refusesFiles() {
        std::string const probe = m_path + "/probe";
        int const descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (descriptor >= 0) {
            ::close(descriptor);
            ::unlink(probe.c_str());
            return false;
        }
        m_reason = std::strerror(errno);
        return true;
    }
    bool setImmutable(bool a_on) {
        int const descriptor = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY);
        if (descriptor < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = a_on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(descriptor);
        return done;
    }

    std::string const m_path;
    bool m_immutable = false;
    std::string m_reason;
};

using testSupport::FileSizeLimit;

class CalvoraStartupStateNotSaved : public CalvoraStartup, public ::testing::WithParamInterface<char const*> {};

// The box names the file and the reason; the refusal is one record, the
// box's text, without a stack trace.
TEST_P(CalvoraStartupStateNotSaved, IsToldInABoxNamingFileAndReasonAndGivesOne) {
    std::string const how = GetParam();
    std::unique_ptr<ReadOnlyFolder> readOnly;
    std::unique_ptr<FileSizeLimit> sizeLimit;
    std::string reason;
    if (how == "directory") {
        ASSERT_TRUE(QDir().mkdir(STATE_FILE));
        reason = "Is a directory";
    }
    if (how == "fifo") {
        ASSERT_EQ(::mkfifo(STATE_FILE.toUtf8().constData(), 0600), 0) << std::strerror(errno);
        reason = "not a regular file but a FIFO";
    }
    QStringList const before = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    ModalBoxRecorder boxes;
    std::unique_ptr<testSupport::LogCapture> log;
    int const result = runWorkbench([&](MainWindow& a_window) {
        // the records of the end
        log = std::make_unique<testSupport::LogCapture>();
        if (how == "directory" || how == "fifo") {
            // it cannot be read either
            EXPECT_TRUE(isDefaultLayout(a_window));
            // one warning with the reason
            std::vector<QString> const messages = logMessages(a_window.getLogViewerModel());
            EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                    [&how](QString const& a_message) {
                                        return a_message.startsWith("Loading calvora.state.xml failed: ") &&
                                               a_message.contains(how == "fifo" ? "not a regular file"
                                                                                : "Is a directory");
                                    }),
                      1);
        } else if (how == "readOnlyFolder") {
            readOnly = std::make_unique<ReadOnlyFolder>(m_directory.path());
            reason = readOnly->reason();
        } else {
            sizeLimit = std::make_unique<FileSizeLimit>(1000);
            reason = "File too large";
        }
    });
    sizeLimit.reset();
    if (how == "readOnlyFolder" && reason.empty()) {
        GTEST_SKIP() << "the folder cannot be made read-only here";
    }
    EXPECT_EQ(result, 1);
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    ModalBoxRecorder::Box const& box = boxes.boxes()[0];
    EXPECT_EQ(box.title, "Settings not saved");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_TRUE(box.text.startsWith("Cannot save 'calvora.state.xml': ")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QString::fromStdString(reason))) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith("The settings and the window layout of this session are not kept in " +
                                  QDir::currentPath() + "."))
        << box.text.toStdString();
    ASSERT_NE(log, nullptr);
    std::vector<std::string> errors;
    for (base::AccumulatingLogBackend::Entry const& entry : log->entries()) {
        EXPECT_EQ(entry.message.find("Exception thrown"), std::string::npos) << entry.message;
        if (entry.severity >= base::log::Severity::error) {
            errors.push_back(entry.message);
        }
    }
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    EXPECT_EQ(errors[0], QString(box.text).replace('\n', ' ').toStdString());
    log.reset();
    readOnly.reset();
    // nothing half-written, no temporary left
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System), before);
}

INSTANTIATE_TEST_SUITE_P(CalvoraStartup, CalvoraStartupStateNotSaved,
                         ::testing::Values("directory", "fifo", "readOnlyFolder", "fileSizeLimit"),
                         [](::testing::TestParamInfo<char const*> const& a_info) {
                             return std::string(a_info.param);
                         });

// --- log settings that name one of the workbench's own files

struct LogFileCase {
    std::string name;
    std::string keys;              // of the sink [Sinks.Tried]; "<dir>" for the working directory
    std::function<void()> make;    // entries besides the workbench's files
    std::string reason;            // why the sink is left out; kept when empty
};

void PrintTo(LogFileCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraStartupLogFiles : public CalvoraStartup, public ::testing::WithParamInterface<LogFileCase> {
protected:
    void TearDown() override {
        testSupport::resetLoggingCore();
        CalvoraStartup::TearDown();
    }
};

QString replacedDir(std::string const& a_text, QString const& a_dir) {
    return QString::fromStdString(a_text).replace(QStringLiteral("<dir>"), a_dir);
}

// The text file sinks are checked against the workbench's own files before
// any of them is read or written: a sink that would write, rename into or
// delete one, in any spelling of its name, is left out, reported on standard
// error and in a box, and writes nothing; the state is restored from the file
// as it was, which a kill at that moment would leave, and the other files stay
// as they were. A name that only resembles one is a log file like any other.
TEST_P(CalvoraStartupLogFiles, ASinkThatWouldWriteOneIsLeftOutBeforeAnyIsTouched) {
    LogFileCase const& c = GetParam();
    QString const dir = m_directory.path();
    {
        MainWindow window;
        window.getConfigurationModel().m_behaviourConfiguration.showEachStep = true;
        window.saveCalvoraState(STATE_FILE.toStdWString());
    }
    QByteArray const state = readFile(STATE_FILE);
    std::map<QString, QByteArray> others{{"lastRequest.request.xml", "last request\n"},
                                         {"reducedRequest.request.xml", "reduced request\n"}};
    for (auto const& [name, contents] : others) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    c.make();
    for (auto& [name, contents] : others) {
        contents = readFile(name);  // empty when absent
    }
    QFile settings(QStringLiteral("log.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(("[Core]\nFilter=\"%Severity% >= trace\"\n[Sinks.Tried]\nDestination=TextFile\n"
                    "Format=\"%Message%\"\nAutoFlush=true\n" +
                    replacedDir(c.keys, dir))
                       .toUtf8());
    settings.close();

    testing::internal::CaptureStderr();
    base::log::setup(L"log.ini");
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        boost::log::core::get()->flush();
        EXPECT_EQ(readFile(STATE_FILE), state);
        EXPECT_TRUE(a_window.getConfigurationModel().m_behaviourConfiguration.showEachStep);
    });
    testSupport::resetLoggingCore();
    std::string const error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);

    for (auto const& [name, contents] : others) {
        EXPECT_EQ(readFile(name), contents) << name.toStdString();
    }
    QByteArray const saved = readFile(STATE_FILE);
    EXPECT_TRUE(saved.contains("<MainWindow")) << saved.toStdString();
    // the log's text is in no file of the working directory, or in the sink's own file only
    QStringList withLogText;
    QDirIterator files(dir, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QString const file = files.next();
        if (readFile(file).contains("Successfully loaded calvora.state.xml.")) {
            withLogText << QDir(dir).relativeFilePath(file);
        }
    }
    // (The offscreen platform adds lines of its own.)
    if (c.reason.empty()) {
        EXPECT_EQ(error.find("log"), std::string::npos) << error;
        EXPECT_EQ(boxes.boxes().size(), 0u) << boxes.describe().toStdString();
        EXPECT_EQ(withLogText.size(), 1) << withLogText.join(' ').toStdString();
        return;
    }
    QString const report = "Error reading log.ini: sink [Sinks.Tried] left out: " + replacedDir(c.reason, dir);
    EXPECT_EQ(error.rfind(report.toStdString() + "\n", 0), 0u) << error;
    EXPECT_TRUE(withLogText.isEmpty()) << withLogText.join(' ').toStdString();
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    ModalBoxRecorder::Box const& box = boxes.boxes()[0];
    EXPECT_EQ(box.title, "Log settings");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.text, report + "\nA sink left out writes nothing; the workbench goes on. No log file may be one of "
                                 "its own files: calvora.state.xml, lastRequest.request.xml, "
                                 "reducedRequest.request.xml.");
}

void noEntries() {}

void makeFolder() { ASSERT_TRUE(QDir().mkdir(QStringLiteral("sub"))); }

std::function<void()> makeLink(std::string const& a_target) {
    return [a_target] { ASSERT_TRUE(QFile::link(QString::fromStdString(a_target), QStringLiteral("link.log"))); };
}

// Every spelling of each file, the keys that name files, and names that only
// resemble one.
std::vector<LogFileCase> logFileCases() {
    std::vector<LogFileCase> cases;
    for (std::string const file : {"calvora.state.xml", "lastRequest.request.xml", "reducedRequest.request.xml"}) {
        std::string const name = file.substr(0, file.find('.'));
        std::string const key = "FileName=\"";
        cases.push_back({name + "Plain", key + file + "\"\n", noEntries,
                         "FileName '" + file + "' is written by the run (" + file + ")"});
        cases.push_back({name + "DotSlash", key + "./" + file + "\"\n", noEntries,
                         "FileName './" + file + "' is written by the run (" + file + ")"});
        cases.push_back({name + "Absolute", key + "<dir>/" + file + "\"\n", noEntries,
                         "FileName '<dir>/" + file + "' is written by the run (" + file + ")"});
        cases.push_back({name + "DotDot", key + "sub/../" + file + "\"\n", makeFolder,
                         "FileName 'sub/../" + file + "' is written by the run (" + file + ")"});
        cases.push_back({name + "Link", key + "link.log\"\n", makeLink(file),
                         "FileName 'link.log' is written by the run (" + file + ")"});
    }
    std::vector<LogFileCase> const more{
        {"reducedRequestNotThereYet", "FileName=\"reducedRequest.request.xml\"\n",
         [] { ASSERT_TRUE(QFile::remove(QStringLiteral("reducedRequest.request.xml"))); },
         "FileName 'reducedRequest.request.xml' is written by the run (reducedRequest.request.xml)"},
        {"calvoraHardLink", "FileName=\"hard.log\"\n",
         [] { ASSERT_EQ(::link("calvora.state.xml", "hard.log"), 0) << std::strerror(errno); },
         "FileName 'hard.log' is written by the run (calvora.state.xml)"},
        {"lastRequestAsTargetFileName",
         "FileName=\"run.log\"\nTargetFileName=\"lastRequest.request.xml\"\nRotationSize=1\n", noEntries,
         "TargetFileName 'lastRequest.request.xml' is written by the run (lastRequest.request.xml)"},
        {"reducedRequestInTheTargetFolder",
         "FileName=\"sub/reducedRequest.request.xml\"\nRotationSize=1\nTarget=\"<dir>\"\n", makeFolder,
         "Target '<dir>': 'reducedRequest.request.xml' is written by the run (reducedRequest.request.xml)"},
        {"resemblesTheStateFile", "FileName=\"calvora.state.xml.log\"\n", noEntries, ""},
        {"sameNameInAFolder", "FileName=\"sub/lastRequest.request.xml\"\n", makeFolder, ""},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

INSTANTIATE_TEST_SUITE_P(CalvoraStartup, CalvoraStartupLogFiles, ::testing::ValuesIn(logFileCases()),
                         [](::testing::TestParamInfo<LogFileCase> const& a_info) { return a_info.param.name; });

// Every sink left out is named in the box with its reason, whether the
// settings' reading left it out or the check against the workbench's files
// and the sinks before it: the box lists the reports of standard error, in
// their order. The sinks kept write.
TEST_F(CalvoraStartup, TheLogSettingsBoxNamesEverySinkLeftOut) {
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("folder")));
    {
        QFile plain(QStringLiteral("plain.txt"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    QFile settings(QStringLiteral("log.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Core]\nFilter=\"%Severity% >= trace\"\n"
                   "[Sinks.UnknownPlaceholder]\nDestination=TextFile\nFileName=\"a_%Q.log\"\n"
                   "[Sinks.AFolder]\nDestination=TextFile\nFileName=\"folder\"\n"
                   "[Sinks.TargetAFile]\nDestination=TextFile\nFileName=\"c.log\"\nTarget=\"plain.txt\"\n"
                   "[Sinks.TheState]\nDestination=TextFile\nFileName=\"calvora.state.xml\"\n"
                   "[Sinks.Kept]\nDestination=TextFile\nFileName=\"kept.log\"\nFormat=\"%Message%\"\n"
                   "AutoFlush=true\n"
                   "[Sinks.SameAsKept]\nDestination=TextFile\nFileName=\"kept.log\"\n"
                   "[Sinks.TheLastRequest]\nDestination=TextFile\nFileName=\"lastRequest.request.xml\"\n");
    settings.close();

    testing::internal::CaptureStderr();
    base::log::setup(L"log.ini");
    ModalBoxRecorder boxes;
    int const result = runWorkbench([](MainWindow&) {});
    boost::log::core::get()->flush();
    // No sink is left from these settings, nor a report of their reading.
    base::log::setup(L"");
    testSupport::resetLoggingCore();
    std::string const error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);

    QStringList reports;
    for (QString const& line : QString::fromStdString(error).split('\n')) {
        if (line.startsWith("Error reading log.ini: sink [Sinks.")) {
            reports << line;
        }
    }
    QStringList sinks;
    for (QString const& report : reports) {
        sinks << report.section('[', 1).section(']', 0, 0);
    }
    EXPECT_EQ(sinks, (QStringList{"Sinks.UnknownPlaceholder", "Sinks.AFolder", "Sinks.TargetAFile", "Sinks.TheState",
                                  "Sinks.SameAsKept", "Sinks.TheLastRequest"}))
        << error;
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
    EXPECT_EQ(boxes.boxes()[0].title, "Log settings");
    EXPECT_EQ(boxes.boxes()[0].text,
              reports.join('\n') + "\nA sink left out writes nothing; the workbench goes on. No log file may be one "
                                   "of its own files: calvora.state.xml, lastRequest.request.xml, "
                                   "reducedRequest.request.xml.");
    EXPECT_TRUE(readFile(QStringLiteral("kept.log")).contains("File calvora.state.xml does not exist.")) << error;
    EXPECT_FALSE(readFile(STATE_FILE).isEmpty());
    EXPECT_TRUE(readFile(STATE_FILE).startsWith("<?xml"));
}

// None of the workbench's own files may be the log settings file, which
// every run reads (a link to it, a hard link, or the place a link to an
// absent one names): the workbench ends with 1 before it reads or writes any
// of them, the refusal said once on standard error and in a box, and the
// settings stay as they were.
TEST_F(CalvoraStartup, OneOfItsFilesThatIsTheLogSettingsFileEndsItBeforeAnyIsTouched) {
    struct Case {
        char const* name;
        char const* file;
        bool linkToAnAbsentOne;  // else log.ini is there, and the file is a link (or a hard one)
        bool hard;
    };
    for (Case const& c : {Case{"state, a link", "calvora.state.xml", false, false},
                          Case{"last request, a hard link", "lastRequest.request.xml", false, true},
                          Case{"reduced request, a link to an absent one", "reducedRequest.request.xml", true, false}}) {
        TemporaryWorkingDirectory const directory;
        QByteArray const settings = "[Core]\nFilter=\"%Severity% >= warning\"\n";
        if (!c.linkToAnAbsentOne) {
            QFile file(QStringLiteral("log.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(settings);
        }
        if (c.hard) {
            ASSERT_EQ(::link("log.ini", c.file), 0) << std::strerror(errno);
        } else {
            ASSERT_TRUE(QFile::link(QStringLiteral("log.ini"), QString::fromLatin1(c.file)));
        }
        testing::internal::CaptureStderr();
        base::log::setup(L"log.ini");
        ModalBoxRecorder boxes;
        bool shown = false;
        int const result = runWorkbench([&shown](MainWindow&) { shown = true; });
        testSupport::resetLoggingCore();
        std::string const error = testing::internal::GetCapturedStderr();

        EXPECT_EQ(result, 1) << c.name;
        EXPECT_FALSE(shown) << c.name;
        std::string const line = std::string("Output ") + c.file + " \"" + c.file +
                                 "\" is the file of input log settings \"" +
                                 QDir::current().absoluteFilePath(QStringLiteral("log.ini")).toStdString() +
                                 "\": a run never writes over a file it reads, nor two outputs into one file.";
        EXPECT_EQ(error.find(line + "\n"), error.rfind(line)) << c.name << ": " << error;
        EXPECT_NE(error.find(line + "\n"), std::string::npos) << c.name << ": " << error;
        ASSERT_EQ(boxes.boxes().size(), 1u) << c.name << ": " << boxes.describe().toStdString();
        EXPECT_EQ(boxes.boxes()[0].title, "Log settings") << c.name;
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(), line) << c.name;
        EXPECT_EQ(readFile(QStringLiteral("log.ini")), c.linkToAnAbsentOne ? QByteArray() : settings) << c.name;
        EXPECT_EQ(QFile::exists(QStringLiteral("log.ini")), !c.linkToAnAbsentOne) << c.name;
        for (char const* const other : {"calvora.state.xml", "lastRequest.request.xml", "reducedRequest.request.xml"}) {
            if (std::string(other) != c.file) {
                EXPECT_FALSE(QFileInfo::exists(QString::fromLatin1(other))) << c.name << ": " << other;
            }
        }
    }
}

// --- the state file without the event loop

class CalvoraState : public CalvoraStartup {
protected:
    static std::wstring stateFile() { return STATE_FILE.toStdWString(); }

    // Saves a window whose settings and layout differ from the defaults.
    static void saveChangedWindow() {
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
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(a_contents);
    }
};

TEST_F(CalvoraState, AFileCutInsideTheParametersKeepsTheConfigurationAndGivesTheDefaultLayout) {
    saveChangedWindow();
    QByteArray const whole = readFile(STATE_FILE);
    int const cut = whole.indexOf("<directory", whole.indexOf("<parametersModel"));
    ASSERT_GT(cut, 0);
    writeState(whole.left(cut));

    MainWindow window;
    window.show();
    window.restoreCalvoraState(stateFile());
    EXPECT_TRUE(window.getConfigurationModel().m_zqAdapterParameters.importLotStatusHold);
    EXPECT_TRUE(window.getConfigurationModel().m_behaviourConfiguration.showEachStep);
    // the parameters were read, but their member is incomplete: nothing of it is taken
    EXPECT_EQ(window.getParametersModel().m_parameters.m_nmbInitialSolutions, 1u);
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
    QString const emptied = QString::fromUtf8(whole).replace(blob, "\\1\\2");
    ASSERT_NE(emptied, QString::fromUtf8(whole));
    writeState(emptied.toUtf8());

    MainWindow window;
    window.show();
    window.restoreCalvoraState(stateFile());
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
    QRegularExpression const parametersModel(R"re(<parametersModel [^>]*version="(1)")re");
    QRegularExpressionMatch const version = parametersModel.match(older);
    ASSERT_TRUE(version.hasMatch()) << older.toStdString();
    older.replace(version.capturedStart(1), 1, QStringLiteral("0"));
    older.replace(QRegularExpression(R"(\s*<changed>1</changed>)"), QString());
    ASSERT_FALSE(older.contains("<changed>"));
    writeState(older.toUtf8());
    MainWindow window;
    window.restoreCalvoraState(stateFile());
    EXPECT_TRUE(hasLogMessage(window.getLogViewerModel(), "Successfully loaded calvora.state.xml."));
    EXPECT_EQ(window.getParametersModel().m_parameters.m_maxNmbThreads, 5u);
    EXPECT_FALSE(window.getParametersModel().isChanged());
}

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
    EXPECT_EQ(window.getFileActions().getRequestDialogDirectory(), ".");
}

}  // namespace
}  // namespace calvora::test
