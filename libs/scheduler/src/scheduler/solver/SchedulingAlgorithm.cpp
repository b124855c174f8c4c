/*
 * Distributes numbered runs over workers and collects their common result. Each worker draws run
 * numbers from one atomic counter until they are used up or the callbacks stop the computation.
 * Each run copies the empty template solution, constructs a schedule in the copy and improves it
 * there; results reach the shared keeper through the solution. Once the futures have been
 * collected, the keeper is read without a lock.
 */
#include "scheduler/solver/SchedulingAlgorithm.h"

#include <algorithm>
#include <exception>
#include <future>
#include <vector>

#include "base/progress/Progress.h"
#include "scheduler/construction/GreedyJobInserter.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/model/Logging.h"
#include "scheduler/model/Request.h"
#include "scheduler/search/HillClimbing.h"
#include "scheduler/search/SimulatedAnnealing.h"

namespace scheduler {

// The members are initialised in the order of their declaration, which matters here: the keeper
// takes the preprocessor's results, and the template needs both.
SchedulingAlgorithm::SchedulingAlgorithm(Request const& a_request, Callbacks& a_callbacks)
    : m_request(a_request),
      m_preprocessor(a_request, &a_callbacks),
      m_bestSolutionKeeper(m_preprocessor.getIndicatorComparator(), m_preprocessor.getUtopiaIndicators(),
                           a_callbacks),
      m_solutionTemplate(m_preprocessor, m_bestSolutionKeeper) {}

Response SchedulingAlgorithm::schedule() {
    Parameters const& parameters = m_request.m_parameters;
    // With 8 threads and 3 initial solutions, 3 workers start. If either number is 0 no worker
    // starts, and the result is the keeper's response without an incumbent.
    unsigned const nmbWorkers = std::min(parameters.m_maxNmbThreads, parameters.m_nmbInitialSolutions);
    // A deferred worker starts no thread; it runs on the calling thread inside future.get() below.
    std::launch const policy = parameters.m_maxNmbThreads == 1 ? std::launch::deferred : std::launch::async;

    std::atomic<std::uint32_t> runCounter{0};
    {
        // Declared after the counter: on the way out, the futures wait for
        // their workers before the counter goes.
        std::vector<std::future<void>> futures;
        futures.reserve(nmbWorkers);
        for (unsigned worker = 0; worker < nmbWorkers; ++worker) {
            futures.push_back(std::async(policy, [this, &runCounter] { work(runCounter); }));
        }
        for (std::future<void>& future : futures) {
            try {
                future.get();
            } catch (std::exception const& a_exception) {
                BASE_LOG(getLogger(), error)
                    << "SchedulingAlgorithm::schedule(), std::exception in future: " << a_exception.what();
                throw;
            } catch (...) {
                BASE_LOG(getLogger(), error) << "SchedulingAlgorithm::schedule(),unknown exception in future.";
                throw;
            }
        }
    }

    // Still being allowed to continue counts as completed. The flag has to be set before the Final
    // response, which copies the statistics.
    m_bestSolutionKeeper.setComputationCompleted(m_solutionTemplate.shouldContinueComputation());
    m_bestSolutionKeeper.emitFinalResponse();
    // Built separately from the emitted response, so the caller gets the result even when the
    // callbacks do not want Final.
    return m_bestSolutionKeeper.getBestSolution(ResponseType::Final);
}

void SchedulingAlgorithm::work(std::atomic<std::uint32_t>& a_runCounter) {
    // The worker's processor time shows that the computation goes on
    // (base::Progress), also between two polls of a long construction or
    // search step, on whichever thread it runs.
    base::Progress::Activity const activity("");
    while (m_solutionTemplate.shouldContinueComputation()) {
        // fetch_add gives each number to one worker only. With 3 runs and 2 workers, the numbers
        // 0, 1 and 2 are computed, and the workers leave on drawing 3 and 4.
        std::uint32_t const runNumber = a_runCounter.fetch_add(1);
        if (runNumber >= m_request.m_parameters.m_nmbInitialSolutions) {
            return;
        }
        computeSchedule(runNumber);
    }
}

void SchedulingAlgorithm::computeSchedule(std::uint32_t a_runNumber) {
    Parameters const& parameters = m_request.m_parameters;
    Solution solution(m_solutionTemplate);
    // Depends on the run number and not on the worker, so the seed of a run is the same for any
    // thread count. Run 2 with random seed 40 gets 42; an overflow wraps around.
    std::uint32_t const seed = a_runNumber + parameters.m_randomSeed;

    switch (parameters.m_constructionHeuristicParameters.m_method) {
        case ConstructionHeuristicParameters::Method::GreedyJobInsertions:
            GreedyJobInserter::run(m_request, solution, seed);
            break;
        case ConstructionHeuristicParameters::Method::ListScheduling:
            ListScheduler::run(m_request.m_scenario, solution);
            break;
    }

    // The searches need a complete schedule, so an aborted run ends here. Its pending counters
    // still reach the keeper through the solution's destructor.
    if (!solution.isConstructionCompleted()) {
        BASE_LOG(getLogger(), debug) << "Computation aborted before initial solution was computed." << a_runNumber;
        return;
    }
    BASE_LOG(getLogger(), debug) << "Computed initial solution. " << a_runNumber;
    BASE_LOG(getLogger(), trace) << getGraphViz(solution.m_cg);

    if (parameters.m_performHillClimbing) {
        HillClimbing::run(solution, parameters.m_hillClimbingParameters, a_runNumber, seed);
        BASE_LOG(getLogger(), debug) << "Completed hill climbing.";
    }
    // Works on the same solution, so with both searches enabled it starts from the schedule that
    // hill climbing left.
    if (parameters.m_performSimulatedAnnealing) {
        SimulatedAnnealing::run(solution, parameters.m_simulatedAnnealingParameters, static_cast<int>(seed));
        BASE_LOG(getLogger(), debug) << "Completed simulated annealing.";
    }
}

}  // namespace scheduler
