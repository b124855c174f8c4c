// End-to-end check and benchmark of the Veltrin adapter: reads a site,
// translates it, schedules it for a time budget and saves the solution as the
// runner does, printing key=value lines with the seconds and peak resident
// memory of each phase. With --generate it writes a made-up site instead.
// SIGINT or SIGTERM ends the scheduling as its time budget would and the
// solution is still saved; in any other phase, and as a second signal, it ends
// the program at once without leaving a partial file. Either way the exit code
// is 128 plus the signal.
#include <iostream>
#include <string>

#include <boost/filesystem.hpp>
#include <boost/program_options.hpp>

#include "base/Interruption.h"
#include "base/Logging.h"
#include "base/filename.h"
#include "base/persistence.h"
#include "base/runReportingErrors.h"
#include "common/InterruptibleTimeLimit.h"
#include "common/memoryUsage.h"
#include "scheduler/schedule.h"
#include "veltrinGenerator/SiteGenerator.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/read.h"

namespace {

namespace fs = boost::filesystem;
namespace po = boost::program_options;

int run(int a_argc, char** a_argv) {
    veltrinGenerator::SiteGenerator::Settings const defaults;
    po::options_description options("veltrin_bench options");
    options.add_options()("help", "this text")("in", po::value<std::string>(), "site configuration file to read")(
        "parameters", po::value<std::string>(), "a \"Parameters\" archive replacing the request's parameters")(
        "seconds", po::value<double>()->default_value(10.0), "time budget of the scheduling")(
        "save", "save the solution into the site's output directory")(
        "generate", po::value<std::string>(), "write a generated site into that directory instead")(
        "lots", po::value<unsigned>()->default_value(defaults.nmbLots), "lots of the generated site")(
        "tools", po::value<unsigned>()->default_value(defaults.nmbTools), "tools of the generated site")(
        "tools-per-lot", po::value<unsigned>()->default_value(defaults.nmbToolsPerLot), "tools each lot can use")(
        "masks", po::value<unsigned>()->default_value(defaults.nmbMasks), "masks of the generated site")(
        "frozen", po::value<unsigned>(), "frozen lots of the generated site (default: one lot in ten)")(
        "seed", po::value<std::uint32_t>()->default_value(defaults.seed), "seed of the generated site");
    po::variables_map arguments;
    po::store(po::parse_command_line(a_argc, a_argv, options), arguments);
    po::notify(arguments);
    if (arguments.count("help") != 0) {
        std::cout << options << "\n";
        return 0;
    }

    if (arguments.count("generate") != 0) {
        auto settings = veltrinGenerator::SiteGenerator::withLots(arguments["lots"].as<unsigned>());
        settings.nmbTools = arguments["tools"].as<unsigned>();
        settings.nmbToolsPerLot = arguments["tools-per-lot"].as<unsigned>();
        settings.nmbMasks = arguments["masks"].as<unsigned>();
        if (arguments.count("frozen") != 0) {
            settings.nmbFrozenLots = arguments["frozen"].as<unsigned>();
        }
        settings.seed = arguments["seed"].as<std::uint32_t>();
        fs::path const directory = arguments["generate"].as<std::string>();
        bench::measurePhase("generate", [&] { veltrinGenerator::SiteGenerator::generate(directory, settings); });
        std::cout << "configuration=" << veltrinGenerator::SiteGenerator::configurationFile(directory).string()
                  << "\n";
        return 0;
    }
    if (arguments.count("in") == 0) {
        throw std::invalid_argument("Give --in FILE (or --generate DIR).");
    }

    zqVeltrinAdapter::Request site;
    bench::measurePhase("read", [&] { site = zqVeltrinAdapter::read(fs::path(arguments["in"].as<std::string>())); });
    zqVeltrinAdapter::Transformation transformation;
    bench::measurePhase("translate", [&] { transformation.setRequest(std::move(site)); });
    scheduler::Request request = transformation.getSchedulerRequest();
    std::size_t operations = 0;
    for (scheduler::Job const& job : request.m_scenario.m_jobs) {
        operations += job.m_operations.size();
    }
    std::cout << "jobs=" << request.m_scenario.m_jobs.size() << "\noperations=" << operations << "\n";
    if (arguments.count("parameters") != 0) {
        base::persistence::loadFromFile(base::filename::fromFsString(arguments["parameters"].as<std::string>()),
                                        request.m_parameters);
    }

    // From here on a first signal stops the scheduling and the solution is saved.
    base::Interruption::Stoppable const stoppable;
    scheduler::Response response;
    bench::InterruptibleTimeLimit limit(arguments["seconds"].as<double>());
    bench::measurePhase("schedule", [&] { response = scheduler::schedule(request, limit); });
    std::cout << "responseType=" << response.m_type << "\n";
    limit.printSearchFigures(std::cout, request, response);
    bench::measurePhase("backTranslate", [&] { transformation.setSchedulerResponse(request, response); });
    std::cout << "responseAvailable=" << transformation.isResponseAvailable() << "\n";
    if (arguments.count("save") != 0) {
        if (!transformation.isResponseAvailable()) {
            throw std::runtime_error("No response to save.");
        }
        bench::measurePhase("save", [&] { transformation.writeResponse(); });
    }
    return 0;
}

}  // namespace

int main(int a_argc, char** a_argv) {
    base::Interruption::installHandlers();
    base::log::setup(L"log.ini");
    return base::runReportingErrors([a_argc, a_argv] { return run(a_argc, a_argv); });
}
