// Evaluated moves per second of the local search on instance files, with a
// given parameter set on one thread, and the results at a fixed budget
// checked against recorded ones.
//
//   move_rate_bench --parameters FILE [--budget N | --seconds S] [--repeat K]
//                   [--seed S] [--results FILE] INSTANCE...
//
// Each INSTANCE is a file the instance readers accept (every request in it
// counts). Each request is scheduled K times (default 1) with the parameters
// of FILE, on one thread (maxNmbThreads 1), from the file's random seed or
// --seed. The budget is either N questions of the callbacks whether to go on
// (--budget, default 20000; the local search asks once per move, so a run is
// deterministic and a budget of N makes about N moves) or S seconds
// (--seconds). Output: one line per run (instance, budget, evaluated moves,
// makespan, objective levels, all ten indicators, seconds, moves per second of
// the whole call; "-" for the makespan, the levels and the indicators of a run
// that completed no construction, which ends the program with exit code 1),
// then the mean moves per second over the requests (of each request's best
// repetition).
//
// --results names a file of recorded results, one tab-separated line per
// request and budget: identifier, budget, evaluated moves, makespan and the
// indicators (comma separated, as printed). With it every run with a budget of questions must be
// recorded and must match. Each result is checked for validity besides. Every
// request is read before the first is scheduled; one without an operation to
// move is refused (bench::requireOperationsToMove).
// Logging is configured from "log.ini" in the working directory.
// Every number of the command line is checked before any work
// (base::commandLine): --seconds above 0 and at most 1000000, the counts from
// 1 (the seed from 0) to 4294967295. Exit code 0 on success, 1 on bad
// arguments, a failed check or an error.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <exception>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "base/archive/persistence.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/text/commandLineNumbers.h"
#include "base/text/filename.h"
#include "common/Figure.h"
#include "common/assertValidSchedule.h"
#include "common/forEachOption.h"
#include "common/readRequests.h"
#include "common/requireOperationsToMove.h"
#include "common/runProgram.h"
#include "common/tableFields.h"
#include "common/tableLines.h"
#include "importer/Collection.h"
#include "importer/readerSupport.h"
#include "scheduler/model/Callbacks.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "scheduler/schedule.h"

namespace {

struct Options {
    std::string m_parameters;
    unsigned m_budget = 20000;
    double m_seconds = 0.0;  // 0: the budget of questions applies
    unsigned m_nmbRepetitions = 1;
    bool m_seedGiven = false;
    unsigned m_seed = 0;
    std::string m_results;
    std::vector<std::string> m_instances;
};

Options parse(int a_argc, char** a_argv) {
    namespace commandLine = base::commandLine;
    Options options;
    bool budgetGiven = false;
    bench::forEachOption(a_argc, a_argv, [&options, &budgetGiven](std::string const& option, auto const& value) {
        auto const count = [&](std::uint64_t a_min) {
            return static_cast<unsigned>(commandLine::readCount(option, value(), a_min, UINT32_MAX));
        };
        if (option == "--parameters") {
            options.m_parameters = value();
        } else if (option == "--budget") {
            options.m_budget = count(1);
            budgetGiven = true;
        } else if (option == "--seconds") {
            options.m_seconds = commandLine::readSeconds(option, value(), false);
        } else if (option == "--repeat") {
            options.m_nmbRepetitions = count(1);
        } else if (option == "--seed") {
            options.m_seed = count(0);
            options.m_seedGiven = true;
        } else if (option == "--results") {
            options.m_results = value();
        } else if (!option.empty() && option[0] == '-') {
            throw std::invalid_argument("unknown option '" + option + "'");
        } else {
            options.m_instances.push_back(option);
        }
    });
    if (budgetGiven && options.m_seconds > 0.0) {
        throw std::invalid_argument("--budget and --seconds: give one of them, not both");
    }
    if (options.m_parameters.empty()) {
        throw std::invalid_argument("--parameters: a parameter file is needed");
    }
    if (options.m_instances.empty()) {
        throw std::invalid_argument("no instance file given");
    }
    return options;
}

// Stops at the given question or once the time limit has passed; wants no
// response before the final one.
class BudgetCallbacks : public scheduler::Callbacks {
public:
    BudgetCallbacks(unsigned a_budget, double a_seconds)
        : m_budget(a_seconds > 0.0 ? 0 : a_budget),
          m_deadline(std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(a_seconds))) {}

