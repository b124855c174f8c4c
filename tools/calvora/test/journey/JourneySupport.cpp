/*
 * Runs the workbench under a script and supplies the clicks, keys, waits and lookups the script
 * works with. runWorkbench sets up logging, starts the window and posts the script to the event
 * loop, and the waits keep handling events while the script stands still. Popups and modal windows
 * left open are dismissed before the window is closed, and a watchdog dismisses them when the
 * script takes too long.
 */
#include "JourneySupport.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QXmlStreamReader>
#include <QtTest/QtTest>

#include "base/log/Logging.h"
#include "calvora/shell/startWorkbench.h"
#include "testSupport/instrumentedBuild.h"

namespace calvora::test {

// The log settings have to be written before runWorkbench sets up logging from log.ini; the file
// is closed, and so flushed, when the block ends.
JourneyDirectory::JourneyDirectory(bool a_logAll) {
    if (a_logAll) {
        QFile settings(path("log.ini"));
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Core]\nDisableLogging=false\nFilter=\"%Severity% >= trace\"\n");
    }
}

JourneyDirectory::~JourneyDirectory() { EXPECT_TRUE(m_chooser->answers.empty()) << "unasked file answers"; }

QString JourneyDirectory::path(QString const& a_name) const { return m_directory.filePath(a_name); }

QString JourneyDirectory::copy(QString const& a_source, QString const& a_name) const {
    QString const target = path(a_name);
    // QFile::copy creates no directories, so a name such as "in/a.xml" needs its directory made
    // first. It overwrites nothing either: a second copy to the same name fails the expectation.
    QDir().mkpath(QFileInfo(target).absolutePath());
    EXPECT_TRUE(QFile::copy(a_source, target)) << a_source.toStdString();
    return target;
}

std::vector<std::string> JourneyDirectory::calvoraRecords() const {
    std::vector<std::string> records;
    for (auto const& entry : m_log.entries()) {
        if (entry.channel == "calvora") {
            records.push_back(entry.message);
        }
    }
    return records;
}

bool JourneyDirectory::logged(std::string const& a_message) const {
    std::vector<std::string> const records = calvoraRecords();
    // The message has to equal a whole record of the channel; a part of one is not found.
    return std::find(records.begin(), records.end(), a_message) != records.end();
}

namespace {

// Closes every popup and modal window still open, innermost first.
void dismissAll() {
    // The bound on the rounds keeps a window that will not close from holding the run forever.
    for (int round = 0; round < 20; ++round) {
        if (QWidget* const popup = QApplication::activePopupWidget()) {
            popup->close();
        } else if (QWidget* const modal = QApplication::activeModalWidget()) {
            if (auto* const box = qobject_cast<QMessageBox*>(modal)) {
                // A message box without an escape button ignores close(); done() ends it
                // regardless.
                box->done(QMessageBox::Ok);
            } else {
                modal->close();
            }
        } else {
            return;
        }
        QCoreApplication::processEvents();
    }
}

}  // namespace

int runWorkbench(std::function<void(MainWindow&)> const& a_script, int a_limitMs) {
    base::log::setup(L"log.ini");
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // The timer fires only while events are handled, be it in a nested loop of a dialog or in a
    // wait.
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the journey hangs; every event loop is ended";
        dismissAll();
        QCoreApplication::exit(99);
    });
    watchdog.start(a_limitMs * testSupport::INSTRUMENTED_SLOWDOWN);
    return calvora::startWorkbench([&a_script](MainWindow& a_window) {
        // The script starts from the event loop, after this callback has returned. The references
        // stay valid because a_script outlives the startWorkbench call.
        QTimer::singleShot(0, &a_window, [&a_script, &a_window] {
            a_script(a_window);
            dismissAll();
            // The script may have closed the window itself.
            if (a_window.isVisible()) {
                a_window.close();
            }
        });
    });
}

bool waitUntil(std::function<bool()> const& a_done, int a_limitMs) {
    return QTest::qWaitFor(a_done, a_limitMs * testSupport::INSTRUMENTED_SLOWDOWN);
}

bool waitForIdle(MainWindow& a_window, int a_limitMs) {
    // Both are asked for because the scene can still have an update pending when the computation
    // is over.
    return waitUntil(
        [&a_window] { return !a_window.isComputationRunning() && !a_window.getMainScene().isUpdatePending(); },
        a_limitMs);
}

