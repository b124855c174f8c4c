// End-to-end check and benchmark of the Veltrin adapter: reads a site,
// translates it, schedules it for a time budget and saves the solution as the
// runner does, printing key=value lines with the seconds and peak resident
// memory of each phase. With --generate it writes a made-up site instead.
// SIGINT or SIGTERM ends the scheduling as its time budget would and the
// solution is still saved; in any other phase, and as a second signal, it ends
// the program at once without leaving a partial file. Either way the exit code
// is 128 plus the signal. Every number of the command line is checked before
// any work (base::commandLine); a run without a complete schedule prints "-"
// for the figures of a schedule (bench::Figure) and ends with exit code 1,
// whether or not --save is given.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>

#include <boost/filesystem.hpp>
#include <boost/optional/optional.hpp>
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
#include "veltrinGenerator/SiteGenerator.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/read.h"
#include "zqVeltrinAdapter/siteFiles.h"

namespace {

namespace fs = boost::filesystem;
namespace po = boost::program_options;
namespace commandLine = base::commandLine;

// Works in a fixed order: read the numbers, register and check the files, then either generate a
// site or go through read, translate, schedule, translate back and save. Each phase takes over
// what the one before left in the locals declared here. Failures are thrown, not returned, and
// reach runReportingErrors in main.
int run(int a_argc, char** a_argv) {
    using SiteSettings = veltrinGenerator::SiteGenerator::Settings;
    // The option texts below spell these limits out as literals, so a changed constant breaks the
    // build until the texts follow.
    static_assert(SiteSettings::maxNmbLots == 100000 && SiteSettings::maxNmbTools == 10000 &&
                      SiteSettings::maxNmbToolsPerLot == 100 && SiteSettings::maxNmbMasks == 100000 &&
                      SiteSettings::maxNmbProcessabilities == 1000000 && commandLine::MAX_SECONDS == 1000000.0,
                  "the maxima stated in the options' texts");
    SiteSettings const defaults;
    po::options_description options("veltrin_bench options");
    // Numbers are taken as strings so that the commandLine functions, not the options library,
    // parse them and check their ranges.
    options.add_options()("help", "this text")("in", po::value<std::string>(), "site configuration file to read")(
        "parameters", po::value<std::string>(), "a \"Parameters\" archive replacing the request's parameters")(
        "seconds", po::value<std::string>()->default_value("10"),
        "time budget of the scheduling in seconds (above 0, at most 1000000)")(
        "save", "save the solution into the site's output directory")(
        "generate", po::value<std::string>(), "write a generated site into that directory instead")(
        "lots", po::value<std::string>()->default_value(std::to_string(defaults.nmbLots)),
        "lots of the generated site (1 to 100000)")(
        "tools", po::value<std::string>()->default_value(std::to_string(defaults.nmbTools)),
        "tools of the generated site (1 to 10000)")(
        "tools-per-lot", po::value<std::string>()->default_value(std::to_string(defaults.nmbToolsPerLot)),
        "tools each lot can use (1 to 100 and to --tools; lots x tools-per-lot at most 1000000)")(
        "masks", po::value<std::string>()->default_value(std::to_string(defaults.nmbMasks)),
        "masks of the generated site (1 to 100000)")(
        "frozen", po::value<std::string>(), "frozen lots of the generated site (0 to --lots; default: one lot in ten)")(
        "seed", po::value<std::string>()->default_value(std::to_string(defaults.seed)),
        "seed of the generated site (0 to 4294967295)");
    po::variables_map arguments;
    po::store(po::parse_command_line(a_argc, a_argv, options), arguments);
    po::notify(arguments);
    // Help returns before any number is read, so it is shown even beside a bad value such as
    // "--seconds abc".
    if (arguments.count("help") != 0) {
        std::cout << options << "\n";
        return 0;
    }
    // Every number is checked before any work.
    auto const text = [&arguments](char const* a_name) { return arguments[a_name].as<std::string>(); };
    // The cast to unsigned relies on a_max fitting that type; the largest one passed is
    // UINT32_MAX, for the seed. An option without a default must be known to be present before its
    // name is passed, since reading the text of a missing one throws.
    auto const count = [&text](char const* a_name, std::uint64_t a_min, std::uint64_t a_max) {
        return static_cast<unsigned>(commandLine::readCount(std::string("--") + a_name, text(a_name), a_min, a_max));
    };
    double const seconds = commandLine::readSeconds("--seconds", text("seconds"), false);
    // Has to come first: it makes the whole settings object from the number of lots, and the lines
    // below overwrite single fields of it.
    SiteSettings settings = veltrinGenerator::SiteGenerator::withLots(count("lots", 1, SiteSettings::maxNmbLots));
    settings.nmbTools = count("tools", 1, SiteSettings::maxNmbTools);
    // Needs nmbTools to be set already: with --tools 5 the upper bound is 5, with --tools 300 it
    // is 100. The default is checked in the same way, so a --tools below it needs --tools-per-lot
    // as well.
    settings.nmbToolsPerLot = count("tools-per-lot", 1, std::min(SiteSettings::maxNmbToolsPerLot, settings.nmbTools));
    // Both factors can be in range while their product is not: 100000 lots with 10 tools each just
    // reach the maximum of 1000000, with 11 they exceed it.
    commandLine::checkProduct("--lots", settings.nmbLots, "--tools-per-lot", settings.nmbToolsPerLot,
                              SiteSettings::maxNmbProcessabilities, "processabilities");
    settings.nmbMasks = count("masks", 1, SiteSettings::maxNmbMasks);
    // Without the option, the number that withLots chose stays.
    if (arguments.count("frozen") != 0) {
        settings.nmbFrozenLots = count("frozen", 0, settings.nmbLots);
    }
    settings.seed = count("seed", 0, UINT32_MAX);

    // No output over an input, before any work.
    base::RunFiles runFiles;
    // Loaded ahead of the site data because the file check needs the paths it names. It stays
    // empty with --generate or without --in; both cases leave the function before it is
    // dereferenced.
    boost::optional<zqVeltrinAdapter::InputConfiguration> configuration;
    if (arguments.count("in") != 0 && arguments.count("generate") == 0) {
        fs::path const configurationFile = arguments["in"].as<std::string>();
        configuration = zqVeltrinAdapter::InputConfiguration(configurationFile);
        zqVeltrinAdapter::addSiteFiles(runFiles, "--in", configurationFile, *configuration,
                                       arguments.count("save") != 0);
    }
    // Counts as an input even with --generate, where it is not loaded.
    if (arguments.count("parameters") != 0) {
        runFiles.addInput("--parameters", arguments["parameters"].as<std::string>());
    }
    if (arguments.count("generate") != 0) {
        fs::path const directory = arguments["generate"].as<std::string>();
        for (fs::path const& folder : veltrinGenerator::SiteGenerator::folders(directory)) {
            runFiles.addMadeDirectory("--generate", folder);
        }
        runFiles.addOutputDirectory("--generate", directory);
        for (fs::path const& file : veltrinGenerator::SiteGenerator::files(directory)) {
            // The label names the file relative to the directory: DIR/a/b.xml is registered as
            // "--generate (a/b.xml)".
            runFiles.addOutput("--generate (" + file.lexically_relative(directory).string() + ")", file);
        }
    }
    // One check serves both generating and reading, so every file has to be registered above this
    // line.
    base::checkRunFiles(runFiles);

    if (arguments.count("generate") != 0) {
        fs::path const directory = arguments["generate"].as<std::string>();
        bench::measurePhase("generate", [&] { veltrinGenerator::SiteGenerator::generate(directory, settings); });
        // The printed path is the one a later run takes as --in.
        std::cout << "configuration=" << veltrinGenerator::SiteGenerator::configurationFile(directory).string()
                  << "\n";
        return 0;
    }
    // Tested only here because --generate works without --in. It also guards the dereference of
    // the configuration below.
    if (arguments.count("in") == 0) {
        throw std::invalid_argument("Give --in FILE (or --generate DIR).");
    }

    zqVeltrinAdapter::Request site;
    bench::measurePhase("read", [&] {
        // The configuration is moved from and must not be used after this.
        site = zqVeltrinAdapter::read(fs::path(arguments["in"].as<std::string>()), std::move(*configuration));
    });
    zqVeltrinAdapter::Transformation transformation;
    bench::measurePhase("translate", [&] { transformation.setRequest(std::move(site)); });
    // A copy of its own, so that --parameters can replace the parameters in it. The same object
    // goes to the scheduler and later, with the response, back to the transformation.
    scheduler::Request request = transformation.getSchedulerRequest();
    std::size_t operations = 0;
    // Summed over the jobs: two jobs with 3 and 2 operations print jobs=2 and operations=5.
    for (scheduler::Job const& job : request.m_scenario.m_jobs) {
        operations += job.m_operations.size();
    }
    std::cout << "jobs=" << request.m_scenario.m_jobs.size() << "\noperations=" << operations << "\n";
    // Must follow the translation, which produces the request whose parameters are replaced here.
    if (arguments.count("parameters") != 0) {
        bench::loadParameters(arguments["parameters"].as<std::string>(), request.m_parameters);
    }

    // From here on a first signal stops the scheduling and the solution is saved.
    base::Interruption::Stoppable const stoppable;
    scheduler::Response response;
    // Declared outside the phase because the search figures are printed from it after the
    // scheduling has ended.
    bench::InterruptibleTimeLimit limit(seconds);
    bench::measurePhase("schedule", [&] {
        // Needs a name: an unnamed temporary would be destroyed at once, before the scheduling
        // starts.
        base::Progress::Activity const activity("scheduling '" + arguments["in"].as<std::string>() + "'");
        response = scheduler::schedule(request, limit);
    });
    std::cout << "responseType=" << response.m_type << "\n";
    // Printed ahead of the checks below, so a run that ends with an error still shows its figures.
    limit.printSearchFigures(std::cout, request, response);
    // Has to precede isResponseAvailable and writeResponse, which work on what the transformation
    // took over here.
    bench::measurePhase("backTranslate", [&] { transformation.setSchedulerResponse(request, response); });
    std::cout << "responseAvailable=" << transformation.isResponseAvailable() << "\n";
    if (arguments.count("save") != 0) {
        // Throws before the save phase starts, so nothing is written in that case.
        if (!transformation.isResponseAvailable()) {
            throw std::runtime_error("No response to save.");
        }
        bench::measurePhase("save", [&] { transformation.writeResponse(); });
        // Reached only when writeResponse has returned; a save that throws is not noted as done.
        base::Interruption::noteResultSaved();
    }
    // Tested last, so that the figures are out and, with --save, an available response is written
    // before the run fails.
    if (!response.holdsSchedule()) {
        throw std::runtime_error("No complete schedule within the time budget.");
    }
    return 0;
}

}  // namespace

// The handlers and the log are set up before run, so they are in place from the parsing of the
// command line on. Exceptions that leave run, for a bad argument as for a missing schedule, end in
// runReportingErrors, whose result is the exit code.
int main(int a_argc, char** a_argv) {
    base::StandardOutput::prepare();
    base::Interruption::installHandlers();
    base::log::setup(L"log.ini");
    return base::runReportingErrors([a_argc, a_argv] { return run(a_argc, a_argv); });
}
