// Schedules a random job shop, or every request of an instance or request file,
// with the given parameters and budget, checks each result and prints one line
// per scheduling call: the instance, the seed, the best makespan (and the
// objective's levels) with a lower bound, the seconds until the best was found,
// the evaluated moves and the moves per second.
//
//   engine_bench [--jobs N] [--machines M] [--file PATH] [--instance NAME]
//                [--seed S] [--repeat K] [--method list|greedy] [--runs R]
//                [--threads T] [--hill-climbing] [--annealing] [--defaults]
//                [--time-limit SECONDS] [--help]
//
// --file reads the requests of any file a reader accepts (Taillard, job-shop
// collection, stored requests, ...); --instance keeps the one with that
// identifier. --defaults keeps the file's (or the default) search parameters
// apart from runs, threads and seed. --runs is the iteration budget
// (constructions, each followed by the enabled local searches); --time-limit
// stops the computation through the callbacks; --repeat K makes K calls with
// the seeds S, S+1, ... A call that completed no construction prints "-" for
// the makespan, the levels and the time to the best (bench::Figure) and ends
// the program with exit code 1.
// Logging is configured from "log.ini" in the working directory.
// A request without an operation to move is refused before any scheduling
// (bench::requireOperationsToMove).
// Every number of the command line is checked before any work
// (base::commandLine). Exit code 0 on success, 1 on bad arguments, a failed
// check or an error, reported in one line (--help prints the usage).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/log/Logging.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/text/commandLineNumbers.h"
#include "common/Figure.h"
#include "common/assertValidSchedule.h"
#include "common/forEachOption.h"
#include "common/readRequests.h"
#include "common/requireOperationsToMove.h"
#include "common/runProgram.h"
#include "importer/Collection.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/Callbacks.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "scheduler/schedule.h"

