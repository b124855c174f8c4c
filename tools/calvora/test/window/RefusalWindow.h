#pragma once
// A window with a request shown, in which the tests make the workbench refuse
// something, and the log view's records that tell of it.

#include <vector>

#include <QCoreApplication>
#include <QString>

#include "ComputationFixtures.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "calvora/shell/LogViewerModel.h"
#include "calvora/shell/MainWindow.h"

namespace calvora::test {

struct LogRecord {
    QString severity;
    QString message;
};

// The log view's records from the row a_first on.
inline std::vector<LogRecord> recordsFrom(LogViewerModel const& a_model, int a_first) {
    QCoreApplication::processEvents();
    std::vector<LogRecord> records;
    for (int row = a_first; row < a_model.rowCount(); ++row) {
        records.push_back(
            {a_model.data(a_model.index(row, 1)).toString(), a_model.data(a_model.index(row, 3)).toString()});
    }
    return records;
}

inline QString describe(std::vector<LogRecord> const& a_records) {
    QString text;
    for (LogRecord const& record : a_records) {
        text += "[" + record.severity + "] " + record.message + "\n";
    }
    return text;
}

// A window with a request shown, and a failing action on it.
class RefusalWindow {
public:
    RefusalWindow() {
        m_window.show();
        m_window.setRequest(jobShop(3, 2));
    }
    bool waitUntilIdle() {
        return processEventsUntil(
            [this] { return !m_window.isComputationRunning() && !m_window.getMainScene().isUpdatePending(); });
    }

    TemporaryWorkingDirectory m_directory;
    ScriptedChooserScope m_chooser;
    ModalBoxRecorder m_boxes;
    MainWindow m_window;
};

}  // namespace calvora::test
