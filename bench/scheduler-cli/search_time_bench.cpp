// How a search parameter set uses its time: the best makespan at several
// points of one run, and its gap to the best known upper bound.
//
//   search_time_bench --parameters FILE [--threads T] [--checkpoints S1,S2,...]
//                     [--seeds K] [--first-seed S] [--seed-step D] [--bounds FILE]
//                     INSTANCE...
//   search_time_bench --summary RESULTS.tsv...
//
// Each request of each INSTANCE file is scheduled once per seed (K seeds,
// default 3: S, S+D, S+2D with S 0 and D 1000 by default; the engine seeds run
// r with the parameter set's seed plus r, so seeds a step apart do not share
// runs) with the parameters of FILE on T threads (default 8), for as long as
// the last checkpoint (default 5,30,60 seconds). The makespan at a checkpoint
// is that of the best solution the run had reported by then: a 60 s run gives
// the results of runs of 5 and 30 s, as the search does not depend on its
// time limit. --bounds names a CSV file of best known bounds (instance,
// lower_bound, upper_bound, ...; the instance is the file's name without its
// extension); the gap is (makespan - upper bound) / upper bound.
//
// Output: a header and one tab-separated line per run (instance, jobs x
// machines, seed, best known, then makespan and gap per checkpoint,
// constructions, evaluated moves, seconds to the last improvement). A
// checkpoint before the run's first complete schedule has "-" for its makespan
// and gap (bench::Figure), as has the gap without a bound and the last
// improvement of a run without a schedule; a run that completed no
// construction by its last checkpoint is printed so, and once every run is
// done the program ends with exit code 1, naming its instances.
// --summary reads such lines (of one or more files) and prints a Markdown
// table of the mean gap and worst gap per class and checkpoint, over the runs
// with a gap there ("-" without any), then each run and checkpoint without a
// schedule, and the runs whose makespan got worse from one checkpoint to a
// later one (never, as a run's best only improves; the check is there for
// results merged from separate runs). Files without a result line are an
// error, and so is a field that is neither a number nor "-".
// A checkpoint's label is the shortest text of its seconds that reads back as
// exactly its value, in the form --checkpoints takes (base::commandLine::
// formatSeconds): "makespan@0.3000001s", never "0.3" for it nor "1e-07".
// --summary reads the labels back as values: files whose checkpoints differ
// in value are refused, whatever their texts, and so is a header whose labels
// are no such seconds or do not increase.
//
// Each result is checked: a valid schedule, the makespan at least the
// engine's lower bound and the known lower bound, the final makespan that of
// the last improvement. Every request is read before the first is
// scheduled; one without an operation to move is refused
// (bench::requireOperationsToMove). Logging is configured from "log.ini" in the working
// directory. Every number of the command line is checked before any work
// (base::commandLine): checkpoints above 0 and at most 1000000 seconds, 1 to
// 256 threads, the other counts from 1 (seeds and their step from 0) to
// 4294967295. Exit code 0 on success, 1 on bad arguments, a failed check or
// an error.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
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
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "scheduler/schedule.h"