    bool shouldContinueComputation() const override {
        if (m_budget == 0) {
            return std::chrono::steady_clock::now() < m_deadline;
        }
        return m_nmbQuestions.fetch_add(1, std::memory_order_relaxed) < m_budget;
    }
    bool shouldEmit(scheduler::ResponseType) const override { return false; }
    void set(scheduler::Response&&) override {}

private:
    unsigned const m_budget;
    std::chrono::steady_clock::time_point const m_deadline;
    mutable std::atomic<unsigned> m_nmbQuestions{0};
};

struct Result {
    unsigned long m_nmbMoves = 0;
    long m_makespan = 0;
    std::string m_indicators;
};

bool operator==(Result const& a_lhs, Result const& a_rhs) {
    return a_lhs.m_nmbMoves == a_rhs.m_nmbMoves && a_lhs.m_makespan == a_rhs.m_makespan &&
           a_lhs.m_indicators == a_rhs.m_indicators;
}

std::ostream& operator<<(std::ostream& a_stream, Result const& a_result) {
    return a_stream << "evaluatedMoves=" << a_result.m_nmbMoves << " makespan=" << a_result.m_makespan
                    << " indicators=" << a_result.m_indicators;
}

using Recorded = std::map<std::pair<std::string, unsigned>, Result>;

constexpr std::size_t MAX_INDICATORS_LENGTH = 10 * 24 + 9;

Recorded readRecorded(std::string const& a_file) {
    Recorded recorded;
    bench::forEachTableLine(a_file, [&a_file, &recorded](std::string const& a_line, unsigned a_number) {
        if (a_line.empty() || a_line[0] == '#') {
            return;
        }
        std::vector<std::string> const fields = bench::splitFields(a_line, '\t');
        std::string const where = "'" + a_file + "' line " + std::to_string(a_number);
        if (fields.size() < 5) {
            throw std::runtime_error(where + ": cannot read the line '" + importer::shownToken(a_line) + "'");
        }
        std::string const& identifier = fields[0];
        auto const budget = bench::readWholeField<unsigned>(fields[1], a_file, a_number, "budget", 0, UINT_MAX);
        Result result;
        result.m_nmbMoves = bench::readWholeField<unsigned long>(fields[2], a_file, a_number, "moves", 0, ULONG_MAX);
        result.m_makespan = bench::readWholeField<long>(fields[3], a_file, a_number, "makespan", 0, LONG_MAX);
        result.m_indicators = fields[4];
        // Ten numbers of at most 24 characters each, separated by commas.
        if (result.m_indicators.size() > MAX_INDICATORS_LENGTH) {
            throw std::runtime_error(where + ": the indicators '" + importer::shownToken(result.m_indicators) +
                                     "' are longer than ten indicators can be");
        }
        recorded[{identifier, budget}] = result;
    }, bench::EmptyLines::skipped);
    return recorded;
}

