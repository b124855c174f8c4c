#pragma once
// The fixture of the start-up tests, and the workbench run they look at.

#include <functional>

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QString>
#include <QTimer>

#include "WindowTestSupport.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/shell/startWorkbench.h"
#include "calvora/tree/BehaviourConfiguration.h"
#include "ui_MainWindow.h"

namespace calvora::test {

inline QString const STATE_FILE = QStringLiteral("calvora.state.xml");

// Runs the workbench: a_check looks at the shown, restored window before the
// event loop starts; the window is closed from the loop.
inline int runWorkbench(std::function<void(MainWindow&)> const& a_check) {
    return startWorkbench([&](MainWindow& a_window) {
        a_check(a_window);
        QTimer::singleShot(0, &a_window, &QWidget::close);
    });
}

inline bool isDefaultLayout(MainWindow& a_window) {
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

}  // namespace calvora::test
