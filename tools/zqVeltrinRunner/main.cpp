#include "base/Interruption.h"
#include "base/StandardOutput.h"
#include "base/runReportingErrors.h"
#include "zqVeltrinRunner/ZqVeltrinRunner.h"

int main(int argc, char* argv[]) {
    base::StandardOutput::prepare();
    base::Interruption::installHandlers();
    zqVeltrinRunner::ZqVeltrinRunner runner;
    return base::runReportingErrors([&runner, argc, argv] { return runner.run(argc, argv); });
}
