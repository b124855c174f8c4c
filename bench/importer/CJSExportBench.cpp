// Exporting a scenario of N jobs x 10 steps as CJS text: building the exporter
// (validation, step families, merging, setup matrix) and writing the text.
// Each step kind has two or three alternative machines with batch and setup
// families, and every job has a time lag from its first to its last step. The
// text is checked once: read back and exported again it must be the same.
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "importer/CJSExporter.h"
#include "importer/CJSImporter.h"
#include "importer/OperationAppender.h"
#include "scheduler/model/Scenario.h"

namespace {

constexpr unsigned NMB_STEPS = 10;
constexpr unsigned NMB_STEP_KINDS = 40;
constexpr unsigned NMB_MACHINES = 30;
constexpr unsigned NMB_SETUP_FAMILIES = 8;
constexpr std::uint32_t SEED = 20240601;

struct Alternative {
    unsigned m_machine;
    int m_duration;
    unsigned m_batchFamily;
};

scheduler::Scenario makeScenario(unsigned a_nmbJobs) {
    std::mt19937 random(SEED);
    scheduler::Scenario scenario;
    scenario.m_resources.resize(NMB_MACHINES);

    // Setup families with sequence-dependent setups among each other.
    std::uniform_int_distribution<int> setup(0, 60);
    scenario.m_setupFamilies.resize(NMB_SETUP_FAMILIES);
    for (unsigned to = 0; to < NMB_SETUP_FAMILIES; ++to) {
        for (unsigned from = 0; from < NMB_SETUP_FAMILIES; ++from) {
            base::Duration const duration(from == to ? 0 : setup(random));
            scenario.m_setupFamilies[to].m_setupConstraints.emplace_back(from, duration);
        }
    }

    // Step kinds: alternatives on distinct machines, each with a batch family of
    // its own (batch families need equal operations).
    std::uniform_int_distribution<unsigned> machine(0, NMB_MACHINES - 1);
    std::uniform_int_distribution<int> duration(10, 500);
    std::uniform_int_distribution<unsigned> capacity(1, 8);
    std::vector<std::vector<Alternative>> kinds(NMB_STEP_KINDS);
    for (unsigned kind = 0; kind < NMB_STEP_KINDS; ++kind) {
        unsigned const nmbAlternatives = 2 + kind % 2;
        unsigned const first = machine(random);
        for (unsigned a = 0; a < nmbAlternatives; ++a) {
            scheduler::BatchFamily batchFamily;
            batchFamily.m_maxNmbJobsPerBatch = capacity(random);
            scenario.m_batchFamilies.push_back(batchFamily);
            kinds[kind].push_back(Alternative{(first + a * 7) % NMB_MACHINES, duration(random),
                                              static_cast<unsigned>(scenario.m_batchFamilies.size() - 1)});
        }
    }

    std::uniform_int_distribution<unsigned> kind(0, NMB_STEP_KINDS - 1);
    std::uniform_int_distribution<int> date(0, 100000);
    std::uniform_real_distribution<double> weight(0.5, 10.0);
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        scheduler::Job job;
        job.m_releaseDate = base::PointInTime(date(random));
        job.m_dueDate = job.m_releaseDate + base::Duration(date(random));
        job.m_weight = weight(random);
        importer::OperationAppender appender(job.m_operations);
        appender.separate();
        std::vector<unsigned> stepStarts;
        for (unsigned step = 0; step < NMB_STEPS; ++step) {
            if (step > 0) {
                appender.separate();
            }
            stepStarts.push_back(appender.size() - 1);
            unsigned const stepKind = kind(random);
            for (Alternative const& alternative : kinds[stepKind]) {
                scheduler::Operation operation;
                operation.m_processingDuration = base::Duration(alternative.m_duration);
                operation.m_batchFamilyIndex = alternative.m_batchFamily;
                scheduler::ResourceDemand demand(alternative.m_machine, false);
                demand.m_setupFamilyIndex = stepKind % NMB_SETUP_FAMILIES;
                operation.m_resources.push_back(demand);
                appender.initializeMovableComponent();
                appender.append(std::move(operation));
            }
            appender.separate();
        }
        scheduler::MaximumTimeLag lag;
        lag.m_startOperationIndex = stepStarts.front();
        lag.m_endOperationIndex = stepStarts.back();
        lag.m_maximumDuration = base::Duration(20000);
        lag.m_ultimateDuration = base::Duration(40000);
        lag.m_violationCost = 2.5;
        job.m_maximumTimeLags.push_back(lag);
        scenario.m_jobs.push_back(std::move(job));
    }
    return scenario;
}

std::string exportText(scheduler::Scenario const& a_scenario) {
    std::ostringstream text;
    importer::CJSExporter(a_scenario).save(text);
    return text.str();
}

// The text must name every job, the machines and the time lags, and be a fixed
// point of reading and exporting again.
bool isSound(std::string const& a_text, unsigned a_nmbJobs) {
    std::istringstream header(a_text);
    unsigned nmbJobs = 0;
    unsigned nmbMachines = 0;
    unsigned nmbFamilies = 0;
    unsigned nmbTimeLags = 0;
    header >> nmbJobs >> nmbMachines >> nmbFamilies >> nmbTimeLags;
    if (nmbJobs != a_nmbJobs || nmbMachines != NMB_MACHINES || nmbFamilies == 0 || nmbFamilies > NMB_STEP_KINDS ||
        nmbTimeLags != a_nmbJobs) {
        return false;
    }
    importer::CJSImporter reader;
    std::istringstream stream(a_text);
    std::vector<scheduler::Request> const requests = reader.getRequests(stream, "generated.cjs.input");
    return requests.size() == 1 && requests[0].m_scenario.m_jobs.size() == a_nmbJobs &&
           exportText(requests[0].m_scenario) == a_text;
}

void ExportCJS(benchmark::State& a_state) {
    unsigned const nmbJobs = static_cast<unsigned>(a_state.range(0));
    scheduler::Scenario const scenario = makeScenario(nmbJobs);
    std::string const expected = exportText(scenario);
    if (!isSound(expected, nmbJobs)) {
        a_state.SkipWithError("the exported text does not read back to itself");
        return;
    }
    for (auto _ : a_state) {
        std::string const text = exportText(scenario);
        a_state.PauseTiming();
        if (text != expected) {
            a_state.SkipWithError("the export changed between runs");
        }
        a_state.ResumeTiming();
    }
    a_state.SetComplexityN(nmbJobs);
    a_state.SetBytesProcessed(static_cast<std::int64_t>(a_state.iterations() * expected.size()));
    a_state.counters["operations"] = static_cast<double>(nmbJobs) * NMB_STEPS;
    a_state.counters["textKiB"] = static_cast<double>(expected.size()) / 1024.0;
}
// At most 3,500 jobs: the read-back check must stay within the CJS reader's
// limit of 100,000 alternative machines (5,000 jobs have some 125,000).
BENCHMARK(ExportCJS)->Arg(1000)->Arg(2000)->Arg(3500)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void PrintSeed(benchmark::State& a_state) {
    for (auto _ : a_state) {
    }
    std::cout << "generator seed " << SEED << '\n';
}
BENCHMARK(PrintSeed)->Iterations(1);

}  // namespace
