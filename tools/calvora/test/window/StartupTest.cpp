// The workbench at start-up: its default layout, a restart, and a state file
// that cannot be saved at close.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDockWidget>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include "CalvoraStartup.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "base/core/AssertionChecker.h"
#include "calvora/shell/MainWindow.h"
#include "testSupport/FileSizeLimit.h"
#include "testSupport/LogCapture.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

// An empty working folder means no state file at start, so the run covers both ends: the default
// layout with its message in the log viewer, then the file written at close and read back from
// disk.
TEST_F(CalvoraStartup, EmptyDirectoryGivesTheDefaultLayoutAndWritesTheStateOnClose) {
    // Set by the callback and checked after the run. Without it, a run that gave 0 without calling
    // the callback would skip the window checks and still pass.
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
        // Each search starts at the previous hit and must land beyond it, so the loop proves the
        // order of the elements as well as their presence. With "<MainWindow" at 60 and
        // "<configurationModel" at 90, the next search starts at 90. A missing element gives -1,
        // and the search after it starts at the last byte, so later elements can be reported too:
        // read the first failure.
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
                  // The casts give both elements the one pointer type that the braced list needs
                  // to be deduced.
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
                  // Brings the dock to the front in case it shares its place with others as tabs,
                  // so that the tree can take the focus.
                  ui.dockConfiguration->raise();
                  QTreeView& view = *ui.treeViewConfiguration;
                  EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
                  EXPECT_EQ(ui.treeViewExplorer->focusPolicy(), Qt::StrongFocus);
                  a_window.activateWindow();
                  view.setFocus();
                  view.setCurrentIndex(view.model()->index(0, 0));
                  QTest::keyClick(&view, Qt::Key_Down);
                  // The starting row is also row 0, so this check alone would pass if the key did
                  // nothing. The parent check below proves the step from the top row down to its
                  // first child, which needs that row to be expanded.
                  EXPECT_EQ(view.currentIndex().row(), 0);
                  EXPECT_EQ(view.currentIndex().parent(), view.model()->index(0, 0));
              }),
              0);
}

// Two runs share one folder: the first changes settings, a directory and the layout, and its close
// writes them; the second must find them again. The values differ from the defaults, so they can't
// be there by chance.
TEST_F(CalvoraStartup, RestartRestoresSettingsDirectoriesAndLayout) {
    // A folder name outside ASCII, chosen through the request dialog.
    QString const folder = m_directory.filePath(QStringLiteral("Ablage-\u00e4\u00f6\u00fc-\u65e5\u672c"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ScriptedChooserScope chooser;
    // The answer is a whole file path; what must be remembered is only its folder part, which is
    // compared with the folder after the restart.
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

    // The switch is static and both runs share one process. Left on from the first run, it would
    // let the check in the second pass even if the state file had no effect on it.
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
    // Whether the folder refuses files is found out by trying, not by reading the mode. For an
    // ordinary user 0555 is enough, and the first probe sets the reason. For root the probe can
    // still succeed; then the immutable flag is set and a second probe is made.
    explicit ReadOnlyFolder(QString const& a_path) : m_path(QFile::encodeName(a_path).toStdString()) {
        ::chmod(m_path.c_str(), 0555);
        if (!refusesFiles() && ::geteuid() == 0) {
            m_immutable = setImmutable(true);
            // Called for its side effect: it stores the error that the flag causes. If the flag
            // could not be set, the file is created, the reason stays empty and the test is
            // skipped.
            refusesFiles();
        }
    }
    // The flag has to go first, because the mode of an immutable folder cannot be changed. Write
    // permission is then given back so that the folder's contents can be removed again.
    ~ReadOnlyFolder() {
        if (m_immutable) {
            setImmutable(false);
        }
        ::chmod(m_path.c_str(), 0755);
    }
    // A copy would lift the protection in its own destructor while the first object still relies
    // on it.
    ReadOnlyFolder(ReadOnlyFolder const&) = delete;
    ReadOnlyFolder& operator=(ReadOnlyFolder const&) = delete;

    std::string const& reason() const { return m_reason; }

private:
    bool refusesFiles() {
        std::string const probe = m_path + "/probe";
        // O_EXCL makes a valid descriptor mean that a new file was really created here; it is
        // removed at once, so the probe leaves nothing in the folder listing.
        int const descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (descriptor >= 0) {
            ::close(descriptor);
            ::unlink(probe.c_str());
            return false;
        }
        // errno is read straight after the failed open, before another call can overwrite it.
        m_reason = std::strerror(errno);
        return true;
    }
    // Gives false when the folder cannot be opened, the file system has no such flags or the
    // process may not change them.
    bool setImmutable(bool a_on) {
        int const descriptor = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY);
        if (descriptor < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            // Reads, changes one bit and writes back, so the folder's other flags survive: 0x80000
            // becomes 0x80010 when switched on and 0x80000 again when switched off.
            flags = a_on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(descriptor);
        return done;
    }

    std::string const m_path;
    // True only if this object set the flag, so the destructor does not touch a flag it did not
    // set.
    bool m_immutable = false;
    std::string m_reason;
};

using testSupport::FileSizeLimit;

// The parameter names the obstacle. "directory" and "fifo" take the file's place before the start,
// so loading fails as well; the other two are put up from the callback, so that the start is
// undisturbed and only the save meets them.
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
        // The system's text for EISDIR; the same words are looked for in the load warning and in
        // the box.
        reason = "Is a directory";
    }
    if (how == "fifo") {
        ASSERT_EQ(::mkfifo(STATE_FILE.toUtf8().constData(), 0600), 0) << std::strerror(errno);
        reason = "not a regular file but a FIFO";
    }
    // Taken after the obstacle is made, so the obstacle belongs to the expected contents.
    // QDir::System is needed for the FIFO to be listed, QDir::Hidden for temporaries whose names
    // begin with a dot.
    QStringList const before = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    ModalBoxRecorder boxes;
    // Created in the callback, which leaves out the records of the start, but held out here
    // because the records of the close come after the callback has returned.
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
            // The system's text for EFBIG, the error of a write beyond the file-size limit.
            reason = "File too large";
        }
    });
    // Lifted before the checks so that their own output cannot run into the limit. For the other
    // parameters the pointer is null and this does nothing.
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
        // Looked for in records of every severity, whereas only those of error or above are
        // counted below.
        EXPECT_EQ(entry.message.find("Exception thrown"), std::string::npos) << entry.message;
        if (entry.severity >= base::log::Severity::error) {
            errors.push_back(entry.message);
        }
    }
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    // The log holds the text on one line, so line breaks become blanks. The replacement works on a
    // copy because it changes the string in place.
    EXPECT_EQ(errors[0], QString(box.text).replace('\n', ' ').toStdString());
    log.reset();
    readOnly.reset();
    // nothing half-written, no temporary left
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System), before);
}

// The parameter doubles as the test name's ending, so it must be unique and made of letters and
// digits. A new value needs its own branch in the test: an unknown one falls into the last else
// and runs as the file-size case.
INSTANTIATE_TEST_SUITE_P(CalvoraStartup, CalvoraStartupStateNotSaved,
                         ::testing::Values("directory", "fifo", "readOnlyFolder", "fileSizeLimit"),
                         [](::testing::TestParamInfo<char const*> const& a_info) {
                             return std::string(a_info.param);
                         });

}  // namespace
}  // namespace calvora::test
