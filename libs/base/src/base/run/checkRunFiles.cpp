#include "base/run/checkRunFiles.h"

#include "base/files/RunFiles.h"
#include "base/log/Logging.h"

namespace base {

namespace {

RunFiles withFilesOfEveryRun(RunFiles const& a_files) {
    RunFiles files = a_files;
    log::addSettingsFile(files);
    files.addStandardStreams();
    return files;
}

}  // namespace

// A run that is refused reads and writes nothing: its log sinks make no
// file either, and what they hold is dropped.
std::vector<std::string> checkRunFiles(RunFiles const& a_files) {
    RunFiles const files = withFilesOfEveryRun(a_files);
    try {
        files.checkEntries();
    } catch (...) {
        log::discardHeldFiles();
        throw;
    }
    return log::checkFiles(files);
}

void checkRunFilesWithoutSinks(RunFiles const& a_files) { withFilesOfEveryRun(a_files).checkEntries(); }

}  // namespace base
