#pragma once

#include <atomic>
#include <cstdint>

#include "scheduler/model/Response.h"
#include "scheduler/preprocessing/Preprocessor.h"
#include "scheduler/solver/BestSolutionKeeper.h"
#include "scheduler/solver/Solution.h"

namespace scheduler {

class Callbacks;
class Request;

// The driver of one scheduling call: preprocesses the request once, runs
// nmbInitialSolutions independent runs on min(maxNmbThreads,
// nmbInitialSolutions) workers that share one best-solution keeper, then
// emits Final and returns the kept best solution. The request and the
// callbacks must outlive the object.
class SchedulingAlgorithm {
public:
    SchedulingAlgorithm(Request const& a_request, Callbacks& a_callbacks);
    SchedulingAlgorithm(SchedulingAlgorithm const&) = delete;
    SchedulingAlgorithm& operator=(SchedulingAlgorithm const&) = delete;

    // Runs the workers, waits for them, emits Final and returns the kept best
    // solution (typed Incomplete when no construction completed). The first
    // worker failure, in start order, is logged and rethrown after every
    // worker has ended; no Final is emitted then.
    Response schedule();
    // One run: construction, then the enabled local searches.
    void computeSchedule(std::uint32_t a_runNumber);

private:
    void work(std::atomic<std::uint32_t>& a_runCounter);

    Request const& m_request;
    Preprocessor m_preprocessor;
    BestSolutionKeeper m_bestSolutionKeeper;
    Solution m_solutionTemplate;
};

}  // namespace scheduler
