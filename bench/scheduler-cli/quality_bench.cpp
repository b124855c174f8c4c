// Quality of the constructions and of a local search with a fixed budget, on a
// set of instances, so that a change of how the engine rates schedules can be
// checked against the results before it.
//
//   quality_bench [--seeds K] [--first-seed S] [--limit R] [--methods LIST] INSTANCE...
//   quality_bench --compare BEFORE.tsv AFTER.tsv
//
// An INSTANCE is a Veltrin site configuration file (*.cfg, its paths counted
// from its own folder), a directory of ZQ
// XML files (scheduled with the adapter's default model), or any file the
// instance readers accept (every request in it counts). Each instance is
// scheduled once per seed S, S+1, ... by each method of LIST (comma
// separated, default "greedy,list,search"), on one thread with one run:
//   greedy  greedy job insertion alone,
//   list    list scheduling alone,
//   search  greedy job insertion, then late-acceptance hill climbing (history
//           length 1, resequencing and reassignment on) until R consecutive
//           moves did not improve (default 1000).
// The budgets are counted in moves, never in time, so a run is deterministic.
// Every instance is read before the first is scheduled; one without an
// operation to move is refused (bench::requireOperationsToMove).
// Output: one tab-separated line per run (instance, method, seed, first level
// of the objective, makespan, all levels, evaluated moves, seconds).
//
// --compare reads two such outputs and prints a Markdown table: per instance
// and method the mean first level and mean makespan over the seeds before and
// after, then per method the mean relative change of the first level over the
// instances (negative is better) and how many instances got better or worse.
// Nothing to do is an error: an empty method list is refused, and so is a
// comparison of two outputs that share no instance and method.
//
// Every number of the command line is checked before any work
// (base::commandLine). Exit code 0 on success, 1 on bad arguments or an
// error, reported in one line (--help prints the usage).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/optional/optional.hpp>

#include "base/files/RunFiles.h"
#include "base/files/fileAccess.h"
#include "base/log/Logging.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/run/checkRunFiles.h"
#include "base/text/commandLineNumbers.h"
#include "common/Figure.h"
#include "common/forEachOption.h"
#include "common/readRequests.h"
#include "common/requireOperationsToMove.h"
#include "common/runProgram.h"
#include "common/tableFields.h"
#include "common/tableLines.h"
#include "importer/Collection.h"
#include "scheduler/model/Callbacks.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "scheduler/schedule.h"
#include "zqAdapter/Transformation.h"
#include "zqAdapter/read.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinAdapter/read.h"
#include "zqVeltrinAdapter/siteFiles.h"

