#pragma once

// A small request whose schedule exercises every rule of Response::assertValid,
// and a response that satisfies all of them.

#include <initializer_list>
#include <string>
#include <utility>

#include "base/time/Duration.h"
#include "base/time/Interval.h"
#include "base/time/PointInTime.h"
#include "scheduler/model/Response.h"
// After Response.h: Boost 1.74's optional serialization needs version.hpp first.
#include "scheduler/model/Request.h"
#include "testSupport/requestBuilders.h"

namespace scheduler::test {

inline base::Interval interval(int a_begin, int a_end) {
    return base::Interval(base::PointInTime(a_begin), base::PointInTime(a_end));
}

// Resources
constexpr unsigned R_PLAIN = 0;  // unavailable from 100 to 200
constexpr unsigned R_OVEN = 1;   // batch family 0, at most 2 jobs
constexpr unsigned R_SETUP = 2;  // setup families A (0) and B (1), A -> B takes 30 s
constexpr unsigned R_CARRIER = 3;  // acquired by job 0 and released later

using testSupport::demand;
using testSupport::operation;

inline ResourceDemand setupDemand(unsigned a_resource, unsigned a_family) { return demand(a_resource, false, a_family); }

inline Operation batchOperation(int a_duration, unsigned a_resource, std::initializer_list<unsigned> a_successors) {
    Operation op = operation(a_duration, {demand(a_resource)}, a_successors);
    op.m_batchFamilyIndex = 0u;
    return op;
}

inline Job job(std::string a_identifier, std::initializer_list<Operation> a_operations) {
    Job result;
    result.m_identifier = std::move(a_identifier);
    result.m_operations = a_operations;
    return result;
}

inline Request smallRequest() {
    Request request;
    request.m_identifier = "small";
    Scenario& scenario = request.m_scenario;

    scenario.m_resources.resize(4);
    scenario.m_resources[R_PLAIN].m_identifier = "plain";
    UnavailabilityPeriod maintenance;
    maintenance.m_interval = interval(100, 200);
    maintenance.m_identifier = "maintenance";
    scenario.m_resources[R_PLAIN].m_unavailabilityPeriods.push_back(maintenance);
    scenario.m_resources[R_OVEN].m_identifier = "oven";
    scenario.m_resources[R_SETUP].m_identifier = "setup";
    scenario.m_resources[R_CARRIER].m_identifier = "carrier";

    BatchFamily family;
    family.m_maxNmbJobsPerBatch = 2;
    family.m_identifier = "F";
    scenario.m_batchFamilies.push_back(family);

    SetupFamily a;
    a.m_identifier = "A";
    SetupFamily b;
    b.m_identifier = "B";
    b.m_setupConstraints.emplace_back(0u, base::Duration(30));
    scenario.m_setupFamilies = {a, b};

    Target target;
    target.m_identifier = "T";
    scenario.m_targetDemand.m_targets.push_back(target);

    // Job 0 acquires the carrier with its plain operation and releases it with operation 4.
    scenario.m_jobs.push_back(job("J0", {operation(0, {}, {1}),
                                         operation(100, {demand(R_PLAIN), demand(R_CARRIER, true)}, {2}),
                                         operation(50, {setupDemand(R_SETUP, 0)}, {3}),
                                         batchOperation(100, R_OVEN, {4}),
                                         operation(10, {demand(R_CARRIER)}, {5}),
                                         operation(0, {}, {})}));
    scenario.m_jobs.push_back(job("J1", {operation(0, {}, {1}),
                                         operation(20, {setupDemand(R_SETUP, 1)}, {2}),
                                         batchOperation(100, R_OVEN, {3}),
                                         operation(50, {demand(R_PLAIN)}, {4}),
                                         operation(0, {}, {})}));
    scenario.m_jobs.push_back(job("J2", {operation(0, {}, {1}), batchOperation(100, R_OVEN, {2}), operation(0, {}, {})}));
    scenario.m_jobs.push_back(
        job("J3", {operation(0, {}, {1}), operation(50, {demand(R_PLAIN), demand(R_CARRIER)}, {2}), operation(0, {}, {})}));
    return request;
}

// Operation a_index of its job, processed from a_begin to a_end.
inline ScheduledOperation scheduled(unsigned a_index, int a_begin, int a_end) {
    ScheduledOperation result;
    result.m_originalIndex = a_index;
    result.m_processingInterval = interval(a_begin, a_end);
    return result;
}

inline ScheduledJob scheduledJob(std::initializer_list<ScheduledOperation> a_operations) {
    ScheduledJob result;
    result.m_operations = a_operations;
    return result;
}

inline Response validResponse() {
    Response response;
    response.m_type = ResponseType::Final;
    response.m_indicators.m_makespan = base::PointInTime(500);
    response.m_utopiaIndicators.m_makespan = base::PointInTime(400);
    response.m_statistics.m_nmbConstructedSolutions = 1;
    response.m_statistics.m_completedComputation = true;
    response.m_statistics.m_elapsedSeconds = 0.25;

    // Plain: J0 [0,100), maintenance [100,200), J1 [400,450), J3 [450,500).
    // Oven: J0 and J1 batched in [200,300), J2 alone in [400,500).
    // Setup: J0 in family A [100,150), setup A -> B [150,180), J1 in B [180,200).
    // Carrier: J0 from 0 until its release at 300, release [300,310), J3 [450,500).
    response.m_jobs.push_back(scheduledJob({scheduled(0, 0, 0), scheduled(1, 0, 100), scheduled(2, 100, 150),
                                            scheduled(3, 200, 300), scheduled(4, 300, 310), scheduled(5, 310, 310)}));
    response.m_jobs.push_back(scheduledJob(
        {scheduled(0, 0, 0), scheduled(1, 180, 200), scheduled(2, 200, 300), scheduled(3, 400, 450), scheduled(4, 450, 450)}));
    response.m_jobs.push_back(scheduledJob({scheduled(0, 0, 0), scheduled(1, 400, 500), scheduled(2, 500, 500)}));
    response.m_jobs.push_back(scheduledJob({scheduled(0, 0, 0), scheduled(1, 450, 500), scheduled(2, 500, 500)}));

    ScheduledSetupInterval setup;
    setup.m_resourceIndex = R_SETUP;
    setup.m_interval = interval(150, 180);
    setup.m_precedingFamilyIndex = 0;
    setup.m_succeedingFamilyIndex = 1;
    response.m_setupIntervals.push_back(setup);

    TargetSatisfaction satisfaction;
    response.m_targetSatisfactions.push_back(satisfaction);
    return response;
}

}  // namespace scheduler::test
