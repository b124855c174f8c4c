#pragma once
// Small requests for the computation and reduction tests.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "calvora/shell/MonotonicClock.h"
#include "scheduler/model/Request.h"

namespace calvora::test {

// A monotonic clock that moves only when told, in milliseconds from an
// arbitrary start.
class ManualClock {
public:
    MonotonicClock clock() const {
        return [milliseconds = m_milliseconds] {
            return std::chrono::steady_clock::time_point(std::chrono::milliseconds(5000000 + milliseconds->load()));
        };
    }
    void setMilliSeconds(std::int64_t a_milliseconds) { m_milliseconds->store(a_milliseconds); }

private:
    std::shared_ptr<std::atomic<std::int64_t>> m_milliseconds = std::make_shared<std::atomic<std::int64_t>>(0);
};

// A job shop of a_nmbJobs jobs, each a chain of one operation per machine in
// a rotated machine order, with durations between 1 and 9.
inline scheduler::Request jobShop(unsigned a_nmbJobs, unsigned a_nmbMachines) {
    scheduler::Request request;
    request.m_identifier = "jobShop";
    for (unsigned r = 0; r < a_nmbMachines; ++r) {
        scheduler::Resource resource;
        resource.m_identifier = "M" + std::to_string(r);
        request.m_scenario.m_resources.push_back(resource);
    }
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        scheduler::Job job;
        job.m_identifier = "J" + std::to_string(j);
        for (unsigned k = 0; k < a_nmbMachines; ++k) {
            scheduler::Operation operation;
            operation.m_processingDuration = base::Duration(static_cast<int>(1 + (7 * j + 3 * k) % 9));
            operation.m_resources.emplace_back((j + k) % a_nmbMachines, false);
            if (k + 1 < a_nmbMachines) {
                operation.m_successorOperations.push_back(k + 1);
            }
            job.m_operations.push_back(operation);
        }
        request.m_scenario.m_jobs.push_back(job);
    }
    return request;
}

// Makes the job fail validation: initiated after its release.
inline void breakJob(scheduler::Job& a_job) {
    a_job.m_initiationDate = base::PointInTime(10);
    a_job.m_releaseDate = base::PointInTime(0);
}

}  // namespace calvora::test
