#pragma once
// Small random requests for engine tests: chain jobs on a few resources with
// release dates, due dates, weights, setup families, availability dates and
// unavailability periods, and variants of them. Every request passes
// Request::assertValid.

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

// The request with something for every criterion to rate: a scheduling
// horizon, scores and contributions to two targets on the operations, due
// dates, and maximum time lags (between operations without resources, where
// the request allows them, and from fixed dates). a_seed picks the start-date
// policy: Earliest, Latest and ELBest in turn.
inline Request withEveryCriterion(Request a_request, unsigned a_seed) {
    std::mt19937 random(a_seed + 7919);
    auto draw = [&random](int a_min, int a_max) { return std::uniform_int_distribution<int>(a_min, a_max)(random); };
    Scenario& scenario = a_request.m_scenario;
    scenario.m_schedulingHorizon =
        base::Interval(base::PointInTime(draw(0, 10)), base::PointInTime(draw(20, 80)));
    for (unsigned t = 0; t < 2; ++t) {
        Target target;
        target.m_identifier = "T" + std::to_string(t);
        target.m_weight = 0.5;
        target.m_initialVolume = draw(0, 3);
        target.m_requestedVolume = draw(5, 20);
        scenario.m_targetDemand.m_targets.push_back(target);
    }
    double const alphas[] = {0.0, 1.0, 2.0, -1.0};
    scenario.m_targetDemand.m_alpha = alphas[draw(0, 3)];
    for (Job& job : scenario.m_jobs) {
        if (!job.m_dueDate && draw(0, 1) == 1) {
            job.m_dueDate = job.m_releaseDate + base::Duration(draw(5, 60));
        }
        std::vector<unsigned> nmbPredecessors(job.m_operations.size(), 0);
        for (Operation& operation : job.m_operations) {
            if (draw(0, 2) != 0) {
                operation.m_score = 0.5 * draw(1, 5);
            }
            if (draw(0, 1) == 1) {
                operation.m_targetContributions.emplace_back(static_cast<unsigned>(draw(0, 1)), 0.75 * draw(1, 4));
            }
            for (unsigned const successor : operation.m_successorOperations) {
                ++nmbPredecessors[successor];
            }
        }
        // Time lags may refer to operations without resources that no join follows on a single path.
        std::vector<unsigned> ends;
        for (unsigned o = 0; o < job.m_operations.size(); ++o) {
            bool allowed = job.m_operations[o].m_resources.empty();
            for (unsigned current = o; allowed && job.m_operations[current].m_successorOperations.size() == 1;) {
                current = job.m_operations[current].m_successorOperations.front();
                allowed = nmbPredecessors[current] <= 1;
            }
            if (allowed) {
                ends.push_back(o);
            }
        }
        for (unsigned k = 0; k < ends.size(); ++k) {
            MaximumTimeLag lag;
            if (k == 0) {
                lag.m_startDate = base::PointInTime(draw(0, job.m_releaseDate.getSeconds()));
            } else {
                lag.m_startOperationIndex = ends[k - 1];
            }
            lag.m_endOperationIndex = ends[k];
            lag.m_maximumDuration = base::Duration(draw(0, 15));
            lag.m_ultimateDuration = lag.m_maximumDuration + base::Duration(draw(0, 10));
            lag.m_violationCost = draw(1, 3);
            job.m_maximumTimeLags.push_back(lag);
        }
    }
    Parameters::StartDatePolicy const policies[] = {Parameters::StartDatePolicy::Earliest,
                                                    Parameters::StartDatePolicy::Latest,
                                                    Parameters::StartDatePolicy::ELBest};
    a_request.m_parameters.m_startDatePolicy = policies[a_seed % 3];
    return a_request;
}

// The request with resources that go down for good: resource 0 from a date
// early in the schedule on, each other one with a chance of one in three at
// the end of its last unavailability period, which then lasts to the infinite
// point. Operations that can only run there start at infinity.
inline Request withResourcesDownForGood(Request a_request, unsigned a_seed) {
    std::mt19937 random(a_seed + 104729);
    auto draw = [&random](int a_min, int a_max) { return std::uniform_int_distribution<int>(a_min, a_max)(random); };
    std::vector<Resource>& resources = a_request.m_scenario.m_resources;
    for (unsigned r = 0; r < resources.size(); ++r) {
        std::vector<UnavailabilityPeriod>& periods = resources[r].m_unavailabilityPeriods;
        if (r != 0 && draw(0, 2) != 0) {
            continue;
        }
        if (periods.empty() || r == 0) {
            // From a date behind every period the resource has.
            int begin = draw(10, 40);
            if (!periods.empty()) {
                begin = std::max(begin, periods.back().m_interval.getEnd().getSeconds() + draw(1, 10));
            }
            UnavailabilityPeriod period;
            period.m_interval = base::Interval(base::PointInTime(begin), base::PointInTime::infinity());
            period.m_identifier = "down";
            periods.push_back(period);
        } else {
            periods.back().m_interval.setEnd(base::PointInTime::infinity());
        }
    }
    return a_request;
}

}  // namespace scheduler::test
