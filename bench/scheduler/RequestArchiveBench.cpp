// Saving and loading a request of 10,000 jobs of 20 operations as an XML document
// in memory, and comparing two such requests by their binary images.
#include <sstream>

#include <benchmark/benchmark.h>

#include "base/archive/persistence.h"
#include "scheduler/model/Request.h"

namespace {

scheduler::Request makeRequest(unsigned a_nmbJobs) {
    scheduler::Request request;
    request.m_scenario.m_resources.resize(20);
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        scheduler::Job job;
        job.m_identifier = "J" + std::to_string(j);
        job.m_dueDate = base::PointInTime(static_cast<int>(1000 + j));
        for (unsigned i = 0; i < 20; ++i) {
            scheduler::Operation operation;
            // Spreads the durations over 1 to 17, without a zero: operation 3 of job 7 gets 1 + 21
            // % 17 = 5.
            operation.m_processingDuration = base::Duration(static_cast<int>(1 + (i * j) % 17));
            operation.m_score = 0.5 * i;
            // A plain chain within the job; operation 19 is the last and has no successor.
            if (i + 1 < 20) {
                operation.m_successorOperations.push_back(i + 1);
            }
            // The first and last operations need no resource. The 18 between them use 18 different
            // ones of the 20, shifted by one from job to job: operation 1 of job 19 uses resource
            // 0.
            if (i != 0 && i != 19) {
                operation.m_resources.emplace_back((i + j) % 20, false);
            }
            job.m_operations.push_back(operation);
        }
        request.m_scenario.m_jobs.push_back(std::move(job));
    }
    return request;
}

std::string toXml(scheduler::Request const& a_request) {
    std::ostringstream text;
    base::persistence::saveToStream(a_request, text);
    return text.str();
}

void SaveRequest(benchmark::State& a_state) {
    scheduler::Request const request = makeRequest(10000);
    for (auto _ : a_state) {
        // Each iteration builds a new stream and string, so their allocation and the copy made by
        // str() are part of the measured time.
        std::string const document = toXml(request);
        benchmark::DoNotOptimize(document.data());
        a_state.counters["documentBytes"] = static_cast<double>(document.size());
    }
}
BENCHMARK(SaveRequest)->Unit(benchmark::kMillisecond);

void LoadRequest(benchmark::State& a_state) {
    // The document is made once, outside the timed loop, so only reading is measured.
    std::string const document = toXml(makeRequest(10000));
    for (auto _ : a_state) {
        std::istringstream stream(document);
        // A fresh request per iteration keeps a load from reusing memory or contents of the one
        // before; its destruction is timed too.
        scheduler::Request request;
        base::persistence::loadFromStream(stream, request);
        benchmark::DoNotOptimize(request.m_scenario.m_jobs.data());
    }
}
BENCHMARK(LoadRequest)->Unit(benchmark::kMillisecond);

void CompareRequests(benchmark::State& a_state) {
    scheduler::Request const a = makeRequest(10000);
    // An equal copy is the costly case: no difference can end the comparison early.
    scheduler::Request const b = a;
    for (auto _ : a_state) {
        benchmark::DoNotOptimize(a == b);
    }
}
BENCHMARK(CompareRequests)->Unit(benchmark::kMillisecond);

}  // namespace
