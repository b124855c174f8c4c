// The workbench program: logging from "log.ini", the application object and
// the main window.
#include <exception>
#include <iostream>
#include <string>

#include "base/Interruption.h"
#include "base/Logging.h"
#include "base/StandardOutput.h"
#include "calvora/CalvoraApp.h"
#include "calvora/Logging.h"
#include "calvora/shell/startWorkbench.h"

int main(int argc, char** argv) {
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
        calvora::CalvoraApp application(argc, argv);
        exitCode = calvora::startWorkbench();
    } catch (std::exception const& exception) {
        base::log::writeReportRecord(calvora::getLogger(), std::string("calvora ends after an error: ") + exception.what());
        std::cerr << exception.what() << '\n';
    } catch (...) {
        base::log::writeReportRecord(calvora::getLogger(), "calvora ends after an unknown error.");
        std::cerr << "Unknown error.\n";
    }
    return base::StandardOutput::checkAtEnd(exitCode);
}
