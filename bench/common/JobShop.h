/*
 * Builds a scheduling request in memory: first the machines, then job by job a route whose
 * operations each demand one machine and name the next operation as their successor.
 */
#pragma once
// A random job shop: every job visits every machine once in a shuffled order,
// durations 1 to 99; the same sizes always give the same request.
#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/time/Duration.h"
#include "scheduler/model/Request.h"

namespace bench {

inline scheduler::Request makeJobShop(unsigned a_nmbJobs, unsigned a_nmbMachines) {
    // The seed depends on both sizes: 1,000 jobs on 20 machines add 1,000,020 to the constant. One
    // generator serves the shuffles and the durations in turn, so an additional draw anywhere
    // changes everything after it.
    std::mt19937 generator(20240601 + a_nmbJobs * 1000 + a_nmbMachines);
    std::uniform_int_distribution<int> duration(1, 99);
    scheduler::Request request;
    request.m_scenario.m_resources.resize(a_nmbMachines);
    for (unsigned m = 0; m < a_nmbMachines; ++m) {
        request.m_scenario.m_resources[m].m_identifier = "M" + std::to_string(m);
    }
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        std::vector<unsigned> machines(a_nmbMachines);
        std::iota(machines.begin(), machines.end(), 0u);
        std::shuffle(machines.begin(), machines.end(), generator);
        scheduler::Job job;
        job.m_identifier = "J" + std::to_string(j);
        for (unsigned k = 0; k < a_nmbMachines; ++k) {
            scheduler::Operation operation;
            operation.m_processingDuration = base::Duration(duration(generator));
            operation.m_resources = {scheduler::ResourceDemand(machines[k], false)};
            // The last operation has no successor; with one machine no operation has.
            if (k + 1 < a_nmbMachines) {
                operation.m_successorOperations = {k + 1};
            }
            job.m_operations.push_back(operation);
        }
        request.m_scenario.m_jobs.push_back(job);
    }
    return request;
}

}  // namespace bench