namespace {

struct Options {
    std::string m_parameters;
    unsigned m_nmbThreads = 8;
    std::vector<double> m_checkpoints{5.0, 30.0, 60.0};
    unsigned m_nmbSeeds = 3;
    unsigned m_firstSeed = 0;
    unsigned m_seedStep = 1000;
    std::string m_bounds;
    std::vector<std::string> m_summaryFiles;
    std::vector<std::string> m_instances;
};

constexpr unsigned MAX_NMB_THREADS = 256;

// Increasing seconds, separated by commas; each is refused naming it.
std::vector<double> parseCheckpoints(std::string const& a_text) {
    std::vector<double> checkpoints;
    std::istringstream items(a_text);
    for (std::string item; std::getline(items, item, ',');) {
        double const seconds = base::commandLine::readSeconds("--checkpoints", item, false);
        if (!checkpoints.empty() && !(seconds > checkpoints.back())) {
            throw std::invalid_argument("--checkpoints: expected increasing seconds, got '" + a_text + "'");
        }
        checkpoints.push_back(seconds);
    }
    if (checkpoints.empty() || a_text.back() == ',') {
        throw std::invalid_argument("--checkpoints: expected increasing seconds, got '" + a_text + "'");
    }
    return checkpoints;
}

Options parse(int a_argc, char** a_argv) {
    Options options;
    bool summary = false;
    bench::forEachOption(a_argc, a_argv, [&](std::string const& option, auto const& value) {
        auto const count = [&](std::uint64_t a_min, std::uint64_t a_max) {
            return static_cast<unsigned>(base::commandLine::readCount(option, value(), a_min, a_max));
        };
        if (option == "--parameters") {
            options.m_parameters = value();
        } else if (option == "--threads") {
            options.m_nmbThreads = count(1, MAX_NMB_THREADS);
        } else if (option == "--checkpoints") {
            options.m_checkpoints = parseCheckpoints(value());
        } else if (option == "--seeds") {
            options.m_nmbSeeds = count(1, UINT32_MAX);
        } else if (option == "--first-seed") {
            options.m_firstSeed = count(0, UINT32_MAX);
        } else if (option == "--seed-step") {
            options.m_seedStep = count(0, UINT32_MAX);
        } else if (option == "--bounds") {
            options.m_bounds = value();
        } else if (option == "--summary") {
            summary = true;
        } else if (!option.empty() && option[0] == '-') {
            throw std::invalid_argument("unknown option '" + option + "'");
        } else {
            options.m_instances.push_back(option);
        }
    });
    if (summary) {
        options.m_summaryFiles.swap(options.m_instances);
        if (options.m_summaryFiles.empty()) {
            throw std::invalid_argument("--summary: no result file given");
        }
        return options;
    }
    if (options.m_parameters.empty()) {
        throw std::invalid_argument("--parameters: a parameter file is needed");
    }
    if (options.m_instances.empty()) {
        throw std::invalid_argument("no instance file given");
    }
    return options;
}

struct Bounds {
    long m_lower = 0;
    long m_upper = 0;
};

// The bounds by instance; the whole numbers by the one rule of every table
// (a refusal names the file, the line and the field).
std::map<std::string, Bounds> readBounds(std::string const& a_file) {
    std::map<std::string, Bounds> bounds;
    bench::forEachTableLine(a_file, [&a_file, &bounds](std::string const& a_line, unsigned a_number) {
        if (a_number == 1 || a_line.empty()) {
            return;  // the header
        }
        std::vector<std::string> fields = bench::splitFields(a_line, ',');
        fields.resize(std::max<std::size_t>(fields.size(), 3));
        long const max = std::numeric_limits<long>::max();
        // A gap is relative to the upper bound: 0 gives none.
        bounds[fields[0]] = Bounds{bench::readWholeField<long>(fields[1], a_file, a_number, "lower_bound", 0, max),
                                   bench::readWholeField<long>(fields[2], a_file, a_number, "upper_bound", 1, max)};
       }, bench::EmptyLines::skipped);
    return bounds;
}

// Runs until the last checkpoint and keeps every improvement with its time.
class TimedCallbacks : public scheduler::Callbacks {
public:
    explicit TimedCallbacks(double a_seconds)
        : m_start(std::chrono::steady_clock::now()),
          m_deadline(m_start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(a_seconds))) {}

    bool shouldContinueComputation() const override { return std::chrono::steady_clock::now() < m_deadline; }
    bool shouldEmit(scheduler::ResponseType a_type) const override {
        return a_type == scheduler::ResponseType::Initial || a_type == scheduler::ResponseType::Improved;
    }
    // Called with the engine's lock held: calls never overlap.
    void set(scheduler::Response&& a_response) override {
        if (a_response.m_type == scheduler::ResponseType::Final) {
            return;
        }
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        m_improvements.emplace_back(seconds, a_response.m_indicators.m_makespan.getSeconds());
    }

    // The best makespan reported up to the given time; none while no
    // complete schedule had been reported.
    std::optional<long> getBestAt(double a_seconds) const {
        std::optional<long> best;
        for (auto const& [seconds, makespan] : m_improvements) {
            if (seconds <= a_seconds && (!best || makespan < *best)) {
                best = makespan;
            }
        }
        return best;
    }
    // None without any complete schedule.
    std::optional<double> getLastImprovementTime() const {
        return m_improvements.empty() ? std::nullopt : std::optional<double>(m_improvements.back().first);
    }

private:
    std::chrono::steady_clock::time_point const m_start;
    std::chrono::steady_clock::time_point const m_deadline;
    std::vector<std::pair<double, long>> m_improvements;
};

std::string formatGap(long a_makespan, long a_upperBound) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2)
         << 100.0 * static_cast<double>(a_makespan - a_upperBound) / static_cast<double>(a_upperBound);
    return text.str();
}