namespace {

char const* const USAGE =
    "Usage: engine_bench [options]\n"
    "  --jobs N              jobs of the generated job shop (default 20; 1 to 100000)\n"
    "  --machines M          machines of the generated job shop (default 5; 1 to 1000;\n"
    "                        jobs x machines at most 1000000)\n"
    "  --file PATH           every request of this instance or request file instead\n"
    "  --instance NAME       of the file's requests only the one with this identifier\n"
    "  --seed S              seed of the generated job shop and of the search (default 1)\n"
    "  --repeat K            K calls with the seeds S, S+1, ... (default 1)\n"
    "  --method list|greedy  construction method (default list)\n"
    "  --runs R              constructions, each followed by the enabled local searches (default 1)\n"
    "  --threads T           threads (default 1; 1 to 256)\n"
    "  --hill-climbing       hill climbing after each construction\n"
    "  --annealing           simulated annealing after each construction\n"
    "  --defaults            the file's (or the default) search parameters, apart from runs,\n"
    "                        threads and seed\n"
    "  --time-limit SECONDS  stop the computation after this time (default 0: none; at most 1000000)\n"
    "  --help                print this text and exit\n"
    "Other counts go from 1 (the seed from 0) to 4294967295.\n";

struct Options {
    bool m_help = false;
    unsigned m_nmbJobs = 20;
    unsigned m_nmbMachines = 5;
    unsigned m_seed = 1;
    bool m_greedy = false;
    unsigned m_nmbRuns = 1;
    unsigned m_nmbThreads = 1;
    bool m_hillClimbing = false;
    bool m_annealing = false;
    double m_timeLimit = 0.0;  // seconds; 0 for none
    std::string m_file;
    std::string m_instance;
    unsigned m_nmbRepetitions = 1;
    bool m_defaults = false;
};

// The largest generated job shop, and the most threads.
constexpr unsigned MAX_NMB_JOBS = 100000;
constexpr unsigned MAX_NMB_MACHINES = 1000;
constexpr std::uint64_t MAX_NMB_OPERATIONS = 1000000;
constexpr unsigned MAX_NMB_THREADS = 256;
static_assert(MAX_NMB_JOBS == 100000 && MAX_NMB_MACHINES == 1000 && MAX_NMB_OPERATIONS == 1000000 &&
                  MAX_NMB_THREADS == 256 && base::commandLine::MAX_SECONDS == 1000000.0,
              "the maxima stated in the usage text");

Options parse(int a_argc, char** a_argv) {
    namespace commandLine = base::commandLine;
    Options options;
    bench::forEachOption(a_argc, a_argv, [&options](std::string const& option, auto const& value) {
        auto const count = [&](std::uint64_t a_min, std::uint64_t a_max) {
            return static_cast<unsigned>(commandLine::readCount(option, value(), a_min, a_max));
        };
        if (option == "--help") {
            options.m_help = true;
        } else if (option == "--jobs") {
            options.m_nmbJobs = count(1, MAX_NMB_JOBS);
        } else if (option == "--machines") {
            options.m_nmbMachines = count(1, MAX_NMB_MACHINES);
        } else if (option == "--seed") {
            options.m_seed = count(0, UINT32_MAX);
        } else if (option == "--method") {
            std::string const& method = value();
            if (method != "list" && method != "greedy") {
                throw std::invalid_argument("--method: expected 'list' or 'greedy', got '" + method + "'");
            }
            options.m_greedy = method == "greedy";
        } else if (option == "--runs") {
            options.m_nmbRuns = count(1, UINT32_MAX);
        } else if (option == "--threads") {
            options.m_nmbThreads = count(1, MAX_NMB_THREADS);
        } else if (option == "--file") {
            options.m_file = value();
        } else if (option == "--instance") {
            options.m_instance = value();
        } else if (option == "--repeat") {
            options.m_nmbRepetitions = count(1, UINT32_MAX);
        } else if (option == "--defaults") {
            options.m_defaults = true;
        } else if (option == "--hill-climbing") {
            options.m_hillClimbing = true;
        } else if (option == "--annealing") {
            options.m_annealing = true;
        } else if (option == "--time-limit") {
            options.m_timeLimit = commandLine::readSeconds(option, value(), true);
        } else {
            throw std::invalid_argument("unknown option '" + option + "'");
        }
    });
    commandLine::checkProduct("--jobs", options.m_nmbJobs, "--machines", options.m_nmbMachines, MAX_NMB_OPERATIONS,
                              "operations");
    return options;
}

// Every job visits every machine once, in a random order, for 1 to 99 seconds.
scheduler::Request buildJobShop(Options const& a_options) {
    std::mt19937 random(a_options.m_seed);
    std::uniform_int_distribution<int> duration(1, 99);
    scheduler::Request request;
    for (unsigned m = 0; m < a_options.m_nmbMachines; ++m) {
        scheduler::Resource resource;
        resource.m_identifier = "M" + std::to_string(m);
        request.m_scenario.m_resources.push_back(resource);
    }
    std::vector<unsigned> machines(a_options.m_nmbMachines);
    for (unsigned m = 0; m < machines.size(); ++m) {
        machines[m] = m;
    }
    for (unsigned j = 0; j < a_options.m_nmbJobs; ++j) {
        scheduler::Job job;
        job.m_identifier = "J" + std::to_string(j);
        std::shuffle(machines.begin(), machines.end(), random);
        for (unsigned k = 0; k < machines.size(); ++k) {
            scheduler::Operation operation;
            operation.m_processingDuration = base::Duration(duration(random));
            operation.m_resources.emplace_back(machines[k], false);
            if (k + 1 < machines.size()) {
                operation.m_successorOperations = {k + 1};
            }
            job.m_operations.push_back(operation);
        }
        request.m_scenario.m_jobs.push_back(job);
    }
    return request;
}

void setParameters(Options const& a_options, unsigned a_seed, scheduler::Request& a_request) {
    scheduler::Parameters& parameters = a_request.m_parameters;
    parameters.m_nmbInitialSolutions = a_options.m_nmbRuns;
    parameters.m_maxNmbThreads = a_options.m_nmbThreads;
    parameters.m_randomSeed = a_seed;
    if (a_options.m_defaults) {
        return;
    }
    parameters.m_constructionHeuristicParameters.m_method =
        a_options.m_greedy ? scheduler::ConstructionHeuristicParameters::Method::GreedyJobInsertions
                           : scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
    parameters.m_performHillClimbing = a_options.m_hillClimbing;
    parameters.m_performSimulatedAnnealing = a_options.m_annealing;
}

std::vector<scheduler::Request> loadRequests(Options const& a_options) {
    if (a_options.m_file.empty()) {
        scheduler::Request request = buildJobShop(a_options);
        request.m_identifier = "random" + std::to_string(a_options.m_nmbJobs) + "x" +
                               std::to_string(a_options.m_nmbMachines) + "-" + std::to_string(a_options.m_seed);
        return {request};
    }
    std::vector<scheduler::Request> requests = bench::readRequests(a_options.m_file);
    if (!a_options.m_instance.empty()) {
        std::vector<scheduler::Request> kept;
        for (scheduler::Request& request : requests) {
            if (request.m_identifier == a_options.m_instance) {
                kept.push_back(std::move(request));
            }
        }
        requests = std::move(kept);
    }
    if (requests.empty()) {
        throw std::invalid_argument("no request read from '" + a_options.m_file + "'" +
                                    (a_options.m_instance.empty() ? "" : " named '" + a_options.m_instance + "'"));
    }
    for (scheduler::Request const& request : requests) {
        bench::requireOperationsToMove(request, request.m_identifier.empty() ? a_options.m_file : request.m_identifier);
    }
    return requests;
}

// The larger of the longest job (along its first route) and the most loaded machine (first demand of each
// operation); a lower bound of the makespan for job shops.
long lowerBound(scheduler::Request const& a_request) {
    std::vector<long> load(a_request.m_scenario.m_resources.size(), 0);
    long bound = 0;
    for (scheduler::Job const& job : a_request.m_scenario.m_jobs) {
        long length = 0;
        for (scheduler::Operation const& operation : job.m_operations) {
            length += operation.m_processingDuration.getSeconds();
            if (!operation.m_resources.empty()) {
                load[operation.m_resources.front().m_resourceIndex] += operation.m_processingDuration.getSeconds();
            }
        }
        bound = std::max(bound, length);
    }
    for (long const machineLoad : load) {
        bound = std::max(bound, machineLoad);
    }
    return bound;
}

// Stops once the time limit has passed; takes only the incumbent's responses,
// to note when the best was found.
class TimeLimitCallbacks : public scheduler::Callbacks {
public:
    explicit TimeLimitCallbacks(double a_timeLimit)
        : m_deadline(std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(a_timeLimit))),
          m_limited(a_timeLimit > 0.0) {}

