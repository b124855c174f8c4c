#pragma once
// Small random requests for engine tests: chain jobs on a few resources with
// release dates, due dates, weights, setup families, availability dates and
// unavailability periods. Every request passes Request::assertValid.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "scheduler/model/Request.h"

namespace scheduler::test {

inline Request randomRequest(unsigned a_seed) {
    std::mt19937 random(a_seed);
    auto draw = [&random](int a_min, int a_max) { return std::uniform_int_distribution<int>(a_min, a_max)(random); };

    Request request;
    Scenario& scenario = request.m_scenario;
    unsigned const nmbSetupFamilies = static_cast<unsigned>(draw(0, 2));
    for (unsigned family = 0; family < nmbSetupFamilies; ++family) {
        SetupFamily setupFamily;
        setupFamily.m_identifier = "F" + std::to_string(family);
        for (unsigned preceding = 0; preceding < nmbSetupFamilies; ++preceding) {
            if (preceding != family) {
                setupFamily.m_setupConstraints.emplace_back(preceding, base::Duration(draw(1, 5)));
            }
        }
        scenario.m_setupFamilies.push_back(setupFamily);
    }
    auto maybeFamily = [&]() -> boost::optional<unsigned> {
        if (nmbSetupFamilies == 0 || draw(0, 1) == 0) {
            return boost::none;
        }
        return static_cast<unsigned>(draw(0, static_cast<int>(nmbSetupFamilies) - 1));
    };

    unsigned const nmbResources = static_cast<unsigned>(draw(1, 4));
    for (unsigned r = 0; r < nmbResources; ++r) {
        Resource resource;
        resource.m_identifier = "R" + std::to_string(r);
        resource.m_availabilityDate = base::PointInTime(draw(0, 10));
        resource.m_initialSetupFamilyIndex = maybeFamily();
        int begin = draw(0, 30);
        for (int period = draw(0, 2); period > 0; --period) {
            UnavailabilityPeriod unavailability;
            int const end = begin + draw(1, 8);
            unavailability.m_interval = base::Interval(base::PointInTime(begin), base::PointInTime(end));
            unavailability.m_identifier = "U" + std::to_string(period);
            resource.m_unavailabilityPeriods.push_back(unavailability);
            begin = end + draw(1, 20);
        }
        scenario.m_resources.push_back(resource);
    }

    unsigned const nmbJobs = static_cast<unsigned>(draw(0, 5));
    for (unsigned j = 0; j < nmbJobs; ++j) {
        Job job;
        job.m_identifier = "J" + std::to_string(j);
        job.m_releaseDate = base::PointInTime(draw(0, 20));
        job.m_weight = draw(1, 3);
        if (draw(0, 1) == 1) {
            job.m_dueDate = base::PointInTime(draw(10, 80));
        }
        unsigned const nmbOperations = static_cast<unsigned>(draw(1, 4));
        for (unsigned o = 0; o < nmbOperations; ++o) {
            Operation operation;
            operation.m_processingDuration = base::Duration(draw(1, 10));
            std::vector<unsigned> resources(nmbResources);
            for (unsigned r = 0; r < nmbResources; ++r) {
                resources[r] = r;
            }
            std::shuffle(resources.begin(), resources.end(), random);
            unsigned const nmbDemands = static_cast<unsigned>(draw(0, std::min(2, static_cast<int>(nmbResources))));
            for (unsigned d = 0; d < nmbDemands; ++d) {
                ResourceDemand demand(resources[d], false);
                demand.m_setupFamilyIndex = maybeFamily();
                operation.m_resources.push_back(demand);
            }
            if (o + 1 < nmbOperations) {
                operation.m_successorOperations = {o + 1};
            }
            job.m_operations.push_back(operation);
        }
        scenario.m_jobs.push_back(job);
    }
    request.m_parameters.m_constructionHeuristicParameters.m_method =
        ConstructionHeuristicParameters::Method::ListScheduling;
    request.m_parameters.m_performHillClimbing = false;
    return request;
}

}  // namespace scheduler::test
