// The Veltrin runner's saves at any size: reads a site through the runner's
// callbacks, schedules it for a time budget, then hands the solution to the
// callbacks as the engine does (the first solution is saved at once) and
// saves a later one as the 's' key does. Prints key=value lines with the
// seconds, the resident memory before each save and its peak. SIGINT or
// SIGTERM ends the scheduling as its time budget would and the saves are still
// made; in any other phase, and as a second signal, it ends the program at
// once without leaving a partial file. Either way the exit code is 128 plus
// the signal. Every number of the command line is checked before any work
// (base::commandLine); a run without a complete schedule ends with exit
// code 1.
#include <iostream>
#include <string>

#include <boost/program_options.hpp>

#include "base/archive/persistence.h"
#include "base/files/RunFiles.h"
#include "base/log/Logging.h"
#include "base/progress/Progress.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/run/checkRunFiles.h"
#include "base/run/runReportingErrors.h"
#include "base/text/commandLineNumbers.h"
#include "base/text/filename.h"
#include "common/InterruptibleTimeLimit.h"
#include "common/loadParameters.h"
#include "common/memoryUsage.h"
#include "scheduler/schedule.h"
#include "zqVeltrinRunner/InteractiveCallbacks.h"
#include "zqVeltrinAdapter/siteFiles.h"

using zqVeltrinRunner::InteractiveCallbacks;
using zqVeltrinRunner::RunRequest;

namespace {

namespace po = boost::program_options;
namespace commandLine = base::commandLine;

void measureSave(char const* a_name, InteractiveCallbacks& a_callbacks, scheduler::Response a_response,
                 scheduler::ResponseType a_type) {
    a_response.m_type = a_type;
    std::cout << a_name << "ResidentBeforeMiB=" << static_cast<double>(bench::residentKiB()) / 1024.0 << "\n";
    bench::measurePhase(a_name, [&] {
        a_callbacks.set(std::move(a_response));
        a_callbacks.save();
    });
}

int run(int a_argc, char** a_argv) {
    po::options_description options("runner_bench options");
    options.add_options()("help", "this text")("in", po::value<std::string>(), "site configuration file")(
        "parameters", po::value<std::string>(), "a \"Parameters\" archive for the scheduling")(
        "seconds", po::value<std::string>()->default_value("5"),
        "time budget of the scheduling in seconds (above 0, at most 1000000)");
    static_assert(commandLine::MAX_SECONDS == 1000000.0, "the maximum stated in the option's text");
    po::variables_map arguments;
    po::store(po::parse_command_line(a_argc, a_argv, options), arguments);
    po::notify(arguments);
    if (arguments.count("help") != 0) {
        std::cout << options << "\n";
        return 0;
    }
    double const seconds = commandLine::readSeconds("--seconds", arguments["seconds"].as<std::string>(), false);
    if (arguments.count("in") == 0) {
        std::cout << options << "\n";
        return 1;
    }

    RunRequest runRequest;
    runRequest.m_path = arguments["in"].as<std::string>();
    runRequest.m_configuration = zqVeltrinAdapter::InputConfiguration(runRequest.m_path);
    // No file it writes is one it reads, before any data is read.
    base::RunFiles runFiles;
    zqVeltrinAdapter::addSiteFiles(runFiles, "--in", runRequest.m_path, *runRequest.m_configuration, true);
    if (arguments.count("parameters") != 0) {
        runFiles.addInput("--parameters", arguments["parameters"].as<std::string>());
    }
    base::checkRunFiles(runFiles);
    std::unique_ptr<InteractiveCallbacks> callbacks;
    bench::measurePhase("read", [&] { callbacks = std::make_unique<InteractiveCallbacks>(runRequest); });
    scheduler::Request request = callbacks->getSchedulerRequest();
    if (arguments.count("parameters") != 0) {
        bench::loadParameters(arguments["parameters"].as<std::string>(), request.m_parameters);
    }
    // From here on a first signal stops the scheduling and the saves are made.
    base::Interruption::Stoppable const stoppable;
    scheduler::Response response;
    bench::measurePhase("schedule", [&] {
        bench::InterruptibleTimeLimit limit(seconds);
        base::Progress::Activity const activity("scheduling '" + runRequest.m_path.string() + "'");
        response = scheduler::schedule(request, limit);
    });
    if (!response.holdsSchedule()) {
        throw std::runtime_error("No solution within the time budget.");
    }
    measureSave("firstSave", *callbacks, response, scheduler::ResponseType::Initial);
    if (callbacks->hasWritten()) {
        base::Interruption::noteResultSaved();  // the later save writes the same again
    }
    measureSave("laterSave", *callbacks, response, scheduler::ResponseType::Improved);
    std::cout << "written=" << callbacks->hasWritten() << std::endl;
    return 0;
}

}  // namespace

int main(int a_argc, char** a_argv) {
    base::StandardOutput::prepare();
    base::Interruption::installHandlers();
    base::log::setup(L"log.ini");
    return base::runReportingErrors([a_argc, a_argv] { return run(a_argc, a_argv); });
}