    bool shouldContinueComputation() const override {
        return !m_limited || std::chrono::steady_clock::now() < m_deadline;
    }
    bool shouldEmit(scheduler::ResponseType a_type) const override {
        return a_type == scheduler::ResponseType::Initial || a_type == scheduler::ResponseType::Improved;
    }
    // Called under the engine's lock.
    void set(scheduler::Response&& a_response) override { m_timeToBest = a_response.m_statistics.m_elapsedSeconds; }
    // None while no complete schedule was found.
    std::optional<double> const& getTimeToBest() const { return m_timeToBest; }

private:
    std::optional<double> m_timeToBest;
    std::chrono::steady_clock::time_point const m_deadline;
    bool const m_limited;
};

// One scheduling call: prints its line and checks the result; false on a failed check.
bool runOnce(Options const& a_options, scheduler::Request const& a_request, unsigned a_seed) {
    TimeLimitCallbacks callbacks(a_options.m_timeLimit);
    scheduler::Response const response = scheduler::schedule(a_request, callbacks);

    scheduler::Statistics const& statistics = response.m_statistics;
    long const bound = lowerBound(a_request);
    double const seconds = statistics.m_elapsedSeconds;
    scheduler::Parameters const& parameters = a_request.m_parameters;
    std::cout << "instance=" << a_request.m_identifier << " jobs=" << a_request.m_scenario.m_jobs.size()
              << " machines=" << a_request.m_scenario.m_resources.size() << " seed=" << a_seed
              << " method=" << parameters.m_constructionHeuristicParameters.m_method
              << " hillClimbing=" << (parameters.m_performHillClimbing ? "1" : "0")
              << " annealing=" << (parameters.m_performSimulatedAnnealing ? "1" : "0")
              << " runs=" << parameters.m_nmbInitialSolutions << " threads=" << parameters.m_maxNmbThreads
              << " timeLimit=" << base::commandLine::formatSeconds(a_options.m_timeLimit) << " type=" << response.m_type << " makespan="
              << bench::scheduleFigure(response,
                                       [&response](std::ostream& a_out) { a_out << response.m_indicators.m_makespan; })
              << " levels=" << bench::scheduleFigure(response, [&](std::ostream& a_out) {
                     scheduler::IndicatorComparator::Rating const levels =
                         scheduler::IndicatorComparator(a_request.m_objectiveFunction).getRating(response.m_indicators);
                     for (std::size_t i = 0; i < levels.size(); ++i) {
                         a_out << (i == 0 ? "" : ",") << levels[i];
                     }
                 })
              << " lowerBound=" << bound << " constructed=" << statistics.m_nmbConstructedSolutions
              << " timeToBest=" << bench::figureOf(callbacks.getTimeToBest())
              << " evaluatedMoves=" << statistics.m_nmbEvaluatedMoves
              << " seconds=" << seconds << " movesPerSecond="
              << (seconds > 0.0 ? static_cast<double>(statistics.m_nmbEvaluatedMoves) / seconds : 0.0) << std::endl;

    if (!response.holdsSchedule()) {
        std::cerr << "engine_bench: no construction completed within the budget\n";
        return false;
    }
    bench::assertValidSchedule(response, a_request);
    if (response.m_indicators.m_makespan.getSeconds() < bound) {
        std::cerr << "engine_bench: makespan below the lower bound " << bound << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int a_argc, char** a_argv) {
    base::StandardOutput::prepare();
    // A signal ends the run at once, what it printed written out and the stop said.
    base::Interruption::installHandlers();
    base::log::setup(L"log.ini");
    return bench::runReporting("engine_bench", [a_argc, a_argv]() -> int {
        Options const options = parse(a_argc, a_argv);
        if (options.m_help) {
            std::cout << USAGE;
            return 0;
        }
        bench::checkInputFiles({{"--file", options.m_file}});
        std::vector<scheduler::Request> requests = loadRequests(options);
        bool ok = true;
        for (scheduler::Request& request : requests) {
            for (unsigned k = 0; k < options.m_nmbRepetitions; ++k) {
                unsigned const seed = options.m_seed + k;
                setParameters(options, seed, request);
                ok = runOnce(options, request, seed) && ok;
            }
        }
        return ok ? 0 : 1;
    });
}
