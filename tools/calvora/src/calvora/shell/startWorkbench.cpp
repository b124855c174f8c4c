#include "calvora/shell/startWorkbench.h"

#include <exception>
#include <string>

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "calvora/Logging.h"
#include "calvora/shell/MainWindow.h"

namespace calvora {

namespace {

// Saves the state once the window has closed. The window is gone by then, so
// a failure is told in a box of its own, naming the file and the reason, as
// well as in the log. False when the state was not saved.
bool saveState(MainWindow const& a_window, std::wstring const& a_fileName) {
    std::string reason;
    try {
        a_window.saveCalvoraState(a_fileName);
        return true;
    } catch (std::exception const& exception) {
        reason = exception.what();
    } catch (...) {
        reason = "Cannot save '" + QString::fromStdWString(a_fileName).toStdString() + "': unknown error";
    }
    BASE_LOG(getLogger(), error) << "The workbench ends after an error: " << reason;
    QMessageBox::warning(nullptr, QApplication::tr("Settings not saved"),
                         QString::fromStdString(reason) + QLatin1Char('\n') +
                             QApplication::tr("The settings and the window layout of this session are not kept in ") +
                             QDir::currentPath() + QLatin1Char('.'),
                         QMessageBox::Ok, QMessageBox::NoButton);
    return false;
}

}  // namespace

int startWorkbench(std::function<void(MainWindow&)> const& a_onShown) {
    try {
        MainWindow window;
        std::wstring const stateFile = L"calvora.state.xml";
        window.show();
        window.restoreCalvoraState(stateFile);
        if (a_onShown) {
            a_onShown(window);
        }
        int const result = QApplication::exec();
        return saveState(window, stateFile) ? result : 1;
    } catch (std::exception const& exception) {
        BASE_LOG(getLogger(), error) << "The workbench ends after an error: " << exception.what();
    } catch (...) {
        BASE_LOG(getLogger(), error) << "The workbench ends after an unknown error.";
    }
    return 1;
}

}  // namespace calvora
