// Saving and loading a large response as an XML document (the batch runner
// writes one per result). Each benchmark checks that the document reads back
// into the response it was written from.
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "base/archive/persistence.h"
#include "base/time/Interval.h"
#include "base/time/PointInTime.h"
#include "scheduler/model/Response.h"

namespace {

constexpr unsigned OPERATIONS_PER_JOB = 5;

// nmbJobs jobs of five back-to-back operations, a setup per ten jobs and
// twenty targets; deterministic, so no seed.
scheduler::Response makeResponse(unsigned a_nmbJobs) {
    scheduler::Response response;
    response.m_type = scheduler::ResponseType::Final;
    response.m_indicators.m_makespan = base::PointInTime(static_cast<std::int32_t>(a_nmbJobs * 100));
    response.m_statistics.m_nmbEvaluatedMoves = 123456;
    response.m_statistics.m_elapsedSeconds = 12.5;
    response.m_jobs.resize(a_nmbJobs);
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        // Job j starts at 10 * j and each operation lasts 7, so job 2 runs from 20 to 55. Jobs
        // overlap in time.
        std::int32_t begin = static_cast<std::int32_t>(j * 10);
        for (unsigned o = 0; o < OPERATIONS_PER_JOB; ++o) {
            scheduler::ScheduledOperation op;
            op.m_originalIndex = o;
            op.m_processingInterval = base::Interval(base::PointInTime(begin), base::PointInTime(begin + 7));
            // Mixes both values of the flag in the document: in job 0, operations 0 and 3 are
            // critical, in job 1 operation 2.
            op.m_isCritical = (j + o) % 3 == 0;
            // Multiples of 0.125 are exact in binary, from 0 for the first operation to 0.5 for
            // the fifth.
            op.m_timeLagViolationSeverity = 0.125 * o;
            response.m_jobs[j].m_operations.push_back(op);
            begin += 7;
        }
        if (j % 10 == 0) {
            scheduler::ScheduledSetupInterval setup;
            setup.m_resourceIndex = j % 17;
            // By now begin is the end of the job's last operation, so the setup follows it
            // directly: for job 10 it runs from 135 to 138. Moving this block above the loop would
            // place it at the job's start.
            setup.m_interval = base::Interval(base::PointInTime(begin), base::PointInTime(begin + 3));
            setup.m_precedingFamilyIndex = 0;
            setup.m_succeedingFamilyIndex = 1;
            response.m_setupIntervals.push_back(setup);
        }
    }
    response.m_targetSatisfactions.resize(20);
    for (std::size_t t = 0; t < response.m_targetSatisfactions.size(); ++t) {
        response.m_targetSatisfactions[t].m_scheduledVolume = 1.5 * static_cast<double>(t);
        // Values such as 0.05 and 0.15 have no exact binary form, so the read-back check also
        // depends on how doubles are written as text.
        response.m_targetSatisfactions[t].m_completionRate = 0.05 * static_cast<double>(t);
    }
    return response;
}

std::string save(scheduler::Response const& a_response) {
    std::ostringstream document;
    base::persistence::saveToStream(a_response, document);
    return document.str();
}

scheduler::Response load(std::string const& a_document) {
    std::istringstream stream(a_document);
    // Starts from a default response, so nothing from an earlier load can hide an element that was
    // not read.
    scheduler::Response response;
    base::persistence::loadFromStream(stream, response);
    return response;
}

void SaveResponse(benchmark::State& a_state) {
    scheduler::Response const response = makeResponse(static_cast<unsigned>(a_state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : a_state) {
        std::string const document = save(response);
        // Kept outside the loop's scope because the document is gone after each iteration. All
        // iterations save the same response, so the last size stands for each of them.
        bytes = document.size();
        benchmark::DoNotOptimize(document.data());
    }
    // A separate save and load after the loop, so the check costs no measured time. A mismatch
    // marks the benchmark as failed instead of ending the program.
    if (!(load(save(response)) == response)) {
        a_state.SkipWithError("the saved document does not read back into the response");
    }
    // Expects the total over all iterations, from which the library derives bytes per second.
    a_state.SetBytesProcessed(static_cast<std::int64_t>(a_state.iterations() * bytes));
    a_state.counters["documentBytes"] = static_cast<double>(bytes);
}
BENCHMARK(SaveResponse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void LoadResponse(benchmark::State& a_state) {
    scheduler::Response const response = makeResponse(static_cast<unsigned>(a_state.range(0)));
    // Saved once before timing; every iteration parses this same text.
    std::string const document = save(response);
    bool identical = true;
    for (auto _ : a_state) {
        scheduler::Response const loaded = load(document);
        // Only the number of jobs is compared within the timed loop, which costs next to nothing.
        // One mismatch keeps the flag false for the rest of the run.
        identical = identical && loaded.m_jobs.size() == response.m_jobs.size();
        benchmark::DoNotOptimize(loaded.m_jobs.data());
    }
    // The full comparison uses one more load outside the timing. It is skipped if a job count
    // already differed, since the result is then known.
    if (!identical || !(load(document) == response)) {
        a_state.SkipWithError("the document does not read back into the response");
    }
    a_state.SetBytesProcessed(static_cast<std::int64_t>(a_state.iterations() * document.size()));
    a_state.counters["documentBytes"] = static_cast<double>(document.size());
}
BENCHMARK(LoadResponse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