QAction* action(MainWindow& a_window, char const* a_name) { return child<QAction>(a_window, a_name); }

std::string statusText(MainWindow& a_window) { return a_window.statusBar()->currentMessage().toStdString(); }

bool clickMenuEntry(MainWindow& a_window, char const* a_menu, char const* a_action) {
    auto* const menu = child<QMenu>(a_window, a_menu);
    QAction* const entry = action(a_window, a_action);
    if (menu == nullptr || entry == nullptr) {
        return false;
    }
    QMenuBar* const bar = a_window.menuBar();
    // The bar knows the menu by its menuAction, whose rectangle gives the place to click.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
    if (!waitUntil([menu] { return menu->isVisible(); }, 5000)) {
        return false;
    }
    // A click on a disabled entry would do nothing and leave the menu open, so it is closed here
    // and the caller told.
    if (!entry->isEnabled()) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    return true;
}

QModelIndex valueAt(QAbstractItemModel const& a_model, QModelIndex const& a_start,
                    std::vector<std::string> const& a_path) {
    QModelIndex const row = rowAt(a_model, a_start, a_path);
    return row.isValid() ? row.siblingAtColumn(1) : QModelIndex();
}

bool pickContextMenuEntry(QTreeView& a_view, QModelIndex const& a_index, QString const& a_text) {
    // Scrolling also expands collapsed parents; a row hidden under one has no valid rectangle.
    a_view.scrollTo(a_index);
    QRect const rect = a_view.visualRect(a_index);
    if (!rect.isValid()) {
        ADD_FAILURE() << "the row is not shown";
        return false;
    }
    bool opened = false;
    bool picked = false;
    // The menu runs its own event loop; the timer picks the entry from inside it.
    QTimer picker;
    picker.setInterval(10);
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        // Stopped before the pick, as the picked action may run an event loop of its own in which
        // the timer would fire again.
        picker.stop();
        opened = true;
        for (QAction* const entry : menu->actions()) {
            if (entry->text() == a_text && entry->isEnabled()) {
                menu->setActiveAction(entry);
                QTest::keyClick(menu, Qt::Key_Return);
                picked = true;
                return;
            }
        }
        // No enabled entry has the text: closing the menu ends its loop, and picked stays false.
        menu->close();
    });
    picker.start();
    QPoint const position = rect.center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, a_view.viewport()->mapToGlobal(position));
    // Returns only once the menu's loop has ended, which is why the picker is started before.
    QCoreApplication::sendEvent(a_view.viewport(), &event);
    picker.stop();
    EXPECT_TRUE(opened) << "no context menu on " << textOf(a_index);
    return picked;
}

bool typeInto(QTreeView& a_view, QModelIndex const& a_index, QString const& a_text) {
    a_view.scrollTo(a_index);
    // Making the cell current opens its editor (every edit trigger is on);
    // otherwise it is opened explicitly.
    a_view.setCurrentIndex(a_index);
    if (a_view.indexWidget(a_index) == nullptr) {
        a_view.edit(a_index);
    }
    QWidget* const editor = a_view.indexWidget(a_index);
    if (editor == nullptr) {
        ADD_FAILURE() << "no editor opened on " << textOf(a_index);
        return false;
    }
    // Keys go to the editor itself, whose delegate commits on Return.
    if (auto* const line = qobject_cast<QLineEdit*>(editor)) {
        // With the old text selected, typing replaces it: "12" typed over "7" gives "12", not a
        // mix of both.
        line->selectAll();
    } else if (auto* const spin = qobject_cast<QAbstractSpinBox*>(editor)) {
        spin->selectAll();
    }
    QTest::keyClicks(editor, a_text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's delegates act on Return through a queued call, which has to run before the editor is
    // looked for again. True then means that the editor has closed, not that the model took the
    // value.
    QCoreApplication::processEvents();
    return a_view.indexWidget(a_index) == nullptr;
}

std::string rootElement(QString const& a_path) {
    QFile file(a_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::string();
    }
    QXmlStreamReader reader(&file);
    // The archive's wrapper element is passed over, so <boost_serialization><a> gives "a".
    // Malformed XML also ends the loop, and the result is empty unless an element was found before
    // the error.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() != QLatin1String("boost_serialization")) {
            return reader.name().toString().toStdString();
        }
    }
    return std::string();
}

}  // namespace calvora::test