// One run: checks its result and prints its line; false when it completed no
// construction in the time given (its line holds no figure of a schedule).
bool runOnce(Options const& a_options, scheduler::Request const& a_request, std::string const& a_name,
             Bounds const* a_bounds, unsigned a_seed) {
    TimedCallbacks callbacks(a_options.m_checkpoints.back());
    scheduler::Response const response = scheduler::schedule(a_request, callbacks);
    bool const holdsSchedule = response.holdsSchedule();
    if (holdsSchedule) {
        bench::assertValidSchedule(response, a_request);
        long const makespan = response.m_indicators.m_makespan.getSeconds();
        if (response.m_indicators.m_makespan < response.m_utopiaIndicators.m_makespan ||
            (a_bounds != nullptr && makespan < a_bounds->m_lower)) {
            throw std::runtime_error(a_name + ": makespan " + std::to_string(makespan) + " below a lower bound");
        }
        if (callbacks.getBestAt(std::numeric_limits<double>::infinity()) != makespan) {
            throw std::runtime_error(a_name + ": the final makespan " + std::to_string(makespan) +
                                     " is not that of the last improvement");
        }
    }
    std::cout << a_name << '\t' << a_request.m_scenario.m_jobs.size() << 'x'
              << a_request.m_scenario.m_resources.size() << '\t' << a_seed << '\t'
              << (a_bounds != nullptr ? std::to_string(a_bounds->m_upper) : bench::NO_FIGURE);
    for (double const checkpoint : a_options.m_checkpoints) {
        std::optional<long> const best = callbacks.getBestAt(checkpoint);
        std::cout << '\t' << bench::figureOf(best) << '\t'
                  << bench::figureIf(best && a_bounds != nullptr, [&](std::ostream& a_out) {
                         a_out << formatGap(*best, a_bounds->m_upper);
                     });
    }
    std::optional<double> const lastImprovement = callbacks.getLastImprovementTime();
    std::cout << '\t' << response.m_statistics.m_nmbConstructedSolutions << '\t'
              << response.m_statistics.m_nmbEvaluatedMoves << '\t' << std::fixed << std::setprecision(2)
              << bench::figureOf(lastImprovement) << std::defaultfloat << std::endl;
    return holdsSchedule;
}

int runAll(Options const& a_options) {
    std::vector<std::pair<std::string, std::string>> files{{"--parameters", a_options.m_parameters},
                                                           {"--bounds", a_options.m_bounds}};
    for (std::string const& instance : a_options.m_instances) {
        files.emplace_back("argument", instance);
    }
    bench::checkInputFiles(files);
    scheduler::Parameters parameters;
    base::persistence::loadFromFile(base::filename::fromFsString(a_options.m_parameters), parameters);
    parameters.m_maxNmbThreads = a_options.m_nmbThreads;
    std::map<std::string, Bounds> bounds;
    if (!a_options.m_bounds.empty()) {
        bounds = readBounds(a_options.m_bounds);
    }
    // Every request is read and checked before the first is scheduled.
    struct Named {
        scheduler::Request m_request;
        std::string m_name;
    };
    std::vector<Named> named;
    for (std::string const& file : a_options.m_instances) {
        std::vector<scheduler::Request> requests = bench::readRequests(file);
        std::string const stem = boost::filesystem::path(file).stem().string();
        for (scheduler::Request& request : requests) {
            std::string const name = requests.size() == 1 || request.m_identifier.empty() ? stem : request.m_identifier;
            if (!a_options.m_bounds.empty() && bounds.find(name) == bounds.end()) {
                throw std::runtime_error("'" + a_options.m_bounds + "' holds no bounds for '" + name + "'");
            }
            bench::requireOperationsToMove(request, name);
            named.push_back({std::move(request), name});
        }
    }
    std::cout << "instance\tsize\tseed\tbestKnown";
    for (double const checkpoint : a_options.m_checkpoints) {
        std::string const label = base::commandLine::formatSeconds(checkpoint);
        std::cout << "\tmakespan@" << label << "s\tgap%@" << label << 's';
    }
    std::cout << "\tconstructions\tevaluatedMoves\tlastImprovement[s]" << std::endl;
    // The instances of which a run completed no construction, named once.
    std::string withoutSchedule;
    for (Named& entry : named) {
        auto const found = bounds.find(entry.m_name);
        bool scheduled = true;
        for (unsigned k = 0; k < a_options.m_nmbSeeds; ++k) {
            unsigned const seed = a_options.m_firstSeed + k * a_options.m_seedStep;
            entry.m_request.m_parameters = parameters;
            entry.m_request.m_parameters.m_randomSeed = seed;
            scheduled = runOnce(a_options, entry.m_request, entry.m_name,
                                found == bounds.end() ? nullptr : &found->second, seed) &&
                        scheduled;
        }
        if (!scheduled) {
            withoutSchedule += (withoutSchedule.empty() ? "" : ", ") + entry.m_name;
        }
    }
    if (!withoutSchedule.empty()) {
        throw std::runtime_error(withoutSchedule + ": no construction completed in the time given");
    }
    return 0;
}

