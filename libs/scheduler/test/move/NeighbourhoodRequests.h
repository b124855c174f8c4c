/*
 * Turns a seed into a small request and a scheduled graph into comparable text.
 * randomNeighbourhoodRequest draws jobs of three shapes over three resources, with or without
 * batch families, and completes them with list scheduling and no hill climbing. scheduleEdges
 * renders the edges of a graph, so that a test can compare the states before and after a move and
 * its inverse.
 */
#pragma once
// Random requests for neighbourhood tests: linear routes, alternative
// branches, acquire/release pairs and batch families on a few resources.

#include <random>
#include <string>
#include <vector>

#include "../common/EngineFixtures.h"
#include "scheduler/graph/BasicConjunctiveGraph.h"
#include "scheduler/model/Request.h"

namespace scheduler::test {

// The graph's enabled edges, row by row: what a schedule consists of. Disabled
// edges of unscheduled nodes keep whatever opposite nodes they had last.
inline std::vector<std::string> scheduleEdges(BasicConjunctiveGraph const& a_cg) {
    // A row might read "1: 3/2 - | 0 -": node 1 leads to node 3 after 2 seconds, comes from node
    // 0, and has a disabled second slot on both sides. The dash keeps the slots in place; without
    // it, an edge that moved to another slot could give the same text.
    std::vector<std::string> result;
    for (unsigned node = 0; node < a_cg.getNmbNodes(); ++node) {
        std::string row = std::to_string(node) + ":";
        for (auto const& edge : a_cg.getOutgoingEdges(node)) {
            row += edge->isEnabled() ? " " + std::to_string(edge.m_oppositeNode) + "/" +
                                           std::to_string(edge->getDuration().getSeconds())
                                     : " -";
        }
        row += " |";
        for (auto const& edge : a_cg.getIncomingEdges(node)) {
            row += edge->isEnabled() ? " " + std::to_string(edge.m_oppositeNode) : " -";
        }
        result.push_back(row);
    }
    return result;
}

inline Request randomNeighbourhoodRequest(unsigned a_seed, unsigned a_nmbJobs = 0) {
    // All choices come from this one generator in sequence, so an added, dropped or reordered draw
    // changes the requests of existing seeds. Passing a job count also skips a draw, and the same
    // seed then gives other jobs.
    std::mt19937 random(a_seed);
    auto draw = [&random](int a_min, int a_max) { return std::uniform_int_distribution<int>(a_min, a_max)(random); };
    unsigned const nmbResources = 3;
    bool const withBatches = draw(0, 1) == 1;
    auto batchFamily = [&]() -> boost::optional<unsigned> {
        // With batches on, one draw in three still gives no family, and families 0 and 1 share the
        // rest.
        if (!withBatches || draw(0, 2) == 0) {
            return boost::none;
        }
        return static_cast<unsigned>(draw(0, 1));
    };
    // Operations of one batch family agree in duration and resources.
    auto batchOperation = [](unsigned a_family) {
        // Family 0 takes 3 seconds on resource 0, and family 1 takes 5 seconds on resource 1.
        Operation result = operation(3 + 2 * static_cast<int>(a_family), {demand(a_family)});
        result.m_batchFamilyIndex = a_family;
        return result;
    };
    auto randomOperation = [&](unsigned a_maxDemands) {
        if (boost::optional<unsigned> const family = batchFamily()) {
            return batchOperation(*family);
        }
        // Taking demands from the front of a shuffled list keeps an operation from demanding one
        // resource twice. This holds for up to three demands; the caller asks for at most two.
        std::vector<unsigned> resources{0, 1, 2};
        std::shuffle(resources.begin(), resources.end(), random);
        std::vector<ResourceDemand> demands;
        for (int d = draw(0, static_cast<int>(a_maxDemands)); d > 0; --d) {
            demands.push_back(demand(resources[demands.size()]));
        }
        return operation(draw(1, 9), demands);
    };

    std::vector<Job> jobs;
    unsigned const nmbJobs = a_nmbJobs != 0 ? a_nmbJobs : static_cast<unsigned>(draw(1, 6));
    for (unsigned j = 0; j < nmbJobs; ++j) {
        Job job;
        switch (draw(0, 2)) {
            case 0: {  // linear
                std::vector<Operation> operations;
                for (int o = draw(1, 4); o > 0; --o) {
                    Operation next = randomOperation(2);
                    if (!operations.empty() && next.m_batchFamilyIndex &&
                        operations.back().m_batchFamilyIndex == next.m_batchFamilyIndex) {
                        next = operation(2, {demand(2)});  // no chains of one family
                    }
                    operations.push_back(next);
                }
                job = chainJob(operations, draw(0, 10));
                break;
            }
            case 1: {  // S -> {X1 -> X2, Y} -> T
                job.m_releaseDate = base::PointInTime(draw(0, 10));
                job.m_operations = {operation(0, {}, {1, 3}), operation(draw(1, 9), {demand(1)}),
                                    operation(draw(1, 9), {demand(2)}), operation(draw(1, 9), {demand(0)}),
                                    operation(0)};
                // Only whether a family was drawn matters here. X1 always joins family 0 and Y
                // family 1, so the two branches never share a family.
                if (batchFamily()) {
                    job.m_operations[1] = batchOperation(0);
                }
                if (batchFamily()) {
                    job.m_operations[3] = batchOperation(1);
                }
                // The successors are set after the replacements above, because batchOperation
                // returns an operation without any.
                job.m_operations[1].m_successorOperations = {2};
                job.m_operations[2].m_successorOperations = {4};
                job.m_operations[3].m_successorOperations = {4};
                break;
            }
            default: {  // A, B acquires R0, C, D releases R0, E
                job = chainJob({operation(draw(1, 5), {demand(1)}), operation(draw(1, 5), {demand(0, true)}),
                                operation(draw(1, 5), {demand(1)}), operation(draw(1, 5), {demand(2), demand(0)}),
                                operation(draw(1, 5), {demand(1)})},
                               draw(0, 10));
                break;
            }
        }
        jobs.push_back(job);
    }
    Request result = request(jobs, nmbResources);
    if (withBatches) {
        // Operations refer to families by index 0 or 1, so both must exist whenever batches are
        // on, even if no job uses them. A limit of 1 allows a family without any sharing.
        for (unsigned f = 0; f < 2; ++f) {
            BatchFamily family;
            family.m_identifier = "B" + std::to_string(f);
            family.m_maxNmbJobsPerBatch = static_cast<unsigned>(draw(1, 3));
            result.m_scenario.m_batchFamilies.push_back(family);
        }
    }
    result.m_parameters.m_constructionHeuristicParameters.m_method =
        ConstructionHeuristicParameters::Method::ListScheduling;
    result.m_parameters.m_performHillClimbing = false;
    return result;
}

}  // namespace scheduler::test
