/*
 * Turns a finished schedule into the site's response, in which frozen records and newly scheduled
 * ones stand together. translate copies the frozen lists of the preprocessing, adds the scheduled
 * steps and setups to them, fills in the production targets and computes the indicators last. Each
 * helper appends to the same Response, so the order of calls matters: the indicators read the
 * complete step list, the target list and the copied request. The translator changes none of its
 * own members; it only looks up names, lots and durations through the references it was given.
 */
#include "zqVeltrinAdapter/ResponseTranslator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <sstream>

#include "base/core/AssertionChecker.h"
#include "base/progress/Progress.h"
#include "base/text/CountedWarning.h"
#include "base/time/format.h"
#include "scheduler/model/realEquality.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/rowLocation.h"

namespace zqVeltrinAdapter {

namespace {

// Orders by tool first, so the steps of one tool stand together, and by start within a tool. Two
// steps with the same tool and start compare as equal, and std::sort may leave them in either
// order.
bool byToolThenStart(OutputLotRouteStep const& a_lhs, OutputLotRouteStep const& a_rhs) {
    if (a_lhs.m_toolID != a_rhs.m_toolID) {
        return a_lhs.m_toolID < a_rhs.m_toolID;
    }
    return a_lhs.m_startDateTime.get() < a_rhs.m_startDateTime.get();
}

// An index at or past the end of the family list gives an empty name instead of a failure, so a
// setup without a family on one side can still be written. The empty string is static because the
// function returns a reference, which must outlive the call.
std::string const& familyName(scheduler::Scenario const& a_scenario, unsigned a_familyIndex) {
    static std::string const none;
    return a_familyIndex < a_scenario.m_setupFamilies.size() ? a_scenario.m_setupFamilies[a_familyIndex].m_identifier
                                                              : none;
}

}  // namespace


ResponseTranslator::ResponseTranslator(Request const& a_request, Preprocessor const& a_preprocessor,
                                       scheduler::Scenario const& a_scenario,
                                       OperationAssignment const& a_operationAssignment)
    : m_request(a_request),
      m_preprocessor(a_preprocessor),
      m_scenario(a_scenario),
      m_operationAssignment(a_operationAssignment) {}

Response ResponseTranslator::translate(scheduler::Request const& a_request,
                                       scheduler::Response const& a_schedulerResponse) const {
    Response response;
    response.m_computationDateTime =
        base::format::asISO8601(std::chrono::system_clock::now(), ":", ".", true);
    // The frozen records go in first: the helpers append to these lists and then sort them as a
    // whole, so a frozen record ends up in its place among the scheduled ones.
    response.m_outputLotRouteStepCompleteList = m_preprocessor.getFrozenOutputLotRouteStepList();
    response.m_outputToolChangeoverList = m_preprocessor.getToolFrozenSetupIntervalList();
    response.m_outputMaskTransferList = m_preprocessor.getMaskFrozenTransferList();
    addScheduledLotRouteSteps(a_schedulerResponse, response);

    auto const& frozenTargets = m_preprocessor.getTargetData();
    auto const& targets = a_request.m_scenario.m_targetDemand.m_targets;
    // The scheduler's satisfactions, the request's targets and the preprocessed target data are
    // parallel lists: index i means the same target in all three, which the assertion on the
    // identifier checks. Target, initial and frozen volumes come from the preprocessing; only the
    // scheduled volume and the rate come from the scheduler.
    for (std::size_t i = 0; i < a_schedulerResponse.m_targetSatisfactions.size(); ++i) {
        OutputProductionTarget t;
        t.m_productionTargetID = targets.at(i).m_identifier;
        BASE_ASSERT(t.m_productionTargetID == frozenTargets[i].m_targetID);
        t.m_targetVolume = frozenTargets.at(i).m_movesTarget;
        t.m_initialVolume = frozenTargets.at(i).m_movesDone;
        t.m_frozenVolume = frozenTargets.at(i).m_frozenVolume;
        t.m_scheduledVolume = a_schedulerResponse.m_targetSatisfactions[i].m_scheduledVolume;
        t.m_satisfactionRate = a_schedulerResponse.m_targetSatisfactions[i].m_completionRate;
        response.m_outputProductionTargetList.push_back(std::move(t));
    }

    addSetupIntervals(a_schedulerResponse, response);
    // Must come before the indicators are recomputed, which read the target weights and alpha from
    // this copy.
    response.m_request = a_request;
    response.m_statistics = a_schedulerResponse.m_statistics;
    // The schedule's target satisfaction is taken over from the scheduler. The recomputation below
    // leaves it alone unless there are no targets, when it becomes 0.
    response.m_scheduleIndicators.targetSatisfactionIndicator =
        a_schedulerResponse.m_indicators.m_overallTargetSatisfaction;
    recomputeIndicatorsToConsiderFrozenLots(response);
    return response;
}

// Works in two passes: the first merges the operations into one interval for each key, the second
// makes an output step of each merged interval. Only then is the list, frozen steps included,
// sorted and the part within the horizon copied from it.
void ResponseTranslator::addScheduledLotRouteSteps(scheduler::Response const& a_schedulerResponse,
                                                   Response& a_response) const {
    // Several operations of one lot route step on one tool become one interval.
    std::map<LotRouteStepToolID, base::Interval> intervals;
    for (std::size_t jobIndex = 0; jobIndex < a_schedulerResponse.m_jobs.size(); ++jobIndex) {
        base::Progress::mark();
        BASE_ASSERT(jobIndex < m_operationAssignment.size());
        auto const& assignment = m_operationAssignment.at(jobIndex);
        for (auto const& operation : a_schedulerResponse.m_jobs[jobIndex].m_operations) {
            BASE_ASSERT(operation.m_originalIndex < m_operationAssignment[jobIndex].size());
            // The job's position and the operation's original index lead back to the lot route
            // step and tool. The original index is used rather than the position in the response,
            // so the lookup does not depend on the order in which the scheduler returns the
            // operations.
            LotRouteStepToolID const& key = assignment.at(operation.m_originalIndex);
            base::Interval const& interval = operation.m_processingInterval;
            auto const known = intervals.find(key);
            if (known == intervals.end()) {
                intervals.emplace(key, interval);
                continue;
            }
            // The merged interval reaches from the earliest begin to the latest end, whatever the
            // order of the operations, and takes in gaps between them: 08:00 to 09:00 and 09:30 to
            // 10:00 become 08:00 to 10:00.
            base::PointInTime const begin = std::min(known->second.getBegin(), interval.getBegin(),
                                                     [](auto a_lhs, auto a_rhs) { return a_lhs < a_rhs; });
            base::PointInTime const end = std::max(known->second.getEnd(), interval.getEnd(),
                                                   [](auto a_lhs, auto a_rhs) { return a_lhs < a_rhs; });
            known->second = base::Interval(begin, end);
        }
    }
    RowOrigins const& lots = m_request.m_origins.m_lots;
    base::CountedWarning emptyIntervals(getLogger(), lots.m_file.string(), "steps of an empty time interval");
    for (auto const& [key, interval] : intervals) {
        // Operations assigned to no tool yield no output step.
        if (key.m_toolID.empty()) {
            continue;
        }
        // An empty interval is only warned about; the step is still put out. The warning carries
        // the line of the lot in its input file, or 0 when that line is not known.
        if (interval.isEmpty()) {
            auto const lotRow = m_preprocessor.getLotInputIndex(key.m_lotRouteStepID);
            emptyIntervals.add(lotRow && *lotRow < lots.m_lines.size() ? lots.m_lines[*lotRow] : 0, [&] {
                std::ostringstream text;
                text << "Detected an OutputLotRouteStep that has an empty time interval (" << key.m_lotRouteStepID
                     << ", ToolID: " << key.m_toolID << ")"
                     << (lotRow ? rowLocation::ofLine(lots, *lotRow) : std::string());
                return text.str();
            });
        }
        OutputLotRouteStep step;
        step.m_lotRouteStepID = key.m_lotRouteStepID;
        step.m_waferCount = key.m_wafersCount;
        step.m_priority = key.m_priority;
        step.m_priorityClass = key.m_priorityClass;
        step.m_operationStartDateTime = key.m_operationStartDateTime;
        step.m_toolID = key.m_toolID;
        step.m_maskID = key.m_maskID;
        step.m_startDateTime = interval.getBegin();
        step.m_endDateTime = interval.getEnd();
        a_response.m_outputLotRouteStepCompleteList.push_back(std::move(step));
    }
    emptyIntervals.tell();
    auto& complete = a_response.m_outputLotRouteStepCompleteList;
    std::sort(complete.begin(), complete.end(), byToolThenStart);
    base::PointInTime const horizonEnd = m_preprocessor.getSchedulingHorizon().getEnd();
    // Copied after the sort, so this list has the same order as the complete one. A step that
    // starts exactly at the horizon's end is left out; one that starts before it and ends after it
    // is kept whole.
    for (auto const& step : complete) {
        if (step.m_startDateTime.get() < horizonEnd) {
            a_response.m_outputLotRouteStepWithinHorizonList.push_back(step);
        }
    }
}

// Adds the scheduler's setups to the frozen ones and sorts both lists anew. The resource index
// decides where a setup goes: a tool's becomes a changeover, that of every other resource a mask
// transfer.
void ResponseTranslator::addSetupIntervals(scheduler::Response const& a_schedulerResponse, Response& a_response) const {
    scheduler::Scenario const& scenario = m_scenario;
    base::PointInTime const horizonEnd = m_preprocessor.getSchedulingHorizon().getEnd();
    for (auto const& setup : a_schedulerResponse.m_setupIntervals) {
        // Drops setups that begin after the horizon's end; one that begins exactly there is kept.
        if (horizonEnd < setup.m_interval.getBegin()) {
            continue;
        }
        OutputSetupInterval interval;
        interval.m_resource = scenario.m_resources.at(setup.m_resourceIndex).m_identifier;
        interval.m_from = familyName(scenario, setup.m_precedingFamilyIndex);
        interval.m_to = familyName(scenario, setup.m_succeedingFamilyIndex);
        interval.m_startDate = setup.m_interval.getBegin();
        interval.m_duration = setup.m_interval.getDuration();
        if (m_preprocessor.isToolIndex(setup.m_resourceIndex)) {
            a_response.m_outputToolChangeoverList.push_back(std::move(interval));
        } else {
            a_response.m_outputMaskTransferList.push_back(std::move(interval));
        }
    }
    std::sort(a_response.m_outputToolChangeoverList.begin(), a_response.m_outputToolChangeoverList.end(),
              [](OutputSetupInterval const& a_lhs, OutputSetupInterval const& a_rhs) {
                  if (a_lhs.m_resource != a_rhs.m_resource) {
                      return a_lhs.m_resource < a_rhs.m_resource;
                  }
                  return a_lhs.m_startDate.get() < a_rhs.m_startDate.get();
              });
    // Transfers are ordered by time first, unlike the changeovers above, with the resource
    // deciding only between equal starts.
    std::sort(a_response.m_outputMaskTransferList.begin(), a_response.m_outputMaskTransferList.end(),
              [](OutputSetupInterval const& a_lhs, OutputSetupInterval const& a_rhs) {
                  if (a_lhs.m_startDate.get() != a_rhs.m_startDate.get()) {
                      return a_lhs.m_startDate.get() < a_rhs.m_startDate.get();
                  }
                  return a_lhs.m_resource < a_rhs.m_resource;
              });
}

// Computes two sets of indicators over the complete step list, frozen steps included. The
// schedule's set uses the actual times of the steps; the utopian set lets each lot start as soon
// as it is released and run for its shortest duration, as if no other lot were in the way. Both
// are summed in the same loop with the same weights, which keeps them comparable.
void ResponseTranslator::recomputeIndicatorsToConsiderFrozenLots(Response& a_response) const {
    Indicators& schedule = a_response.m_scheduleIndicators;
    Indicators& utopian = a_response.m_utopianIndicators;
    // These fields are summed up below and so have to start at zero. The schedule's target
    // satisfaction is not reset, since translate has already set it.
    schedule.xFactor = 0.0;
    schedule.weightedNumberOfMoves = 0.0;
    schedule.numberOfMoves = 0.0;
    utopian = Indicators();
    utopian.xFactor = 0.0;
    // One volume for each target, in the order of the target list, starting from the moves already
    // done. The frozen volume is not added here, because the frozen steps are in the complete list
    // and contribute their share in the loop below.
    std::vector<double> utopianVolumes;
    for (auto const& target : a_response.m_outputProductionTargetList) {
        utopianVolumes.push_back(target.m_initialVolume);
    }
    bool const withTargets = !a_response.m_outputProductionTargetList.empty();

    base::Interval const horizon = m_preprocessor.getSchedulingHorizon();
    double sumOfWeights = 0.0;
    RowOrigins const& lots = m_request.m_origins.m_lots;
    base::CountedWarning noDuration(getLogger(), lots.m_file.string(), "steps of no shortest duration");
    for (OutputLotRouteStep const& step : a_response.m_outputLotRouteStepCompleteList) {
        auto const lotIndex = m_preprocessor.getLotInputIndex(step.m_lotRouteStepID);
        BASE_ASSERT(lotIndex);
        // Where the assertion lets the run go on, a step without an input lot is skipped, since it
        // has neither weight nor wafers to count.
        if (!lotIndex) {
            continue;
        }
        InputLot const& lot = m_request.m_lots[*lotIndex];
        double const weight = m_request.m_configuration.getLotWeight(lot);
        base::PointInTime const operationStart = lot.m_operationStartDateTime;
        // A lot cannot start before the horizon begins, nor before its own operation start; the
        // later of the two is its release.
        base::PointInTime const release = std::max(horizon.getBegin(), operationStart,
                                                   [](auto a_lhs, auto a_rhs) { return a_lhs < a_rhs; });
        // Starts just below the infinite value, so that adding it to a release is not adding an
        // infinite duration even when the lot has no processability row.
        base::Duration shortest(base::Duration::INFINITE_SECONDS - 1);
        std::size_t const noRow = m_request.m_processabilities.size();
        std::size_t shortestRow = noRow;
        auto const processabilities = m_preprocessor.getProcessabilityInputIndices(step.m_lotRouteStepID);
        for (auto entry = processabilities.first; entry != processabilities.second; ++entry) {
            InputProcessability const& processability = m_request.m_processabilities[entry->second];
            // The first wafer takes the CTime and each further one the PTime: with a CTime of 300
            // s, a PTime of 60 s and 25 wafers, the length is 300 + 24 * 60 = 1740 s.
            std::uint32_t const furtherWafers = lot.m_wafersCount - 1;
            base::Duration const length = rowLocation::located(
                [&] {
                    return processability.m_cTime.get() +
                           processability.m_pTime.get() * static_cast<double>(furtherWafers);
                },
                [&] {
                    return rowLocation::ofRow(m_request.m_origins.m_processabilities, entry->second,
                                              {"PTime", "CTime"}) +
                           rowLocation::ofLotRow(m_request, lot, {"WafersCount"});
                });
            // The first row is taken whatever its length, so that a failure can name a row;
            // std::min still keeps the duration from rising above its start value.
            if (shortestRow == noRow || length < shortest) {
                shortest = std::min(shortest, length);
                shortestRow = entry->second;
            }
        }
        // A failure in the step's share names the lot and the processability of
        // the shortest duration. That duration never exceeds its start value,
        // 2147483646 s; the translation refuses lots whose shortest cycle does
        // not end before the infinite point, so the theoretical end of a lot
        // of the built scenario stays finite.
        auto const where = [&] {
            return (shortestRow != noRow ? rowLocation::ofRow(m_request.m_origins.m_processabilities, shortestRow,
                                                              {"PTime", "CTime"})
                                         : std::string()) +
                   rowLocation::ofLotRow(m_request, lot, {"WafersCount", "OperationStartDateTime"});
        };
        rowLocation::located(
            [&] {
                base::Interval const scheduled(step.m_startDateTime, step.m_endDateTime);
                base::PointInTime const theoreticalEnd = release + shortest;
                base::Interval const theoretical(release, theoreticalEnd);
                double const nmbWafers = lot.m_wafersCount;

                // The xFactor divides by the shortest duration, so a step of 0 seconds is left out
                // of both the sum and the weights. It still counts towards the moves and the
                // target volumes below.
                if (shortest == base::Duration()) {
                    noDuration.add(*lotIndex < lots.m_lines.size() ? lots.m_lines[*lotIndex] : 0, [&] {
                        std::ostringstream text;
                        text << step.m_lotRouteStepID << " ToolID: " << step.m_toolID
                             << " has a shortest duration of 0 seconds and is left out of the xFactor" << where();
                        return text.str();
                    });
                } else {
                    // Both cycle times run from the operation start, so waiting before the horizon
                    // counts in both. With an operation start at 0 h, a horizon from 2 h, a
                    // shortest duration of 1 h and a step that ends at 5 h, the schedule's factor
                    // is 5 / 1 = 5 and the utopian one (2 + 1) / 1 = 3.
                    double const cycleTime = (step.m_endDateTime.get() - operationStart).getSeconds();
                    double const theoreticalCycleTime = (theoreticalEnd - operationStart).getSeconds();
                    double const seconds = shortest.getSeconds();
                    schedule.xFactor += cycleTime * weight / seconds;
                    utopian.xFactor += theoreticalCycleTime * weight / seconds;
                    sumOfWeights += weight;
                }
                double const scheduledShare = static_cast<double>(scheduled.getRelativeOverlap(horizon));
                double const theoreticalShare = static_cast<double>(theoretical.getRelativeOverlap(horizon));
                // Moves are wafers scaled by the step's share in the horizon: a share of 0.5 with
                // 24 wafers adds 12 moves.
                schedule.numberOfMoves += scheduledShare * nmbWafers;
                schedule.weightedNumberOfMoves += scheduledShare * nmbWafers * weight;
                utopian.numberOfMoves += theoreticalShare * nmbWafers;
                utopian.weightedNumberOfMoves += theoreticalShare * nmbWafers * weight;
                if (withTargets) {
                    auto const targets =
                        m_preprocessor.getLotContributionTargetSchedulerIndices(step.m_lotRouteStepID);
                    // A lot may contribute to several targets and adds its full share to each. The
                    // indices are positions in the target list, the order in which utopianVolumes
                    // was filled; at() raises on one beyond it.
                    for (auto target = targets.first; target != targets.second; ++target) {
                        utopianVolumes.at(target->second) += theoreticalShare * nmbWafers;
                    }
                }
            },
            where);
    }
    noDuration.tell();
    // Turns the weighted sums into weighted means. A sum of 0, as with no steps at all, would make
    // this a division by zero.
    if (sumOfWeights > 0.0) {
        schedule.xFactor /= sumOfWeights;
        utopian.xFactor /= sumOfWeights;
    } else {
        schedule.xFactor = utopian.xFactor = 0.0;
        schedule.weightedNumberOfMoves = utopian.weightedNumberOfMoves = 0.0;
    }

    if (!withTargets) {
        schedule.targetSatisfactionIndicator = utopian.targetSatisfactionIndicator = 0.0;
        return;
    }
    scheduler::TargetDemand const& demand = a_response.m_request.m_scenario.m_targetDemand;
    // Weighted power mean of the targets' ratios with exponent alpha. An alpha of 0 has no such
    // root and is computed as a weighted product, which starts at 1, while the sum starts at 0.
    // With two ratios of 1 and 0.5 weighted 0.5 each, an alpha of 1 gives 0.75 and an alpha of 0
    // about 0.71.
    double satisfaction = scheduler::isEqual(demand.m_alpha, 0.0) ? 1.0 : 0.0;
    for (std::size_t index = 0; index < utopianVolumes.size(); ++index) {
        double ratio = utopianVolumes[index] / a_response.m_outputProductionTargetList[index].m_targetVolume;
        // A volume beyond its target counts as 1, so surplus on one target cannot make up for
        // another. A target volume of 0 also gives 1: 0 / 0 is NaN and handled here, and a
        // positive volume divided by 0 is infinite and cut by std::min.
        ratio = std::isnan(ratio) ? 1.0 : std::min(ratio, 1.0);
        double const weight = demand.m_targets.at(index).m_weight;
        if (scheduler::isEqual(demand.m_alpha, 0.0)) {
            satisfaction *= std::pow(ratio, weight);
        } else {
            satisfaction += weight * std::pow(ratio, demand.m_alpha);
        }
    }
    utopian.targetSatisfactionIndicator =
        scheduler::isEqual(demand.m_alpha, 0.0) ? satisfaction : std::pow(satisfaction, 1.0 / demand.m_alpha);
}

}  // namespace zqVeltrinAdapter
