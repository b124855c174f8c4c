#pragma once
// Random job shops for search tests: every job visits every machine once, in a
// random order, for 1 to 99 seconds; and a run's solution set up on them.

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scheduler/model/Request.h"
#include "scheduler/model/VoidCallbacks.h"
#include "scheduler/preprocessing/Preprocessor.h"
#include "scheduler/solver/BestSolutionKeeper.h"
#include "scheduler/solver/Solution.h"

namespace scheduler::test {

inline Request randomJobShop(unsigned a_nmbJobs, unsigned a_nmbMachines, unsigned a_seed) {
    std::mt19937 random(a_seed);
    Request request;
    for (unsigned m = 0; m < a_nmbMachines; ++m) {
        Resource resource;
        resource.m_identifier = "M" + std::to_string(m);
        request.m_scenario.m_resources.push_back(resource);
    }
    std::vector<unsigned> machines(a_nmbMachines);
    for (unsigned m = 0; m < a_nmbMachines; ++m) {
        machines[m] = m;
    }
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        Job job;
        job.m_identifier = "J" + std::to_string(j);
        std::shuffle(machines.begin(), machines.end(), random);
        for (unsigned k = 0; k < a_nmbMachines; ++k) {
            Operation operation;
            operation.m_processingDuration = base::Duration(static_cast<int>(1 + random() % 99));
            operation.m_resources.emplace_back(machines[k], false);
            if (k + 1 < a_nmbMachines) {
                operation.m_successorOperations = {k + 1};
            }
            job.m_operations.push_back(operation);
        }
        request.m_scenario.m_jobs.push_back(job);
    }
    return request;
}

// The preprocessed request, a keeper with the given callbacks and the template
// solution, as the driver holds them.
class SolutionSetup {
public:
    SolutionSetup(Request const& a_request, Callbacks& a_callbacks)
        : m_preprocessor(a_request),
          m_keeper(m_preprocessor.getIndicatorComparator(), m_preprocessor.getUtopiaIndicators(), a_callbacks),
          m_template(m_preprocessor, m_keeper) {}

    Preprocessor m_preprocessor;
    BestSolutionKeeper m_keeper;
    Solution m_template;
};

}  // namespace scheduler::test
