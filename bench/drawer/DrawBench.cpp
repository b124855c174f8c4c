// Time and peak heap of one drawing of a large schedule: 2,000 jobs of 20
// chained operations, each demanding 2 of 40 machines, scheduled once by list
// scheduling. Each case checks the number of bars it draws.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "common/PeakHeapCounter.h"
#include "drawer/draw.h"
#include "drawer/VisualizationConfiguration.h"
#include "scheduler/model/Request.h"
#include "scheduler/schedule.h"

namespace {

// Measures how long drawer::draw takes on one big schedule and how much heap it adds. The schedule
// is built once, on the first call of getSchedule, and the four registered cases share it
// read-only. BM_Draw turns its two arguments into a configuration and lets expectedNmbBars count
// the bars from request and response before the timed loop. The bars of the last drawing are
// compared with that count after the loop, so a drawing that loses or doubles bars ends as an
// error instead of a good time.
constexpr unsigned NMB_JOBS = 2000;
constexpr unsigned NMB_OPERATIONS = 20;
constexpr unsigned NMB_MACHINES = 40;

// Written in lower case although the identifiers start with a capital: lowerCase is applied to
// both sides of the comparison in expectedNmbBars.
char const* const JOB_FILTER = "job1";  // Job1000 .. Job1999
char const* const MACHINE_FILTER = "m1";  // M10 .. M19

// The response refers to jobs, operations and resources of the request by index, so the two are
// only meaningful as a pair.
struct Schedule {
    scheduler::Request request;
    scheduler::Response response;
};

// The constant seed gives the same jobs on each run with the same standard library. No duration is
// below 1, and 2000 x 20 operations with 2 demands each make 80,000 demands.
Schedule makeSchedule() {
    Schedule schedule;
    scheduler::Scenario& scenario = schedule.request.m_scenario;
    std::mt19937 random(20261214);
    std::uniform_int_distribution<unsigned> machine(0, NMB_MACHINES - 1);
    std::uniform_int_distribution<int> duration(1, 100);
    for (unsigned m = 0; m < NMB_MACHINES; ++m) {
        char identifier[8];
        // The padding to two digits keeps M01 apart from M10 to M19; a plain M1 would also match
        // MACHINE_FILTER.
        std::snprintf(identifier, sizeof identifier, "M%02u", m);
        scenario.m_resources.emplace_back().m_identifier = identifier;
    }
    for (unsigned j = 0; j < NMB_JOBS; ++j) {
        scheduler::Job& job = scenario.m_jobs.emplace_back();
        char identifier[16];
        // Job 0 becomes Job1999 and job 1999 becomes Job0000.
        std::snprintf(identifier, sizeof identifier, "Job%04u", NMB_JOBS - 1 - j);  // reverse order for sorting
        job.m_identifier = identifier;
        for (unsigned o = 0; o < NMB_OPERATIONS; ++o) {
            scheduler::Operation& operation = job.m_operations.emplace_back();
            // Duration and machines are drawn in separate statements, which fixes the order in
            // which they use up the random sequence.
            operation.m_processingDuration = base::Duration(duration(random));
            unsigned const first = machine(random);
            unsigned second = machine(random);
            // Redraws until the machines differ; this ends only because there are at least two
            // machines.
            while (second == first) {
                second = machine(random);
            }
            operation.m_resources.emplace_back(first, false);
            operation.m_resources.emplace_back(second, false);
            // Successors are indices within the job: operation 0 names 1, operation 18 names 19,
            // and operation 19 names none.
            if (o + 1 < NMB_OPERATIONS) {
                operation.m_successorOperations = {o + 1};
            }
        }
    }
    scheduler::Parameters& parameters = schedule.request.m_parameters;
    parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
    // One initial solution on one thread, with neither improvement search, keeps the preparation
    // to a single pass.
    parameters.m_nmbInitialSolutions = 1;
    parameters.m_maxNmbThreads = 1;
    parameters.m_performHillClimbing = false;
    parameters.m_performSimulatedAnnealing = false;
    schedule.response = scheduler::schedule(schedule.request);
    return schedule;
}

Schedule const& getSchedule() {
    // Built by whichever case runs first, ahead of its timed loop. It stays alive until the
    // program ends, so its memory is already part of the live heap from which each peak is
    // measured.
    static Schedule const schedule = makeSchedule();
    return schedule;
}

std::string lowerCase(std::string a_text) {
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(a_text.begin(), a_text.end(), a_text.begin(),
                   [](unsigned char a_character) { return static_cast<char>(std::tolower(a_character)); });
    return a_text;
}

// The bars of the operations of non-zero length in rows the filter keeps,
// counted from the schedule itself.
std::size_t expectedNmbBars(Schedule const& a_schedule, drawer::VisualizationConfiguration const& a_configuration) {
    auto const& scenario = a_schedule.request.m_scenario;
    std::string const filter = lowerCase(a_configuration.m_identifierFilter);
    // A label is kept when it contains the filter anywhere, not just at its start.
    auto kept = [&filter](std::string const& a_label) { return lowerCase(a_label).find(filter) != std::string::npos; };
    bool const resources = a_configuration.m_mode == drawer::VisualizationConfiguration::Mode::Resources;
    std::size_t count = 0;
    for (unsigned j = 0; j < a_schedule.response.m_jobs.size(); ++j) {
        for (auto const& scheduled : a_schedule.response.m_jobs[j].m_operations) {
            if (scheduled.m_processingInterval.isEmpty()) {
                continue;
            }
            // Scheduled operations are matched to the request by m_originalIndex, not by their
            // position. Each demand counts as one bar in both modes, so an operation on two
            // machines adds two bars to its job's row.
            for (auto const& demand : scenario.m_jobs[j].m_operations[scheduled.m_originalIndex].m_resources) {
                count += resources ? kept(scenario.m_resources[demand.m_resourceIndex].m_identifier)
                                   : kept(scenario.m_jobs[j].m_identifier);
            }
        }
    }
    return count;
}

// Arguments: mode (0 resources, 1 jobs), filtered with identifier sort (0/1).
void BM_Draw(benchmark::State& a_state) {
    Schedule const& schedule = getSchedule();
    drawer::VisualizationConfiguration configuration;
    bool const jobs = a_state.range(0) == 1;
    bool const filtered = a_state.range(1) == 1;
    configuration.m_mode = jobs ? drawer::VisualizationConfiguration::Mode::Jobs
                                : drawer::VisualizationConfiguration::Mode::Resources;
    if (filtered) {
        configuration.m_identifierFilter = jobs ? JOB_FILTER : MACHINE_FILTER;
        configuration.m_sortingCriterion = drawer::VisualizationConfiguration::SortingCriterion::Identifier;
    }
    // Holds only pointers, so schedule and configuration must outlive the loop.
    drawer::Request const request{&schedule.request.m_scenario, &schedule.response, &configuration};
    std::size_t const expected = expectedNmbBars(schedule, configuration);

    std::size_t peak = 0;
    std::size_t nmbBars = 0;
    for (auto _ : a_state) {
        std::size_t const before = bench::liveHeapBytes().load();
        // Lowering the peak to the live figure makes the later difference show what this drawing
        // added, not an earlier maximum.
        bench::peakHeapBytes().store(before);
        drawer::Response const response = drawer::draw(request);
        peak = std::max(peak, bench::peakHeapBytes().load() - before);
        // Starts again in each iteration; otherwise the count would grow with the number of
        // iterations.
        nmbBars = 0;
        for (auto const& row : response.m_rows) {
            nmbBars += row.m_intervals.size();
        }
        benchmark::DoNotOptimize(response.m_totalHeight);
    }
    // An expected count of zero is an error too, since a filter that matches nothing would
    // otherwise agree with an empty drawing.
    if (nmbBars != expected || expected == 0) {
        a_state.SkipWithError(("drew " + std::to_string(nmbBars) + " bars, expected " + std::to_string(expected)).c_str());
    }
    a_state.counters["bars"] = static_cast<double>(nmbBars);
    a_state.counters["peakHeapMiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

// The pairs arrive as range(0) and range(1): {0, 1} draws machine rows filtered by MACHINE_FILTER
// and sorted by identifier.
BENCHMARK(BM_Draw)
    ->ArgNames({"jobs", "filteredByIdentifier"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
