#pragma once
// Small builders for engine tests: requests written in a few lines, and the
// appending of operations to the tails of their chains, the way a dispatcher
// builds a schedule.

#include <initializer_list>
#include <vector>

#include "base/core/AssertionFailedException.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/EdgeHandle.h"
#include "scheduler/model/Request.h"
#include "testSupport/ThrowingAssertions.h"
#include "testSupport/requestBuilders.h"

namespace scheduler::test {

using testSupport::demand;
using testSupport::operation;

// A job whose operations form a chain, each the successor of the one before.
inline Job chainJob(std::vector<Operation> a_operations, int a_releaseDate = 0) {
    Job job;
    job.m_releaseDate = base::PointInTime(a_releaseDate);
    for (unsigned i = 0; i + 1 < a_operations.size(); ++i) {
        a_operations[i].m_successorOperations = {i + 1};
    }
    job.m_operations = std::move(a_operations);
    return job;
}

inline Request request(std::vector<Job> a_jobs, unsigned a_nmbResources) {
    Request result;
    result.m_scenario.m_jobs = std::move(a_jobs);
    for (unsigned i = 0; i < result.m_scenario.m_jobs.size(); ++i) {
        result.m_scenario.m_jobs[i].m_identifier = "J" + std::to_string(i);
    }
    result.m_scenario.m_resources.resize(a_nmbResources);
    for (unsigned r = 0; r < a_nmbResources; ++r) {
        result.m_scenario.m_resources[r].m_identifier = "R" + std::to_string(r);
    }
    return result;
}

// Schedules an unscheduled node directly in front of the final node in its
// job's route chain and in each of its resource chains.
inline void appendToChains(ConjunctiveGraph& a_cg, unsigned a_node) {
    unsigned const finalNode = a_cg.getFinalNodeIndex();
    EdgeHandle const routeTail(finalNode, a_cg.getJobIndex(a_node));
    EdgeHandle const routePredecessor = routeTail.getPredecessor(a_cg);
    a_cg.connect(EdgeHandle(a_node, 0), routeTail);
    a_cg.connect(routePredecessor, EdgeHandle(a_node, 0));
    std::vector<ResourceDemand> const& demands = a_cg.getResourceDemands(a_node);
    for (unsigned k = 0; k < demands.size(); ++k) {
        EdgeHandle const tail(finalNode, a_cg.getNmbJobs() + demands[k].m_resourceIndex);
        EdgeHandle const predecessor = tail.getPredecessor(a_cg);
        a_cg.connect(EdgeHandle(a_node, k + 1), tail);
        a_cg.connect(predecessor, EdgeHandle(a_node, k + 1));
    }
}

inline void appendToChains(ConjunctiveGraph& a_cg, std::initializer_list<unsigned> a_nodes) {
    for (unsigned const node : a_nodes) {
        appendToChains(a_cg, node);
    }
}

using testSupport::ThrowingAssertions;

}  // namespace scheduler::test
