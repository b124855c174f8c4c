/*
 * Prepares standard output and installs the signal handlers before the runner is created, then
 * returns the exit code that base::runReportingErrors yields.
 */
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/run/runReportingErrors.h"
#include "zqVeltrinRunner/ZqVeltrinRunner.h"

int main(int argc, char* argv[]) {
    base::StandardOutput::prepare();
    base::Interruption::installHandlers();
    zqVeltrinRunner::ZqVeltrinRunner runner;
    return base::runReportingErrors([&runner, argc, argv] { return runner.run(argc, argv); });
}
