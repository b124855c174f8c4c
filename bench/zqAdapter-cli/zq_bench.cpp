// End-to-end check and benchmark of the ZQ XML adapter: reads a ZQ XML
// directory, translates it, schedules it for a time budget, translates the
// schedule back and writes the response file, printing key=value lines with
// the seconds and peak resident memory of each phase. With --generate it
// writes a made-up fab directory instead. SIGINT or SIGTERM ends the
// scheduling as its time budget would and the response is still written; in
// any other phase, and as a second signal, it ends the program at once without
// leaving a partial file. Either way the exit code is 128 plus the signal.
// Every number of the command line is checked before any work
// (base::commandLine); a run without a complete schedule prints "-" for the
// figures of a schedule (bench::Figure) and ends with exit code 1, whether or
// not --out is given. No output may be an input (a file of
// the --in directory included) or the other output (base::RunFiles).
#include <chrono>
#include <iostream>
#include <string>

#include <boost/filesystem.hpp>
#include <boost/program_options.hpp>

#include "base/archive/persistence.h"
#include "base/files/RunFiles.h"
#include "base/files/TemporaryFile.h"
#include "base/log/Logging.h"
#include "base/progress/Progress.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/run/checkRunFiles.h"
#include "base/run/runReportingErrors.h"
#include "base/text/commandLineNumbers.h"
#include "base/text/filename.h"
#include "common/Figure.h"
#include "common/InterruptibleTimeLimit.h"
#include "common/loadParameters.h"
#include "common/memoryUsage.h"
#include "scheduler/model/Callbacks.h"
#include "scheduler/schedule.h"
#include "zqAdapter/Transformation.h"
#include "zqAdapter/read.h"
#include "zqAdapter/write.h"
#include "zqGenerator/FabGenerator.h"

