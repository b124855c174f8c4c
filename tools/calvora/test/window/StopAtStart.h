#pragma once

#include <QAbstractButton>
#include <QMainWindow>
#include <QMetaObject>
#include <QObject>
#include <QStatusBar>
#include <QString>
#include <QTest>

namespace calvora::test {

// While it lives, clicks the run/stop button the moment the window says that
// a run has started ("Schedule computation started ..."), which it says
// before it starts the run's thread: the run then ends at the engine's first
// question, before any construction, however busy the machine is.
class StopAtStart {
public:
    StopAtStart(QMainWindow& a_window, QAbstractButton& a_stopRun)
        : m_connection(QObject::connect(a_window.statusBar(), &QStatusBar::messageChanged,
                                        [this, &a_stopRun](QString const& a_message) {
                                            if (a_message == QStringLiteral("Schedule computation started ...")) {
                                                QTest::mouseClick(&a_stopRun, Qt::LeftButton);
                                                ++m_clicks;
                                            }
                                        })) {}
    ~StopAtStart() { QObject::disconnect(m_connection); }
    StopAtStart(StopAtStart const&) = delete;
    StopAtStart& operator=(StopAtStart const&) = delete;

    int clicks() const { return m_clicks; }

private:
    int m_clicks = 0;
    QMetaObject::Connection m_connection;
};

}  // namespace calvora::test
