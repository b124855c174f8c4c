/*
 * Supplies the model tests with short builders for operations, demands and periods, one large
 * sample request, and a recorder for log output. The request builder puts its parts together as
 * local values, then copies them into the scenario, where positions in the vectors serve as the
 * indices that other parts refer to. Reordering a list therefore changes what demands, families,
 * contributions and time lags point at. The recorder is separate: it hooks a sink into the
 * process-wide Boost.Log core for its own lifetime.
 */
#pragma once

#include <string>
#include <vector>

#include <boost/log/core/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include "base/core/Logger.h"
#include "scheduler/model/Request.h"

namespace schedulerTest {

using base::Duration;
using base::Interval;
using base::PointInTime;
using scheduler::INVALID_INDEX;

// Path of a fixture in the data/ folder beside the tests.
inline std::string dataPath(std::string const& a_name) {
    // __FILE__ names this header, not the including test, so the folder is the same for every
    // caller. The data is read from the source tree at run time.
    std::string const source(__FILE__);
    return source.substr(0, source.find_last_of('/')) + "/data/" + a_name;
}

// Successors are positions in the operation list of the same job. Fields without a parameter here
// keep their defaults, and callers set them afterwards.
inline scheduler::Operation makeOperation(int a_duration, std::vector<unsigned> a_successors,
                                          std::vector<scheduler::ResourceDemand> a_resources = {}) {
    scheduler::Operation operation;
    operation.m_processingDuration = Duration(a_duration);
    operation.m_successorOperations = std::move(a_successors);
    operation.m_resources = std::move(a_resources);
    return operation;
}

inline scheduler::ResourceDemand makeDemand(unsigned a_resource, bool a_acquire,
                                            boost::optional<unsigned> a_setupFamily = boost::none) {
    // An omitted setup family stays unset, which differs from family 0 in comparisons.
    scheduler::ResourceDemand demand(a_resource, a_acquire);
    demand.m_setupFamilyIndex = a_setupFamily;
    return demand;
}

inline scheduler::UnavailabilityPeriod makePeriod(int a_begin, int a_end, std::string a_identifier) {
    scheduler::UnavailabilityPeriod period;
    period.m_interval = Interval(PointInTime(a_begin), PointInTime(a_end));
    period.m_identifier = std::move(a_identifier);
    return period;
}

// A valid request that uses every feature of the model: a fork with a join,
// acquire and release demands, setup and batch families, unavailability periods,
// targets, both kinds of time lags, optionals set and unset, and ranks that are
// INVALID_INDEX in the objective function.
inline scheduler::Request makeRichRequest() {
    scheduler::Request request;
    // Holds characters that XML reserves, so a writer that does not escape them produces a broken
    // document.
    request.m_identifier = "rich <request> & co";
    request.m_objectiveFunction.m_totalScore = scheduler::CriterionImpact(1, 0.5);
    request.m_objectiveFunction.m_totalWeightedTardiness = scheduler::CriterionImpact(1, 2.0);
    // Start date policy, RCL size and hill climbing strategy move away from the defaults Latest,
    // 0.1f and Stochastic, so a field lost on the way shows up. The fractions 0.25 and 0.75 are
    // exact in binary and survive conversion to text unchanged.
    request.m_parameters.m_startDatePolicy = scheduler::Parameters::StartDatePolicy::ELBest;
    request.m_parameters.m_nmbInitialSolutions = 4;
    request.m_parameters.m_maxNmbThreads = 2;
    request.m_parameters.m_constructionHeuristicParameters.m_tournamentSize = 3;
    request.m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize = 0.25f;
    request.m_parameters.m_hillClimbingParameters.m_strategy =
        scheduler::HillClimbingParameters::Strategy::FirstImprovement;
    request.m_parameters.m_hillClimbingParameters.m_performReassignment = false;
    request.m_parameters.m_performSimulatedAnnealing = true;
    request.m_parameters.m_simulatedAnnealingParameters.m_coolingFactor = 0.75;
    request.m_parameters.m_randomSeed = 17;

    scheduler::Scenario& scenario = request.m_scenario;
    // Every date and period set below lies inside this horizon.
    scenario.m_schedulingHorizon = Interval(PointInTime(0), PointInTime(100000));

    scheduler::Resource r0;
    r0.m_identifier = "R0";
    r0.m_initialSetupFamilyIndex = 0;
    r0.m_unavailabilityPeriods = {makePeriod(100, 110, "P1"), makePeriod(200, 210, "P2")};
    scheduler::Resource r1;
    r1.m_identifier = "R1";
    r1.m_availabilityDate = PointInTime(5);
    scheduler::Resource r2;
    r2.m_identifier = "R2";
    // The order fixes the resource indices: a demand on 0 means R0, on 1 R1, on 2 R2.
    scenario.m_resources = {r0, r1, r2};

    scheduler::BatchFamily b0;
    b0.m_identifier = "B0";
    b0.m_maxNmbJobsPerBatch = 4;
    b0.m_maxNmbItemsPerBatch = 10;
    // B1 sets no limits and so keeps the default, unlimited capacity, while B0 stops at 4 jobs or
    // 10 items.
    scheduler::BatchFamily b1;
    b1.m_identifier = "B1";
    scenario.m_batchFamilies = {b0, b1};

    scheduler::SetupFamily s0;
    s0.m_identifier = "S0";
    // Each family's constraint names the other family by index. The durations differ, 30 here and
    // 20 in S1, so mixing up the two shows.
    s0.m_setupConstraints = {scheduler::SetupConstraint(1, Duration(30))};
    scheduler::SetupFamily s1;
    s1.m_identifier = "S1";
    s1.m_setupConstraints = {scheduler::SetupConstraint(0, Duration(20))};
    scenario.m_setupFamilies = {s0, s1};

    scheduler::Target t0;
    t0.m_identifier = "T0";
    t0.m_weight = 0.5;
    t0.m_requestedVolume = 10.0;
    scheduler::Target t1;
    t1.m_identifier = "T1";
    t1.m_weight = 0.5;
    t1.m_initialVolume = 1.5;
    scenario.m_targetDemand.m_alpha = 2.0;
    scenario.m_targetDemand.m_targets = {t0, t1};

    // J0: separator 0 forks into 1 and 2, joined by separator 3; 4 acquires R2,
    // 5 releases it; 6 is the final separator.
    scheduler::Job j0;
    j0.m_identifier = "J0";
    j0.m_weight = 2.0;
    j0.m_releaseDate = PointInTime(10);
    j0.m_dueDate = PointInTime(500);
    j0.m_nmbItems = 2;
    // The position in this list is the operation index used by successors and time lags. The
    // longer branch of the fork runs through operation 2 and takes 20, against 10 through
    // operation 1.
    j0.m_operations = {
        makeOperation(0, {1, 2}),
        makeOperation(10, {3}, {makeDemand(0, false, 0u)}),
        makeOperation(20, {3}, {makeDemand(1, false)}),
        makeOperation(0, {4}),
        makeOperation(5, {5}, {makeDemand(2, true)}),
        makeOperation(7, {6}, {makeDemand(2, false), makeDemand(1, false, 1u)}),
        makeOperation(0, {}),
    };
    // Batch family 0, setup family 0 on R0 and duration 10 are what operation 0 of J1 repeats to
    // be batch compatible.
    j0.m_operations[1].m_batchFamilyIndex = 0;
    j0.m_operations[1].m_rank = 3;
    j0.m_operations[1].m_score = 1.5;
    j0.m_operations[1].m_targetContributions = {scheduler::TargetContribution(0, 2.0)};
    j0.m_operations[5].m_score = 0.25;
    // Runs from the fork to the join. The longer branch needs 20, so the maximum of 100 can be
    // met.
    scheduler::MaximumTimeLag fromOperation;
    fromOperation.m_startOperationIndex = 0;
    fromOperation.m_endOperationIndex = 3;
    fromOperation.m_maximumDuration = Duration(100);
    fromOperation.m_ultimateDuration = Duration(200);
    fromOperation.m_violationCost = 2.0;
    // Starts at a fixed date instead of an operation; the start operation, durations and cost keep
    // their defaults.
    scheduler::MaximumTimeLag fromDate;
    fromDate.m_startDate = PointInTime(5);
    fromDate.m_endOperationIndex = 6;
    j0.m_maximumTimeLags = {fromOperation, fromDate};

    // J1: one operation, batch compatible with operation 1 of J0.
    scheduler::Job j1;
    j1.m_identifier = "J1";
    j1.m_operations = {makeOperation(10, {}, {makeDemand(0, false, 0u)})};
    j1.m_operations[0].m_batchFamilyIndex = 0;
    j1.m_operations[0].m_targetContributions = {scheduler::TargetContribution(1, 1.0)};

    // J2: no operations at all.
    scheduler::Job j2;
    j2.m_identifier = "J2";
    j2.m_initiationDate = PointInTime(3);
    j2.m_releaseDate = PointInTime(3);

    // The jobs are copied here, so later changes to j0, j1 or j2 would not reach the request.
    scenario.m_jobs = {j0, j1, j2};
    return request;
}

// Collects the records written while it lives: severity, channel and message.
class LogRecorder {
public:
    struct Record {
        base::log::Severity m_severity;
        std::string m_channel;
        std::string m_message;
    };