// One line of the output: its size and seed, and per checkpoint the makespan
// (none without a schedule) and the gap (none without a schedule or bound).
struct Run {
    std::string m_instance;
    std::string m_size;
    std::string m_seed;
    std::vector<std::optional<double>> m_makespans;
    std::vector<std::optional<double>> m_gaps;
};

// The checkpoints a header line names, read back from its labels
// "makespan@<seconds>s" and "gap%@<seconds>s"; their texts as this program
// writes them.
std::vector<double> readCheckpoints(std::vector<std::string> const& a_fields, std::string const& a_where) {
    std::vector<double> checkpoints;
    for (std::size_t i = 4; i < a_fields.size() && a_fields[i].rfind("makespan@", 0) == 0; i += 2) {
        std::string const& label = a_fields[i];
        std::string const seconds = label.substr(9, label.size() - 9 - (label.back() == 's' ? 1 : 0));
        std::string const shown = importer::shownToken(label);
        double value = 0.0;
        try {
            if (label.back() != 's') {
                throw std::invalid_argument("no unit");
            }
            value = base::commandLine::readSeconds(label, seconds, false);
        } catch (std::invalid_argument const&) {
            throw std::runtime_error(a_where + ": the label '" + shown +
                                     "' names no checkpoint in the seconds --checkpoints takes");
        }
        if (i + 1 >= a_fields.size() || a_fields[i + 1] != "gap%@" + seconds + "s") {
            throw std::runtime_error(a_where + ": the label '" + shown + "' is not followed by 'gap%@" +
                                     importer::shownToken(seconds + "s") + "'");
        }
        if (!checkpoints.empty() && !(value > checkpoints.back())) {
            throw std::runtime_error(a_where + ": the label '" + shown + "' does not follow a smaller checkpoint");
        }
        checkpoints.push_back(value);
    }
    return checkpoints;
}

// "0.3s, 0.3000001s"
std::string describeCheckpoints(std::vector<double> const& a_checkpoints) {
    std::string text;
    for (double const checkpoint : a_checkpoints) {
        text += (text.empty() ? "" : ", ") + base::commandLine::formatSeconds(checkpoint) + "s";
    }
    return text;
}