namespace {

namespace fs = boost::filesystem;

char const* const USAGE =
    "Usage: quality_bench [--seeds K] [--first-seed S] [--limit R] [--methods LIST] INSTANCE...\n"
    "       quality_bench --compare BEFORE.tsv AFTER.tsv\n"
    "  INSTANCE            a Veltrin site.cfg, a ZQ XML directory or an instance file\n"
    "  --seeds K           runs per instance and method, with the seeds S, S+1, ... (default 3)\n"
    "  --first-seed S      the first seed (default 1)\n"
    "  --limit R           the search ends after R moves without improvement (default 1000)\n"
    "  --methods LIST      comma-separated, of greedy, list and search (default greedy,list,search)\n"
    "  --compare B A       compare two outputs of this program, before and after\n"
    "  --help              print this text and exit\n"
    "The counts go from 1 (the first seed from 0) to 4294967295.\n";

struct Options {
    bool m_help = false;
    unsigned m_nmbSeeds = 3;
    unsigned m_firstSeed = 1;
    unsigned m_limit = 1000;
    std::vector<std::string> m_methods{"greedy", "list", "search"};
    std::vector<std::string> m_instances;
    std::vector<std::string> m_compare;
};

std::vector<std::string> split(std::string const& a_text, char a_separator) {
    std::vector<std::string> parts;
    std::istringstream stream(a_text);
    for (std::string part; std::getline(stream, part, a_separator);) {
        parts.push_back(part);
    }
    return parts;
}

Options parse(int a_argc, char** a_argv) {
    Options options;
    bench::forEachOption(a_argc, a_argv, [&options](std::string const& option, auto const& value) {
        if (option == "--help") {
            options.m_help = true;
        } else if (option == "--seeds") {
            options.m_nmbSeeds = static_cast<unsigned>(base::commandLine::readCount(option, value(), 1, UINT32_MAX));
        } else if (option == "--first-seed") {
            options.m_firstSeed = static_cast<unsigned>(base::commandLine::readCount(option, value(), 0, UINT32_MAX));
        } else if (option == "--limit") {
            options.m_limit = static_cast<unsigned>(base::commandLine::readCount(option, value(), 1, UINT32_MAX));
        } else if (option == "--methods") {
            std::string const& list = value();
            options.m_methods = split(list, ',');
            if (options.m_methods.empty() || list.back() == ',') {
                throw std::invalid_argument("--methods: expected a comma-separated list of greedy, list and search, "
                                            "got '" + list + "'");
            }
            for (std::string const& method : options.m_methods) {
                if (method != "greedy" && method != "list" && method != "search") {
                    throw std::invalid_argument("--methods: unknown method '" + method + "'");
                }
            }
        } else if (option == "--compare") {
            options.m_compare.push_back(value());
            options.m_compare.push_back(value());
        } else if (!option.empty() && option[0] == '-') {
            throw std::invalid_argument("unknown option '" + option + "'");
        } else {
            options.m_instances.push_back(option);
        }
    });
    if (options.m_compare.empty() && options.m_instances.empty() && !options.m_help) {
        throw std::invalid_argument("no instance given");
    }
    return options;
}

struct Instance {
    std::string m_name;
    scheduler::Request m_request;
};

// Runs the work with the folder as the working directory, and goes back to
// the one before, also when the work raises.
template <class Work>
auto inFolder(fs::path const& a_folder, Work a_work) -> decltype(a_work()) {
    fs::path const workingDirectory = fs::current_path();
    fs::current_path(a_folder);
    try {
        auto result = a_work();
        fs::current_path(workingDirectory);
        return result;
    } catch (...) {
        fs::current_path(workingDirectory);
        throw;
    }
}

// An instance as given, with the configuration of a site (*.cfg), whose
// paths count from the site's own folder: read from there.
struct Source {
    std::string m_path;
    boost::optional<zqVeltrinAdapter::InputConfiguration> m_site;
};

// The instance's files among the files of the run, before any of them is
// read: a site's configuration file with the files it names, a directory or
// a file.
Source addFiles(std::string const& a_path, base::RunFiles& a_files) {
    fs::path const path(a_path);
    Source source{a_path, boost::none};
    if (path.extension() == ".cfg") {
        fs::path const file = fs::absolute(path);
        base::statusOf(file);  // a folder on the way that may not be searched is named as such
        source.m_site = inFolder(file.parent_path(), [&file] { return zqVeltrinAdapter::InputConfiguration(file); });
        zqVeltrinAdapter::addSiteFiles(a_files, "argument", path, *source.m_site, false, file.parent_path());
        return source;
    }
    boost::system::error_code error;
    if (fs::is_directory(path, error)) {
        a_files.addInputDirectory("argument", path);
    } else {
        a_files.addInput("argument", path);
    }
    return source;
}

std::vector<Instance> load(Source& a_source) {
    fs::path const path(a_source.m_path);
    std::string const name = path.filename().string() == "site.cfg" ? path.parent_path().filename().string()
                                                                      : path.filename().string();
    if (a_source.m_site) {
        fs::path const file = fs::absolute(path);
        zqVeltrinAdapter::Transformation transformation;
        inFolder(file.parent_path(), [&] {
            transformation.setRequest(zqVeltrinAdapter::read(file, std::move(*a_source.m_site)));
            return 0;
        });
        return {Instance{"veltrin:" + name, transformation.getSchedulerRequest()}};
    }
    if (fs::is_directory(base::statusOf(path))) {
        zqAdapter::Transformation transformation;
        transformation.setRequest(zqAdapter::Parameters(), zqAdapter::read(path));
        return {Instance{"zq:" + name, transformation.getSchedulerRequest()}};
    }
    std::vector<Instance> instances;
    for (scheduler::Request& request : bench::readRequests(a_source.m_path)) {
        std::string const identifier = request.m_identifier.empty() ? name : request.m_identifier;
        instances.push_back(Instance{identifier, std::move(request)});
    }
    return instances;
}

class Unlimited : public scheduler::Callbacks {
public:
    bool shouldContinueComputation() const override { return true; }
    bool shouldEmit(scheduler::ResponseType) const override { return false; }
    void set(scheduler::Response&&) override {}
};

void setParameters(std::string const& a_method, unsigned a_seed, unsigned a_limit, scheduler::Request& a_request) {
    using Method = scheduler::ConstructionHeuristicParameters::Method;
    scheduler::Parameters& parameters = a_request.m_parameters;
    parameters.m_nmbInitialSolutions = 1;
    parameters.m_maxNmbThreads = 1;
    parameters.m_randomSeed = a_seed;
    parameters.m_constructionHeuristicParameters.m_method =
        a_method == "list" ? Method::ListScheduling : Method::GreedyJobInsertions;
    parameters.m_performSimulatedAnnealing = false;
    parameters.m_performHillClimbing = a_method == "search";
    scheduler::HillClimbingParameters& climbing = parameters.m_hillClimbingParameters;
    climbing.m_strategy = scheduler::HillClimbingParameters::Strategy::Stochastic;
    climbing.m_historyLength = 1;
    climbing.m_relativeIterationLimit = a_limit;
    climbing.m_performResequencing = true;
    climbing.m_performReassignment = true;
}

int runAll(Options const& a_options) {
    base::RunFiles files;
    std::vector<Source> sources;
    for (std::string const& instance : a_options.m_instances) {
        sources.push_back(addFiles(instance, files));
    }
    base::checkRunFiles(files);
    // Every instance is read and checked before the first is scheduled.
    std::vector<Instance> instances;
    for (Source& source : sources) {
        for (Instance& instance : load(source)) {
            bench::requireOperationsToMove(instance.m_request, instance.m_name);
            instances.push_back(std::move(instance));
        }
    }
    std::cout << std::setprecision(17);
    std::cout << "instance\tmethod\tseed\tlevel0\tmakespan\tlevels\tmoves\tseconds\n";
    for (Instance& instance : instances) {
        scheduler::IndicatorComparator const comparator(instance.m_request.m_objectiveFunction);
        for (std::string const& method : a_options.m_methods) {
            for (unsigned k = 0; k < a_options.m_nmbSeeds; ++k) {
                unsigned const seed = a_options.m_firstSeed + k;
                scheduler::Request request = instance.m_request;
                setParameters(method, seed, a_options.m_limit, request);
                Unlimited callbacks;
                auto const start = std::chrono::steady_clock::now();
                scheduler::Response const response = scheduler::schedule(request, callbacks);
                std::chrono::duration<double> const seconds = std::chrono::steady_clock::now() - start;
                if (!response.holdsSchedule()) {
                    throw std::runtime_error(instance.m_name + ": no complete schedule");
                }
                scheduler::IndicatorComparator::Rating const levels = comparator.getRating(response.m_indicators);
                std::ostringstream allLevels;
                for (std::size_t i = 0; i < levels.size(); ++i) {
                    allLevels << (i == 0 ? "" : ",") << std::setprecision(17) << levels[i];
                }
                std::cout << instance.m_name << '\t' << method << '\t' << seed << '\t'
                          << (levels.empty() ? 0.0 : levels.front()) << '\t'
                          << response.m_indicators.m_makespan.getSeconds() << '\t' << allLevels.str() << '\t'
                          << response.m_statistics.m_nmbEvaluatedMoves << '\t' << std::setprecision(4)
                          << seconds.count() << std::setprecision(17) << std::endl;
            }
        }
    }
    return 0;
}

// Mean first level and makespan per (instance, method), in the order first read.
struct Means {
    std::vector<std::pair<std::string, std::string>> m_keys;
    std::map<std::pair<std::string, std::string>, std::pair<double, double>> m_sums;
    std::map<std::pair<std::string, std::string>, unsigned> m_counts;