    // Logging is switched on and the global filter dropped before the sink is added, so earlier
    // settings cannot hold records back. Both changes act on the whole process and outlast the
    // recorder; the destructor takes away just the sink.
    LogRecorder() : m_sink(boost::make_shared<Sink>(boost::make_shared<Backend>())) {
        boost::log::core::get()->set_logging_enabled(true);
        boost::log::core::get()->reset_filter();
        boost::log::core::get()->add_sink(m_sink);
    }
    ~LogRecorder() { boost::log::core::get()->remove_sink(m_sink); }
    // A copy would share the sink, and the first one destroyed would unregister it for both.
    LogRecorder(LogRecorder const&) = delete;
    LogRecorder& operator=(LogRecorder const&) = delete;

    // The backend lock is released when this returns. A further record may reallocate the vector,
    // so use the reference while nothing is logging.
    std::vector<Record> const& getRecords() const { return m_sink->locked_backend()->m_records; }

    std::vector<Record> getRecords(base::log::Severity a_severity) const {
        std::vector<Record> selected;
        for (Record const& record : getRecords()) {
            if (record.m_severity == a_severity) {
                selected.push_back(record);
            }
        }
        return selected;
    }

private:
    // With synchronized feeding the frontend calls consume from one thread at a time, so the
    // backend needs no lock of its own.
    class Backend : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
    public:
        void consume(boost::log::record_view const& a_record) {
            // extract yields nothing if the attribute is missing or has another type. Such a
            // record is still kept, with trace or empty text in place of the attribute.
            Record record{base::log::Severity::trace, "", ""};
            if (auto severity = boost::log::extract<base::log::Severity>("Severity", a_record)) {
                record.m_severity = *severity;
            }
            if (auto channel = boost::log::extract<std::string>("Channel", a_record)) {
                record.m_channel = *channel;
            }
            if (auto message = boost::log::extract<std::string>("Message", a_record)) {
                record.m_message = *message;
            }
            m_records.push_back(record);
        }
        std::vector<Record> m_records;
    };
    using Sink = boost::log::sinks::synchronous_sink<Backend>;
    boost::shared_ptr<Sink> m_sink;
};

}  // namespace schedulerTest
