// Reading a generated flexible job-shop file of N jobs x 20 operations x 5
// alternatives: time and peak heap use should grow linearly with N. Each run
// checks the request it read (job count, operation count, validation).
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <new>
#include <random>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "common/PeakHeapCounter.h"
#include "importer/FJSImporter.h"

namespace {

constexpr unsigned NMB_OPERATIONS = 20;
constexpr unsigned NMB_ALTERNATIVES = 5;
constexpr unsigned NMB_MACHINES = 50;
// The generator is seeded anew in each call of generateFjs, so equal job counts give equal text:
// ValidateLargest checks the same file that ReadFJS reads for 5,000 jobs.
constexpr unsigned SEED = 20240601;

// Writes a header line, then one line per job: the operation count and, for each operation, the
// number of alternatives followed by that many pairs of machine and duration. A job line thus
// holds 1 + 20 x (1 + 5 x 2) = 221 numbers.
std::string generateFjs(unsigned a_nmbJobs) {
    std::mt19937 random(SEED);
    std::uniform_int_distribution<unsigned> machine(1, NMB_MACHINES);
    std::uniform_int_distribution<unsigned> duration(1, 99);
    std::ostringstream text;
    text << a_nmbJobs << ' ' << NMB_MACHINES << " 5\n";
    for (unsigned job = 0; job < a_nmbJobs; ++job) {
        text << NMB_OPERATIONS;
        for (unsigned operation = 0; operation < NMB_OPERATIONS; ++operation) {
            text << "  " << NMB_ALTERNATIVES;
            for (unsigned alternative = 0; alternative < NMB_ALTERNATIVES; ++alternative) {
                // Machines are numbered from 1. The draws are independent, so an operation can
                // list the same machine twice.
                text << ' ' << machine(random) << ' ' << duration(random);
            }
        }
        text << '\n';
    }
    return text.str();
}

void ReadFJS(benchmark::State& a_state) {
    unsigned const nmbJobs = static_cast<unsigned>(a_state.range(0));
    std::string const text = generateFjs(nmbJobs);
    importer::FJSImporter reader;
    std::size_t peakAboveStart = 0;
    for (auto _ : a_state) {
        // The generated text is already live here and so stays out of the peak.
        std::size_t const start = bench::liveHeapBytes().load();
        bench::peakHeapBytes().store(start);
        // The stream copies the text, and that copy counts in both the time and the peak.
        std::istringstream stream(text);
        std::vector<scheduler::Request> requests = reader.getRequests(stream, "generated.fjs");
        peakAboveStart = bench::peakHeapBytes().load() - start;
        a_state.PauseTiming();
        // Separators: one before each operation group and one closing the job.
        std::size_t const nmbPerJob = 1 + NMB_OPERATIONS * (NMB_ALTERNATIVES + 1);
        // Here nmbPerJob is 1 + 20 x 6 = 121. The job count is compared first, so back() is
        // reached only when there are jobs.
        if (requests.size() != 1 || requests[0].m_scenario.m_jobs.size() != nmbJobs ||
            requests[0].m_scenario.m_jobs.back().m_operations.size() != nmbPerJob) {
            a_state.SkipWithError("wrong request");
        }
        // Destroys the request while the clock is stopped, leaving only the reading in the time.
        requests.clear();
        a_state.ResumeTiming();
    }
    a_state.SetComplexityN(nmbJobs);
    a_state.SetBytesProcessed(static_cast<std::int64_t>(a_state.iterations() * text.size()));
    a_state.counters["peakMiB"] = static_cast<double>(peakAboveStart) / (1024.0 * 1024.0);
    // Stays about level across the sizes if memory grows linearly.
    a_state.counters["peakBytesPerJob"] = static_cast<double>(peakAboveStart) / nmbJobs;
    a_state.counters["fileMiB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}
// Each size doubles the one before, giving the linear fit four points.
BENCHMARK(ReadFJS)->Arg(625)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Validation of the largest request, once, outside the measured runs.
void ValidateLargest(benchmark::State& a_state) {
    std::string const text = generateFjs(5000);
    importer::FJSImporter reader;
    std::istringstream stream(text);
    std::vector<scheduler::Request> const requests = reader.getRequests(stream, "generated.fjs");
    for (auto _ : a_state) {
        // The file was read before the loop, so only the validation is timed; at() throws if the
        // reader returned no request.
        requests.at(0).assertValid();
    }
    std::cout << "generator seed " << SEED << '\n';
}
// Without a fixed count the library would choose the number of iterations itself.
BENCHMARK(ValidateLargest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