    std::pair<double, double> get(std::pair<std::string, std::string> const& a_key) const {
        auto const& sums = m_sums.at(a_key);
        double const count = m_counts.at(a_key);
        return {sums.first / count, sums.second / count};
    }
};

Means readMeans(std::string const& a_file) {
    Means means;
    bench::forEachTableLine(a_file, [&a_file, &means](std::string const& a_line, unsigned a_number) {
        if (a_number == 1) {
            return;  // the header
        }
        std::vector<std::string> const fields = bench::splitFields(a_line, '\t');
        std::string const where = a_file + ", line " + std::to_string(a_number);
        if (fields.size() < 5) {
            throw std::runtime_error(where + ": expected 8 fields");
        }
        auto const key = std::make_pair(fields[0], fields[1]);
        double const level = bench::readFractionField(fields[3], a_file, a_number, "level0");
        // Makespans are whole seconds.
        auto const makespan = static_cast<double>(
            bench::readWholeField<std::int64_t>(fields[4], a_file, a_number, "makespan", 0, INT64_MAX));
        if (means.m_counts.count(key) == 0) {
            means.m_keys.push_back(key);
        }
        auto& sums = means.m_sums[key];
        sums.first += level;
        sums.second += makespan;
        ++means.m_counts[key];
    });
    return means;
}

int compare(Options const& a_options) {
    bench::checkInputFiles({{"--compare", a_options.m_compare[0]}, {"--compare", a_options.m_compare[1]}});
    Means const before = readMeans(a_options.m_compare[0]);
    Means const after = readMeans(a_options.m_compare[1]);
    struct Summary {
        double m_sum = 0.0;
        unsigned m_count = 0;
        unsigned m_better = 0;
        unsigned m_worse = 0;
    };
    if (std::none_of(before.m_keys.begin(), before.m_keys.end(),
                     [&after](auto const& a_key) { return after.m_counts.count(a_key) > 0; })) {
        throw std::runtime_error("no instance and method in both '" + a_options.m_compare[0] + "' and '" +
                                 a_options.m_compare[1] + "'");
    }
    std::map<std::string, Summary> summaries;
    std::vector<std::string> methods;
    std::cout << "| instance | method | first level before | after | change | makespan before | after |\n"
              << "|---|---|---:|---:|---:|---:|---:|\n";
    for (auto const& key : before.m_keys) {
        if (after.m_counts.count(key) == 0) {
            continue;
        }
        auto const b = before.get(key);
        auto const a = after.get(key);
        double const scale = std::max(std::abs(b.first), 1e-12);
        double const change = (a.first - b.first) / scale;
        std::cout << "| " << key.first << " | " << key.second << " | " << std::setprecision(10) << b.first << " | "
                  << a.first << " | " << std::showpos << std::fixed << std::setprecision(3) << 100.0 * change
                  << " %" << std::noshowpos << std::defaultfloat << " | " << std::setprecision(10) << b.second
                  << " | " << a.second << " |\n";
        if (summaries.count(key.second) == 0) {
            methods.push_back(key.second);
        }
        Summary& summary = summaries[key.second];
        summary.m_sum += change;
        ++summary.m_count;
        constexpr double noise = 1e-12;
        summary.m_better += change < -noise ? 1 : 0;
        summary.m_worse += change > noise ? 1 : 0;
    }
    std::cout << "\n| method | instances | mean change of the first level | better | worse |\n"
              << "|---|---:|---:|---:|---:|\n";
    for (std::string const& method : methods) {
        Summary const& summary = summaries[method];
        std::cout << "| " << method << " | " << summary.m_count << " | " << std::showpos << std::fixed
                  << std::setprecision(3) << 100.0 * summary.m_sum / summary.m_count << " %" << std::noshowpos
                  << std::defaultfloat << " | " << summary.m_better << " | " << summary.m_worse << " |\n";
    }
    return 0;
}

}  // namespace

int main(int a_argc, char** a_argv) {
    base::StandardOutput::prepare();
    // A signal ends the run at once, what it printed written out and the stop said.
    base::Interruption::installHandlers();
    base::log::setup(L"log.ini");
    return bench::runReporting("quality_bench", [a_argc, a_argv]() -> int {
        Options const options = parse(a_argc, a_argv);
        if (options.m_help) {
            std::cout << USAGE;
            return 0;
        }
        return options.m_compare.empty() ? runAll(options) : compare(options);
    });
}
