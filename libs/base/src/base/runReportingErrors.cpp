#include "base/runReportingErrors.h"

#include <exception>
#include <iostream>

#include "base/DeferredExceptionLog.h"
#include "base/Interruption.h"
#include "base/Logging.h"
#include "base/Progress.h"
#include "base/StandardOutput.h"
#include "base/stringtools.h"

namespace base {

namespace {

int runBody(std::function<int()> const& a_body) {
    try {
        DeferredExceptionLog const deferred(&DeferredExceptionLog::takes<std::exception>);
        return a_body();
    } catch (std::exception const& exception) {
        reportFailure(exception.what());
        return 1;
    } catch (...) {
        reportFailure("Unknown error.");
        return 2;
    }
}

}  // namespace

int runReportingErrors(std::function<int()> const& a_body) {
    // The main thread works for the run throughout: its processor time shows
    // progress (base::Progress) also once the result is stored, while the
    // program frees what it made.
    int const exitCode = [&a_body] {
        Progress::Activity const activity("");
        return runBody(a_body);
    }();
    // A report lost on standard output fails a run that succeeded.
    int const checkedCode = StandardOutput::checkAtEnd(exitCode);
    int const signal = Interruption::getSignal();
    return signal != 0 ? Interruption::getExitCode(signal) : checkedCode;
}

void reportFailure(std::string const& a_text) {
    std::string const line = stringtools::oneLine(a_text);
    log::writeReportRecord(getLogger(), line);
    std::cerr << line << std::endl;
}

}  // namespace base