int summarize(std::vector<std::string> const& a_files) {
    std::vector<std::pair<std::string, std::string>> files;
    for (std::string const& file : a_files) {
        files.emplace_back("--summary", file);
    }
    bench::checkInputFiles(files);
    std::vector<double> values;
    std::vector<std::string> checkpoints;  // their labels, "0.3s"
    std::vector<Run> runs;
    for (std::string const& fileName : a_files) {
        bench::forEachTableLine(fileName, [&](std::string const& line, unsigned lineNumber) {
            if (line.empty()) {
                return;
            }
            std::vector<std::string> const fields = bench::splitFields(line, '\t');
            if (fields[0] == "instance") {
                std::vector<double> const read =
                    readCheckpoints(fields, "'" + fileName + "' line " + std::to_string(lineNumber));
                if (!values.empty() && read != values) {
                    throw std::runtime_error("'" + fileName + "': other checkpoints (" + describeCheckpoints(read) +
                                             ") than the files before (" + describeCheckpoints(values) + ")");
                }
                values = read;
                checkpoints.clear();
                for (double const value : values) {
                    checkpoints.push_back(base::commandLine::formatSeconds(value) + "s");
                }
                return;
            }
            if (checkpoints.empty() || fields.size() < 4 + 2 * checkpoints.size()) {
                throw std::runtime_error("'" + fileName + "' line " + std::to_string(lineNumber) +
                                         ": not a result line of this program");
            }
            Run run{fields[0], fields[1], fields[2], {}, {}};
            std::string const where = "'" + fileName + "' line " + std::to_string(lineNumber);
            // Makespans are whole seconds; gaps are below 0 where a bound was
            // no bound.
            for (std::size_t c = 0; c < checkpoints.size(); ++c) {
                std::optional<std::int64_t> const makespan = bench::readWholeFigureField<std::int64_t>(
                    fields[4 + 2 * c], fileName, lineNumber, "makespan@" + checkpoints[c], 0, INT64_MAX);
                run.m_makespans.push_back(makespan ? std::optional<double>(double(*makespan)) : std::nullopt);
                run.m_gaps.push_back(
                    bench::readFigureField(fields[5 + 2 * c], fileName, lineNumber, "gap%@" + checkpoints[c]));
                if (!run.m_makespans.back() && run.m_gaps.back()) {
                    throw std::runtime_error(where + ": a gap without a makespan at " + checkpoints[c]);
                }
            }
            runs.push_back(std::move(run));
        }, bench::EmptyLines::skipped);
    }
    if (runs.empty()) {
        throw std::runtime_error("--summary: no result line in the files given");
    }
    // classes in the order of their first run, each with its runs
    std::vector<std::string> sizes;
    std::vector<std::vector<Run const*>> runsOfSize;
    std::map<std::string, std::size_t> sizeIndices;
    for (Run const& run : runs) {
        auto const entry = sizeIndices.emplace(run.m_size, sizes.size());
        if (entry.second) {
            sizes.push_back(run.m_size);
            runsOfSize.emplace_back();
        }
        runsOfSize[entry.first->second].push_back(&run);
    }
    std::cout << "| Class | Runs |";
    for (std::string const& checkpoint : checkpoints) {
        std::cout << " Mean gap " << checkpoint << " | Worst " << checkpoint << " |";
    }
    std::cout << "\n|---|---|";
    for (std::size_t c = 0; c < checkpoints.size(); ++c) {
        std::cout << "---|---|";
    }
    std::cout << '\n' << std::fixed << std::setprecision(2);
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        std::string const& size = sizes[s];
        std::vector<double> sums(checkpoints.size(), 0.0);
        std::vector<double> worst(checkpoints.size(), -1e300);
        std::vector<unsigned> nmbGaps(checkpoints.size(), 0);
        std::size_t const count = runsOfSize[s].size();
        for (Run const* const runOfSize : runsOfSize[s]) {
            Run const& run = *runOfSize;
            for (std::size_t c = 0; c < checkpoints.size(); ++c) {
                if (run.m_gaps[c]) {
                    sums[c] += *run.m_gaps[c];
                    worst[c] = std::max(worst[c], *run.m_gaps[c]);
                    ++nmbGaps[c];
                }
            }
        }
        std::cout << "| " << size << " | " << count << " |";
        for (std::size_t c = 0; c < checkpoints.size(); ++c) {
            auto const percent = [](double a_value) {
                return [a_value](std::ostream& a_out) { a_out << a_value << " %"; };
            };
            std::cout << ' ' << bench::figureIf(nmbGaps[c] > 0, percent(sums[c] / nmbGaps[c])) << " | "
                      << bench::figureIf(nmbGaps[c] > 0, percent(worst[c])) << " |";
        }
        std::cout << '\n';
    }
    std::cout << std::defaultfloat;
    unsigned nmbWorse = 0;
    unsigned nmbWithoutSchedule = 0;
    for (Run const& run : runs) {
        for (std::size_t c = 0; c < checkpoints.size(); ++c) {
            if (!run.m_makespans[c]) {
                std::cout << "no schedule: " << run.m_instance << " seed " << run.m_seed << " at " << checkpoints[c]
                          << '\n';
                ++nmbWithoutSchedule;
            } else if (c > 0 && run.m_makespans[c - 1] && *run.m_makespans[c] > *run.m_makespans[c - 1]) {
                std::cout << "worse later: " << run.m_instance << " at " << checkpoints[c] << '\n';
                ++nmbWorse;
            }
        }
    }
    std::cout << "runs=" << runs.size() << " worseLater=" << nmbWorse << " withoutSchedule=" << nmbWithoutSchedule
              << std::endl;
    return 0;
}

}  // namespace

int main(int a_argc, char** a_argv) {
    base::StandardOutput::prepare();
    // A signal ends the run at once, what it printed written out and the stop said.
    base::Interruption::installHandlers();
    return bench::runProgram("search_time_bench", a_argc, a_argv, parse, [](Options const& a_options) {
        return a_options.m_summaryFiles.empty() ? runAll(a_options) : summarize(a_options.m_summaryFiles);
    });
}