namespace {

namespace fs = boost::filesystem;
namespace po = boost::program_options;
namespace commandLine = base::commandLine;

zqAdapter::Parameters::Model modelNamed(std::string const& a_name) {
    for (auto model : {zqAdapter::Parameters::Model::SimplifiedWithBatching,
                       zqAdapter::Parameters::Model::DetailedWithoutBatching,
                       zqAdapter::Parameters::Model::AcademicComplexJobShops}) {
        std::ostringstream name;
        name << model;
        if (name.str() == a_name) {
            return model;
        }
    }
    throw std::invalid_argument("Unknown model '" + a_name +
                                "' (SimplifiedWithBatching, DetailedWithoutBatching or AcademicComplexJobShops).");
}

int run(int a_argc, char** a_argv) {
    using FabSettings = zqGenerator::FabGenerator::Settings;
    static_assert(FabSettings::maxNmbLots == 100000 && FabSettings::maxNmbSteps == 1000 &&
                      FabSettings::maxNmbLotSteps == 1000000 && commandLine::MAX_SECONDS == 1000000.0,
                  "the maxima stated in the options' texts");
    po::options_description options("zq_bench options");
    options.add_options()("help", "this text")("in", po::value<std::string>(), "ZQ XML directory to read")(
        "model", po::value<std::string>()->default_value("SimplifiedWithBatching"), "translation model")(
        "import-hold", "import lots on hold too")("parameters", po::value<std::string>(),
                                                  "a \"Parameters\" archive replacing the request's parameters")(
        "seconds", po::value<std::string>()->default_value("10"),
        "time budget of the scheduling in seconds (above 0, at most 1000000)")(
        "out", po::value<std::string>(), "ZQ response file to write")(
        "request", po::value<std::string>(), "file to store the built request in")(
        "generate", po::value<std::string>(), "write a generated ZQ XML directory there instead")(
        "lots", po::value<std::string>()->default_value("50"), "lots of the generated directory (1 to 100000)")(
        "steps", po::value<std::string>()->default_value("5"),
        "route steps of the generated directory (1 to 1000; lots x steps at most 1000000)")(
        "seed", po::value<std::string>()->default_value("1"), "seed of the generated directory (0 to 4294967295)");
    po::variables_map arguments;
    po::store(po::parse_command_line(a_argc, a_argv, options), arguments);
    po::notify(arguments);
    if (arguments.count("help") != 0) {
        std::cout << options << "\n";
        return 0;
    }
    // Every number is checked before any work.
    auto const text = [&arguments](char const* a_name) { return arguments[a_name].as<std::string>(); };
    double const seconds = commandLine::readSeconds("--seconds", text("seconds"), false);
    FabSettings settings;
    settings.nmbLots = static_cast<unsigned>(commandLine::readCount("--lots", text("lots"), 1, FabSettings::maxNmbLots));
    settings.nmbSteps =
        static_cast<unsigned>(commandLine::readCount("--steps", text("steps"), 1, FabSettings::maxNmbSteps));
    commandLine::checkProduct("--lots", settings.nmbLots, "--steps", settings.nmbSteps, FabSettings::maxNmbLotSteps,
                              "lot steps");
    settings.seed = static_cast<std::uint32_t>(commandLine::readCount("--seed", text("seed"), 0, UINT32_MAX));

    // No output over an input, nor two outputs into one file, before any work.
    base::RunFiles runFiles;
    auto const path = [&arguments](char const* a_name) { return fs::path(arguments[a_name].as<std::string>()); };
    if (arguments.count("in") != 0) {
        runFiles.addInputDirectory("--in", path("in"));
    }
    if (arguments.count("parameters") != 0) {
        runFiles.addInput("--parameters", path("parameters"));
    }
    for (char const* const option : {"out", "request"}) {
        if (arguments.count(option) != 0) {
            runFiles.addOutput(std::string("--") + option, path(option));
        }
    }
    if (arguments.count("generate") != 0) {
        runFiles.addMadeDirectory("--generate", path("generate"));
        runFiles.addOutputDirectory("--generate", path("generate"));
        for (fs::path const& file : zqGenerator::FabGenerator::files(path("generate"), settings)) {
            runFiles.addOutput("--generate (" + file.filename().string() + ")", file);
        }
    }
    base::checkRunFiles(runFiles);

    if (arguments.count("generate") != 0) {
        bench::measurePhase("generate", [&] { zqGenerator::FabGenerator::generate(arguments["generate"].as<std::string>(), settings); });
        return 0;
    }
    if (arguments.count("in") == 0) {
        throw std::invalid_argument("Give --in DIR (or --generate DIR).");
    }
    // Output files that are no regular files are refused before any work.
    for (char const* const option : {"out", "request"}) {
        if (arguments.count(option) != 0) {
            base::TemporaryFile::checkTarget(arguments[option].as<std::string>());
        }
    }

    zqAdapter::Parameters parameters;
    parameters.model = modelNamed(arguments["model"].as<std::string>());
    parameters.importLotStatusHold = arguments.count("import-hold") != 0;

    zqAdapter::Request fab;
    bench::measurePhase("read", [&] { fab = zqAdapter::read(arguments["in"].as<std::string>()); });
    zqAdapter::Transformation transformation;
    bench::measurePhase("translate", [&] { transformation.setRequest(parameters, std::move(fab)); });
    scheduler::Request request = transformation.getSchedulerRequest();
    std::size_t operations = 0;
    for (scheduler::Job const& job : request.m_scenario.m_jobs) {
        operations += job.m_operations.size();
    }
    std::cout << "jobs=" << request.m_scenario.m_jobs.size() << "\noperations=" << operations << "\n";
    if (arguments.count("request") != 0) {
        base::persistence::saveToFile(base::filename::fromFsString(arguments["request"].as<std::string>()), request);
    }
    if (arguments.count("parameters") != 0) {
        bench::loadParameters(arguments["parameters"].as<std::string>(), request.m_parameters);
    }

    // From here on a first signal stops the scheduling and the response is written.
    base::Interruption::Stoppable const stoppable;
    scheduler::Response response;
    bench::InterruptibleTimeLimit limit(seconds);
    bench::measurePhase("schedule", [&] {
        base::Progress::Activity const activity("scheduling '" + arguments["in"].as<std::string>() + "'");
        response = scheduler::schedule(request, limit);
    });
    std::cout << "responseType=" << response.m_type << "\n";
    limit.printSearchFigures(std::cout, request, response);
    bench::measurePhase("backTranslate", [&] { transformation.setSchedulerResponse(request, response); });
    // No response without a schedule: no steps to count.
    std::cout << "outputSteps=" << bench::figureIf(transformation.isResponseAvailable(), [&](std::ostream& a_out) {
        a_out << transformation.getResponse().m_outputLotRouteSteps.size();
    }) << "\n";

    if (arguments.count("out") != 0) {
        fs::path const out = arguments["out"].as<std::string>();
        if (!transformation.isResponseAvailable()) {
            throw std::runtime_error("No response to write to " + out.string() + ".");
        }
        bench::measurePhase("write", [&] { zqAdapter::write(transformation.getResponse(), out); });
        base::Interruption::noteResultSaved();
        std::cout << "fileBytes=" << fs::file_size(out) << "\n";
    }
    if (!response.holdsSchedule()) {
        throw std::runtime_error("No complete schedule within the time budget.");
    }
    return 0;
}

}  // namespace

int main(int a_argc, char** a_argv) {
    base::StandardOutput::prepare();
    // Also ignores SIGPIPE and SIGXFSZ: a reader of the report that goes away
    // must not end the run, writes to the closed pipe fail instead, and so do
    // writes past the file-size limit.
    base::Interruption::installHandlers();
    base::log::setup(L"log.ini");
    return base::runReportingErrors([a_argc, a_argv] { return run(a_argc, a_argv); });
}
