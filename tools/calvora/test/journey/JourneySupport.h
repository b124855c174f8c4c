#pragma once
// Drives the whole workbench as a user would: started through startWorkbench
// in a directory of its own, actions triggered, keys and clicks sent, file
// dialogs answered from a script, context menus picked by their texts.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QModelIndex>
#include <QString>

#include "../ModelRows.h"
#include "testSupport/LogCapture.h"
#include "WindowTestSupport.h"
#include "calvora/shell/MainWindow.h"

class QAbstractItemModel;
class QAction;
class QTreeView;

namespace calvora::test {

// A fresh temporary working directory for its life, with a scripted file
// chooser (the main window tests' own) in place of the dialogs. With a_logAll, "log.ini" lets records of
// every severity through (the workbench reads it when it starts).
class JourneyDirectory {
public:
    explicit JourneyDirectory(bool a_logAll = true);
    ~JourneyDirectory();
    JourneyDirectory(JourneyDirectory const&) = delete;
    JourneyDirectory& operator=(JourneyDirectory const&) = delete;

    // The absolute path of a_name in the directory.
    QString path(QString const& a_name) const;
    // Copies a file into the directory under a_name; returns the new path.
    QString copy(QString const& a_source, QString const& a_name) const;

    ScriptedChooser& chooser() { return *m_chooser; }
    // The messages of the "calvora" channel logged since the directory was made.
    std::vector<std::string> calvoraRecords() const;
    // True when some record of the "calvora" channel is exactly a_message.
    bool logged(std::string const& a_message) const;

private:
    testSupport::LogCapture m_log;
    TemporaryWorkingDirectory m_directory;
    ScriptedChooserScope m_chooser;
};

// Runs the workbench as its program does (logging from "log.ini" in the
// working directory, then startWorkbench) and a_script inside its event loop;
// once the script returns, every box and popup still open is dismissed and the
// main window closed, unless the script closed it. Returns startWorkbench's
// result. A run longer than a_limitMs (times testSupport::INSTRUMENTED_SLOWDOWN)
// fails the test and ends every event loop.
int runWorkbench(std::function<void(MainWindow&)> const& a_script, int a_limitMs = 180000);

// Lets events through until a_done() holds; false after a_limitMs (times
// testSupport::INSTRUMENTED_SLOWDOWN). The limit only guards against hangs.
bool waitUntil(std::function<bool()> const& a_done, int a_limitMs = 60000);

// Waits until no computation runs and the chart shows its last response; false after the limit.
bool waitForIdle(MainWindow& a_window, int a_limitMs = 120000);

// The child of the main window with that object name; fails the test when missing.
template <typename T>
T* child(MainWindow& a_window, char const* a_name) {
    T* const found = a_window.findChild<T*>(QString::fromLatin1(a_name));
    EXPECT_NE(found, nullptr) << "no " << a_name;
    return found;
}
QAction* action(MainWindow& a_window, char const* a_name);

// The status bar's text.
std::string statusText(MainWindow& a_window);

// Clicks the menu's title in the menu bar and then the entry of the action, as
// the user does; false when the menu did not open or the entry is disabled.
bool clickMenuEntry(MainWindow& a_window, char const* a_menu, char const* a_action);

// The same row's value cell (column 1).
QModelIndex valueAt(QAbstractItemModel const& a_model, QModelIndex const& a_start,
                    std::vector<std::string> const& a_path);

// Opens the view's context menu on the row, as a right click does, and picks
// the entry of that text from the popup; false when the menu did not open or
// had no enabled entry of that text.
bool pickContextMenuEntry(QTreeView& a_view, QModelIndex const& a_index, QString const& a_text);

// Edits a value cell in the view as the user does: opens the editor on it,
// types the text and presses Return. False when no editor opened.
bool typeInto(QTreeView& a_view, QModelIndex const& a_index, QString const& a_text);

// The name of the first element of an XML file, inside the serialization
// library's wrapping element of an archive; empty when it has none.
std::string rootElement(QString const& a_path);

}  // namespace calvora::test
