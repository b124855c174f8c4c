/*
 * Starts the batch runner: signal handlers and logging are set up inside the error-reporting
 * wrapper before the command line is parsed, and the run's exit code becomes that of the process.
 */
#include "base/log/Logging.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/run/runReportingErrors.h"
#include "dorvan/Arguments.h"
#include "dorvan/Dorvan.h"
#include "dorvan/Logging.h"

int main(int argc, char* argv[]) {
    base::StandardOutput::prepare();
    return base::runReportingErrors([argc, argv] {
        base::Interruption::installHandlers();
        base::log::setup(L"log.ini");
        BASE_LOG(dorvan::getLogger(), trace) << "Start dorvan";
        dorvan::Arguments const arguments(argc, argv);
        dorvan::Dorvan dorvan(arguments);
        return dorvan.run();
    });
}
