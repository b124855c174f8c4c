#pragma once
// Shared helpers of the main window's tests.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "../ScriptedChooser.h"
#include "calvora/shell/LogViewerModel.h"

namespace calvora::test {

// Makes a fresh temporary directory the working directory while it lives.
class TemporaryWorkingDirectory {
public:
    TemporaryWorkingDirectory() : m_previous(QDir::currentPath()) {
        EXPECT_TRUE(m_directory.isValid());
        QDir::setCurrent(m_directory.path());
    }
    ~TemporaryWorkingDirectory() { QDir::setCurrent(m_previous); }
    TemporaryWorkingDirectory(TemporaryWorkingDirectory const&) = delete;
    TemporaryWorkingDirectory& operator=(TemporaryWorkingDirectory const&) = delete;

    QString path() const { return m_directory.path(); }
    QString filePath(QString const& a_name) const { return m_directory.filePath(a_name); }

private:
    QString m_previous;
    QTemporaryDir m_directory;
};

// Lets events through until the condition holds; the time limit only keeps a
// broken program from hanging the test. Returns the condition.
inline bool processEventsUntil(std::function<bool()> const& a_condition, int a_guardMilliSeconds = 120000) {
    QElapsedTimer guard;
    guard.start();
    while (!a_condition()) {
        if (guard.elapsed() > a_guardMilliSeconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The messages of the log view's rows, after pending row updates.
inline std::vector<QString> logMessages(LogViewerModel const& a_model) {
    QCoreApplication::processEvents();
    std::vector<QString> messages;
    for (int row = 0; row < a_model.rowCount(); ++row) {
        messages.push_back(a_model.data(a_model.index(row, 3)).toString());
    }
    return messages;
}

inline bool hasLogMessage(LogViewerModel const& a_model, QString const& a_message) {
    for (QString const& message : logMessages(a_model)) {
        if (message == a_message) {
            return true;
        }
    }
    return false;
}

inline QByteArray readFile(QString const& a_path) {
    QFile file(a_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

// Opens the cell's editor as a user does (scrolled to, made current, edited)
// and gives it the focus; null when it is no number or date-time editor.
inline QAbstractSpinBox* openEditor(QAbstractItemView& a_view, QModelIndex const& a_cell) {
    a_view.scrollTo(a_cell);
    a_view.setCurrentIndex(a_cell);
    if (a_view.indexWidget(a_cell) == nullptr) {
        a_view.edit(a_cell);
    }
    auto* const editor = qobject_cast<QAbstractSpinBox*>(a_view.indexWidget(a_cell));
    if (editor != nullptr) {
        editor->setFocus();
    }
    return editor;
}

}  // namespace calvora::test
