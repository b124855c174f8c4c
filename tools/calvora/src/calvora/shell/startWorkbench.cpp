#include "calvora/shell/startWorkbench.h"

#include <exception>
#include <string>

#include <QApplication>

#include "calvora/Logging.h"
#include "calvora/shell/MainWindow.h"

namespace calvora {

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
        window.saveCalvoraState(stateFile);
        return result;
    } catch (std::exception const& exception) {
        BASE_LOG(getLogger(), error) << "The workbench ends after an error: " << exception.what();
    } catch (...) {
        BASE_LOG(getLogger(), error) << "The workbench ends after an unknown error.";
    }
    return 1;
}

}  // namespace calvora
