#include "calvora/shell/startWorkbench.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>

#include "base/core/DeferredExceptionLog.h"
#include "base/log/Logging.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/run/runReportingErrors.h"
#include "calvora/CalvoraApp.h"
#include "calvora/Logging.h"
#include "calvora/refusals.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/shell/workbenchFiles.h"

namespace calvora {

namespace {

// Saves the state once the window has closed. The window is gone by then, so
// a failure is told in a box of its own, naming the file and the reason. A
// refusal (a file that cannot be written) is one record, the box's text; an
// internal error keeps its record with the stack trace. False when the state
// was not saved.
bool saveState(MainWindow const& a_window, std::wstring const& a_fileName) {
    std::string reason;
    bool internalError = false;
    try {
        base::DeferredExceptionLog const deferred(&isRefusal);
        a_window.saveCalvoraState(a_fileName);
        return true;
    } catch (std::exception const& exception) {
        reason = exception.what();
        internalError = !isRefusal(exception);
        logInternalError(exception);
    } catch (...) {
        reason = "Cannot save '" + QString::fromStdWString(a_fileName).toStdString() + "': unknown error";
    }
    QString const text = QString::fromStdString(reason) + QLatin1Char('\n') +
                         QApplication::tr("The settings and the window layout of this session are not kept in ") +
                         QDir::currentPath() + QLatin1Char('.');
    if (!internalError) {
        logRefusal(text.toStdString());
    }
    QMessageBox::warning(nullptr, QApplication::tr("Settings not saved"), text, QMessageBox::Ok,
                         QMessageBox::NoButton);
    return false;
}

// Every log sink left out, as the settings were read or because it could
// write one of the workbench's own files, is told in a box too, with its
// reason, before the window comes up: standard error, where it is reported,
// is seldom seen.
void tellLogSinksLeftOut(std::vector<std::string> const& a_reports) {
    if (a_reports.empty()) {
        return;
    }
    QString text;
    for (std::string const& report : a_reports) {
        text += QString::fromStdString(report) + QLatin1Char('\n');
    }
    text += QApplication::tr("A sink left out writes nothing; the workbench goes on. No log file may be one of "
                             "its own files: ") +
            QStringList{STATE_FILE, LAST_REQUEST_FILE, REDUCED_REQUEST_FILE}.join(QStringLiteral(", ")) +
            QLatin1Char('.');
    QMessageBox::warning(nullptr, QApplication::tr("Log settings"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

// Checks the workbench's own files and the log sinks (checkLogFiles). One of
// its files that is the log settings file ends the workbench before any of
// them is read or written: reported once (base::reportFailure) and told in a
// box. False then.
bool checkFiles() {
    std::vector<std::string> reports;
    try {
        reports = checkLogFiles();
    } catch (std::exception const& refusal) {
        base::reportFailure(refusal.what());
        QMessageBox::critical(nullptr, QApplication::tr("Log settings"), QString::fromStdString(refusal.what()),
                              QMessageBox::Ok, QMessageBox::NoButton);
        return false;
    }
    tellLogSinksLeftOut(reports);
    return true;
}

}  // namespace

int startWorkbench(std::function<void(MainWindow&)> const& a_onShown) {
    try {
        if (!checkFiles()) {
            return 1;
        }
        MainWindow window;
        std::wstring const stateFile = wideFileName(STATE_FILE);
        window.show();
        window.restoreCalvoraState(stateFile);
        if (a_onShown) {
            a_onShown(window);
        }
        int const result = QApplication::exec();
        // The work that closing the window stopped ends first; a failure of
        // it that no box told makes the end a failure too.
        std::vector<std::string> const untold = window.endWork();
        for (std::string const& failure : untold) {
            std::cerr << failure << std::endl;
        }
        bool const saved = saveState(window, stateFile);
        return saved && untold.empty() ? result : 1;
    } catch (std::exception const& exception) {
        logInternalError(exception);
        BASE_LOG(getLogger(), error) << "The workbench ends after an error: " << exception.what();
    } catch (...) {
        BASE_LOG(getLogger(), error) << "The workbench ends after an unknown error.";
    }
    return 1;
}

int runWorkbenchProgram(int& a_argc, char** a_argv, std::function<void(MainWindow&)> const& a_onShown) {
    base::StandardOutput::prepare();
    // A signal ends the workbench at once without leaving a partial file, and
    // a save past the file-size limit fails with its message instead of
    // ending it.
    base::Interruption::installHandlers();
    int exitCode = 1;
    try {
        // The text file sinks hold their records until startWorkbench has
        // checked them against the workbench's own files.
        base::log::setup(L"log.ini");
        CalvoraApp application(a_argc, a_argv);
        exitCode = startWorkbench(a_onShown);
    } catch (std::exception const& exception) {
        base::log::writeReportRecord(getLogger(), std::string("calvora ends after an error: ") + exception.what());
        std::cerr << exception.what() << '\n';
    } catch (...) {
        base::log::writeReportRecord(getLogger(), "calvora ends after an unknown error.");
        std::cerr << "Unknown error.\n";
    }
    return base::StandardOutput::checkAtEnd(exitCode);
}

}  // namespace calvora