// One scheduling call: prints its line, checks the result and returns its
// moves per second; throws on a failed check.
double runOnce(Options const& a_options, scheduler::Request const& a_request, Recorded const* a_recorded) {
    BudgetCallbacks callbacks(a_options.m_budget, a_options.m_seconds);
    auto const start = std::chrono::steady_clock::now();
    scheduler::Response const response = scheduler::schedule(a_request, callbacks);
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    Result result;
    result.m_nmbMoves = response.m_statistics.m_nmbEvaluatedMoves;
    result.m_makespan = response.m_indicators.m_makespan.getSeconds();
    std::ostringstream levels;
    levels << std::setprecision(17);
    scheduler::IndicatorComparator::Rating const rating =
        scheduler::IndicatorComparator(a_request.m_objectiveFunction).getRating(response.m_indicators);
    for (std::size_t i = 0; i < rating.size(); ++i) {
        levels << (i == 0 ? "" : ",") << rating[i];
    }
    scheduler::Indicators const& indicators = response.m_indicators;
    std::ostringstream values;
    values << std::setprecision(17) << indicators.m_makespan.getSeconds() << ',' << indicators.m_weightedWaitingRatio
           << ',' << indicators.m_totalWeightedCompletionTime << ',' << indicators.m_totalWeightedTardiness << ','
           << indicators.m_maximumLateness << ',' << indicators.m_nmbTimeLagViolations << ','
           << indicators.m_timeLagViolationSeverity << ',' << indicators.m_timeLagViolationExceedance << ','
           << indicators.m_totalScore << ',' << indicators.m_overallTargetSatisfaction;
    result.m_indicators = values.str();
    double const movesPerSecond = static_cast<double>(result.m_nmbMoves) / seconds;
    // A response without a schedule has no figures of one (bench::Figure).
    auto const ofSchedule = [&response](std::string const& a_text) {
        return bench::scheduleFigure(response, [a_text](std::ostream& a_out) { a_out << a_text; });
    };
    std::cout << "instance=" << a_request.m_identifier << " budget="
              << (a_options.m_seconds > 0.0 ? base::commandLine::formatSeconds(a_options.m_seconds) + "s"
                                            : std::to_string(a_options.m_budget))
              << " evaluatedMoves=" << result.m_nmbMoves
              << " makespan=" << ofSchedule(std::to_string(result.m_makespan)) << " levels=" << ofSchedule(levels.str())
              << " indicators=" << ofSchedule(result.m_indicators) << " seconds=" << seconds
              << " movesPerSecond=" << std::fixed << std::setprecision(0) << movesPerSecond << std::defaultfloat
              << std::setprecision(6) << std::endl;

    if (!response.holdsSchedule()) {
        throw std::runtime_error(a_request.m_identifier + ": no construction completed within the budget");
    }
    bench::assertValidSchedule(response, a_request);
    if (result.m_makespan <= 0 || response.m_indicators.m_makespan < response.m_utopiaIndicators.m_makespan) {
        throw std::runtime_error(a_request.m_identifier + ": makespan not positive or below the lower bound");
    }
    if (a_recorded != nullptr && a_options.m_seconds == 0.0) {
        auto const it = a_recorded->find({a_request.m_identifier, a_options.m_budget});
        if (it == a_recorded->end()) {
            throw std::runtime_error(a_request.m_identifier + ": no result recorded for the budget " +
                                     std::to_string(a_options.m_budget));
        }
        if (!(it->second == result)) {
            std::ostringstream message;
            message << a_request.m_identifier << ": recorded " << it->second << ", got " << result;
            throw std::runtime_error(message.str());
        }
    }
    return movesPerSecond;
}

// Every request of every instance file, with the mean moves per second.
int runAll(Options const& a_options) {
    std::vector<std::pair<std::string, std::string>> files{{"--parameters", a_options.m_parameters},
                                                           {"--results", a_options.m_results}};
    for (std::string const& instance : a_options.m_instances) {
        files.emplace_back("argument", instance);
    }
    bench::checkInputFiles(files);
    scheduler::Parameters parameters;
    base::persistence::loadFromFile(base::filename::fromFsString(a_options.m_parameters), parameters);
    parameters.m_maxNmbThreads = 1;
    if (a_options.m_seedGiven) {
        parameters.m_randomSeed = a_options.m_seed;
    }
    Recorded recorded;
    if (!a_options.m_results.empty()) {
        recorded = readRecorded(a_options.m_results);
    }
    // Every request is read and checked before the first is scheduled.
    std::vector<scheduler::Request> requests;
    for (std::string const& file : a_options.m_instances) {
        for (scheduler::Request& request : bench::readRequests(file)) {
            request.m_parameters = parameters;
            if (request.m_identifier.empty()) {
                request.m_identifier = boost::filesystem::path(file).stem().string();
            }
            bench::requireOperationsToMove(request, request.m_identifier);
            requests.push_back(std::move(request));
        }
    }
    double sumOfRates = 0.0;
    unsigned nmbRequests = 0;
    for (scheduler::Request const& request : requests) {
        double best = 0.0;
        for (unsigned k = 0; k < a_options.m_nmbRepetitions; ++k) {
            best = std::max(best, runOnce(a_options, request, a_options.m_results.empty() ? nullptr : &recorded));
        }
        sumOfRates += best;
        ++nmbRequests;
    }
    std::cout << "requests=" << nmbRequests << " meanMovesPerSecond=" << std::fixed << std::setprecision(0)
              << sumOfRates / nmbRequests << std::endl;
    return 0;
}

}  // namespace

int main(int a_argc, char** a_argv) {
    base::StandardOutput::prepare();
    // A signal ends the run at once, what it printed written out and the stop said.
    base::Interruption::installHandlers();
    return bench::runProgram("move_rate_bench", a_argc, a_argv, parse, runAll);
}
