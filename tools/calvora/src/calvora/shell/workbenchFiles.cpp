#include "calvora/shell/workbenchFiles.h"

#include "base/RunFiles.h"

namespace calvora {

std::vector<std::string> checkLogFiles() {
    base::RunFiles files;
    for (char const* const name : {STATE_FILE, LAST_REQUEST_FILE, REDUCED_REQUEST_FILE}) {
        files.addOutput(name, name);
    }
    return files.check();
}

}  // namespace calvora
