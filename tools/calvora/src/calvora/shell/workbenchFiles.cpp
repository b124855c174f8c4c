/*
 * Enters the workbench's own file names as outputs of a run and has that same list checked
 * together with the log settings.
 */
#include "calvora/shell/workbenchFiles.h"

#include "base/files/RunFiles.h"
#include "base/run/checkRunFiles.h"

namespace calvora {

void addWorkbenchFiles(base::RunFiles& a_files) {
    for (char const* const name : {STATE_FILE, LAST_REQUEST_FILE, REDUCED_REQUEST_FILE}) {
        a_files.addOutput(name, name);
    }
}

std::vector<std::string> checkLogFiles() {
    base::RunFiles files;
    addWorkbenchFiles(files);
    return base::checkRunFiles(files);
}

}  // namespace calvora
