#include "base/run/runReportingErrors.h"

#include <exception>
#include <iostream>

#include "base/core/DeferredExceptionLog.h"
#include "base/core/Logger.h"
#include "base/core/stringtools.h"
#include "base/progress/Progress.h"
#include "base/run/StandardOutput.h"

namespace base {

int runReportingErrors(std::function<int()> const& a_body) {
    // The main thread works for the run throughout: its processor time shows
    // progress (base::Progress) also once the result is stored, while the
    // program frees what it made.
    int const exitCode = [&a_body] {
        Progress::Activity const activity("");
        return runStepReportingErrors(a_body);
    }();
    // A report lost on standard output fails a run that succeeded; a stopped
    // run ends with its signal's code and says so.
    return StandardOutput::checkAtEnd(exitCode);
}

int runStepReportingErrors(std::function<int()> const& a_step) {
    try {
        DeferredExceptionLog const deferred(&DeferredExceptionLog::takes<std::exception>);
        return a_step();
    } catch (std::exception const& exception) {
        reportFailure(exception.what());
        return 1;
    } catch (...) {
        reportFailure("Unknown error.");
        return 2;
    }
}

void reportFailure(std::string const& a_text) {
    std::string const line = stringtools::oneLine(a_text);
    log::writeReportRecord(getLogger(), line);
    std::cerr << line << std::endl;
}

}  // namespace base
