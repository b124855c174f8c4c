#include "zqVeltrinAdapter/TransformationImpl.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/AssertionChecker.h"
#include "base/format.h"
#include "base/persistence.h"
#include "base/raise.h"
#include "base/stringtools.h"
#include "scheduler/model/realEquality.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/rowLocation.h"

namespace zqVeltrinAdapter {

namespace {

// The request without its scenario, as a byte image.
std::string requestRest(scheduler::Request const& a_request) {
    std::ostringstream image;
    image << a_request.m_identifier << '\0';
    base::persistence::saveToStream<base::persistence::BinaryAspect>(a_request.m_objectiveFunction, image);
    base::persistence::saveToStream<base::persistence::BinaryAspect>(a_request.m_parameters, image);
    return image.str();
}

// What tells one file from another and from its own earlier contents: device,
// inode, size and modification time; empty when the file cannot be examined.
std::string fileState(boost::filesystem::path const& a_path) {
    struct stat status {};
    if (::stat(a_path.c_str(), &status) != 0) {
        return std::string();
    }
    return base::stringtools::concat(status.st_dev, ':', status.st_ino, ':', status.st_size, ':',
                                     status.st_mtim.tv_sec, ':', status.st_mtim.tv_nsec);
}

}  // namespace

TransformationImpl::TransformationImpl(Request a_request)
    : m_request(std::move(a_request)), m_preprocessor(m_request) {
    BASE_LOG(getLogger(), trace) << "--> TransformationImpl::TransformationImpl(Parameters, Request)";
    addSchedulingHorizon();
    addObjectiveFunction();
    addParameters();
    addProductionTargets();
    addSetupFamilies();
    addResources();
    addLots();
}

std::int64_t TransformationImpl::getComputationDuration() const {
    return std::int64_t{m_request.m_configuration.m_solvingDuration.get().getSeconds()};
}

void TransformationImpl::addSchedulingHorizon() {
    m_schedulerRequest.m_scenario.m_schedulingHorizon = m_preprocessor.getSchedulingHorizon();
}

void TransformationImpl::addObjectiveFunction() {
    InputConfiguration const& configuration = m_request.m_configuration;
    scheduler::ObjectiveFunction objective = scheduler::getUndefinedObjectiveFunction();
    objective.m_totalScore = scheduler::CriterionImpact(0, configuration.m_weightOfMovesCriterion);
    objective.m_weightedWaitingRatio = scheduler::CriterionImpact(0, configuration.m_weightOfCycleTimeCriterion);
    objective.m_overallTargetSatisfaction =
        scheduler::CriterionImpact(0, configuration.m_weightOfTargetSatisfactionIndicatorCriterion);
    m_schedulerRequest.m_objectiveFunction = objective;
}

void TransformationImpl::addParameters() {
    if (m_request.m_schedulerParametersLoaded) {
        m_schedulerRequest.m_parameters = m_request.m_schedulerParameters;
        return;
    }
    // Without a parameter file the run only constructs solutions.
    scheduler::Parameters parameters;
    parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::GreedyJobInsertions;
    parameters.m_performHillClimbing = false;
    parameters.m_performSimulatedAnnealing = false;
    parameters.m_simulatedAnnealingParameters.m_performResequencing = false;
    parameters.m_simulatedAnnealingParameters.m_performReassignment = false;
    parameters.m_simulatedAnnealingParameters.m_initialTemperatureQuantile = 0.05;
    m_schedulerRequest.m_parameters = parameters;
}

void TransformationImpl::addProductionTargets() {
    auto const& targetData = m_preprocessor.getTargetData();
    if (targetData.empty()) {
        return;
    }
    double sum = 0.0;
    for (auto const& target : targetData) {
        sum += target.m_weight;
    }
    if (scheduler::isEqual(sum, 0.0)) {
        BASE_LOG(getLogger(), warning)
            << "Producation targets are not considered as the sum of their weights is equal to zero";
        return;
    }
    scheduler::TargetDemand& demand = m_schedulerRequest.m_scenario.m_targetDemand;
    demand.m_targets.reserve(targetData.size());
    for (auto const& data : targetData) {
        scheduler::Target target;
        target.m_weight = data.m_weight / sum;
        target.m_initialVolume = data.m_movesDone + data.m_frozenVolume;
        target.m_requestedVolume = data.m_movesTarget;
        target.m_identifier = data.m_targetID;
        demand.m_targets.push_back(std::move(target));
    }
    demand.m_alpha = m_request.m_configuration.m_alphaForTargetSatisfactionIndicator;
}

void TransformationImpl::addSetupFamilies() {
    unsigned const nmbFamilies = m_preprocessor.getNmbSetupFamilies();
    auto& families = m_schedulerRequest.m_scenario.m_setupFamilies;
    families.resize(nmbFamilies);
    for (auto& family : families) {
        family.m_setupConstraints.reserve(nmbFamilies);
        for (unsigned preceding = 0; preceding < nmbFamilies; ++preceding) {
            family.m_setupConstraints.emplace_back(preceding, base::Duration());
        }
    }
    for (InputChangeoverTime const& row : m_request.m_changeoverTimes) {
        unsigned const from =
            *m_preprocessor.getSetupFamily(row.m_changeoverTimeHardwareType, row.m_fromChangeoverTimeRecipeGroup);
        unsigned const to =
            *m_preprocessor.getSetupFamily(row.m_changeoverTimeHardwareType, row.m_toChangeoverTimeRecipeGroup);
        families[to].m_setupConstraints[from].m_setupDuration = row.m_changeoverTime;
        families[from].m_identifier = row.m_changeoverTimeHardwareType + " - " + row.m_fromChangeoverTimeRecipeGroup;
        families[to].m_identifier = row.m_changeoverTimeHardwareType + " - " + row.m_toChangeoverTimeRecipeGroup;
    }
    for (InputTransportTime const& row : m_request.m_transportTimes) {
        unsigned const from = *m_preprocessor.getSetupFamily(row.m_fromTool);
        unsigned const to = *m_preprocessor.getSetupFamily(row.m_toTool);
        families[to].m_setupConstraints[from].m_setupDuration = row.m_transportTime;
        families[from].m_identifier = row.m_fromTool;
        families[to].m_identifier = row.m_toTool;
    }
}

void TransformationImpl::addResources() {
    auto const& tools = m_preprocessor.getUsedToolData();
    auto const& masks = m_preprocessor.getUsedMaskData();
    auto& resources = m_schedulerRequest.m_scenario.m_resources;
    resources.reserve(tools.size() + masks.size());
    for (auto const& tool : tools) {
        scheduler::Resource resource;
        resource.m_identifier = tool.m_toolID;
        resource.m_availabilityDate = tool.m_availabilityDate;
        resource.m_initialSetupFamilyIndex =
            m_preprocessor.getSetupFamily(tool.m_changeoverTimeHardwareType, tool.m_changeoverTimeRecipeGroup);
        auto const periods = m_preprocessor.getUnavailabilityPeriodsInputIndices(tool.m_toolID);
        for (auto period = periods.first; period != periods.second; ++period) {
            InputToolStatus const& status = m_request.m_toolStatuses[period->second];
            scheduler::UnavailabilityPeriod unavailability;
            unavailability.m_interval = rowLocation::located(
                [&] { return base::Interval(status.m_startDateTime, status.m_endDateTime); },
                [&] {
                    return rowLocation::ofRow(m_request.m_origins.m_toolStatuses, period->second,
                                              {"StartDateTime", "EndDateTime"});
                });
            unavailability.m_identifier = "toolStatus_" + std::to_string(period->second);
            resource.m_unavailabilityPeriods.push_back(std::move(unavailability));
        }
        resources.push_back(std::move(resource));
    }
    for (auto const& mask : masks) {
        scheduler::Resource resource;
        resource.m_identifier = mask.m_maskID;
        resource.m_availabilityDate = mask.m_availabilityDate;
        resource.m_initialSetupFamilyIndex = m_preprocessor.getSetupFamily(mask.m_location);
        resources.push_back(std::move(resource));
    }
    resources.shrink_to_fit();
}

void TransformationImpl::addLots() {
    m_operationAssignment.reserve(m_request.m_lots.size());
    for (InputLot const& lot : m_request.m_lots) {
        if (m_preprocessor.isFrozen(lot.m_lotRouteStepID)) {
            continue;
        }
        if (lot.m_status == InputLot::LotStatus::Hold) {
            BASE_LOG(getLogger(), warning) << lot.m_lotRouteStepID.m_lotID
                                           << " is not considered in the request as its status is HOLD";
            continue;
        }
        addLot(lot);
    }
    BASE_ASSERT(m_operationAssignment.size() == m_schedulerRequest.m_scenario.m_jobs.size());
}

void TransformationImpl::addLot(InputLot const& a_lot) {
    if (a_lot.m_wafersCount == 0) {
        base::raise<Exception>("Lot " + a_lot.m_lotRouteStepID.m_lotID + " must not contain 0 wafers." +
                               ofLotRow(a_lot, {"WafersCount"}));
    }
    scheduler::Job job;
    job.m_weight = m_request.m_configuration.getLotWeight(a_lot);
    job.m_initiationDate = a_lot.m_operationStartDateTime;
    job.m_releaseDate = std::max(a_lot.m_operationStartDateTime.get(), m_preprocessor.getSchedulingHorizon().getBegin(),
                                 [](base::PointInTime a_lhs, base::PointInTime a_rhs) { return a_lhs < a_rhs; });
    job.m_nmbItems = a_lot.m_wafersCount;
    job.m_identifier = a_lot.m_lotRouteStepID.m_lotID;
    BASE_ASSERT(m_schedulerRequest.m_scenario.m_jobs.size() == m_operationAssignment.size());
    if (addJobOperations(job, a_lot, a_lot.m_lotRouteStepID)) {
        m_schedulerRequest.m_scenario.m_jobs.push_back(std::move(job));
    }
}

std::string TransformationImpl::ofLotRow(InputLot const& a_lot, std::vector<std::string> const& a_columns) const {
    return rowLocation::ofRow(m_request.m_origins.m_lots, static_cast<std::size_t>(&a_lot - m_request.m_lots.data()),
                              a_columns);
}

bool TransformationImpl::addJobOperations(scheduler::Job& a_job, InputLot const& a_lot,
                                          LotRouteStepID const& a_lotRouteStepID) {
    std::string const& lotID = a_lotRouteStepID.m_lotID;
    auto const maskIndex = m_preprocessor.getMaskInputIndex(a_lot.m_maskID);
    if (!maskIndex) {
        BASE_LOG(getLogger(), warning) << lotID << " is not considered in the request as its masks is not given in the list";
        return false;
    }
    if (m_request.m_masks[*maskIndex].m_status == InputMask::MaskStatus::DOWN) {
        BASE_LOG(getLogger(), warning) << lotID << " is not considered in the request as its mask " << a_lot.m_maskID
                                       << " is down";
        return false;
    }

    std::uint32_t const nmbWafers = a_lot.m_wafersCount;
    double const weight = a_job.m_weight;
    bool const withTargets = !m_schedulerRequest.m_scenario.m_targetDemand.m_targets.empty();
    LotRouteStepToolID stepOnly;
    stepOnly.m_lotRouteStepID = a_lotRouteStepID;
    m_operationAssignment.emplace_back(1, stepOnly);
    auto& assignment = m_operationAssignment.back();
    std::vector<scheduler::Operation> operations(1);

    auto const processabilities = m_preprocessor.getProcessabilityInputIndices(a_lotRouteStepID);
    for (auto entry = processabilities.first; entry != processabilities.second; ++entry) {
        InputProcessability const& processability = m_request.m_processabilities[entry->second];
        auto const toolIndex = m_preprocessor.getToolInputIndex(processability.m_toolID);
        if (!toolIndex) {
            continue;
        }
        InputTool const& tool = m_request.m_tools[*toolIndex];
        base::Duration const processTime = processability.m_pTime;
        base::Duration const cycleTime = processability.m_cTime;
        base::Duration toolTime;
        base::Duration cycleLength;
        base::Duration restOfCycleTime;
        rowLocation::located(
            [&] {
                toolTime = processTime * nmbWafers;
                cycleLength = processTime * (nmbWafers - 1) + cycleTime;
                restOfCycleTime = cycleTime - processTime;
            },
            [&] {
                return rowLocation::ofRow(m_request.m_origins.m_processabilities, entry->second, {"PTime", "CTime"}) +
                       ofLotRow(a_lot, {"WafersCount"});
            });
        // A lot without any time has no cycle to share: it counts wholly as tool time.
        double const proportion = cycleLength.getSeconds() == 0
                                 ? 1.0
                                 : static_cast<double>(toolTime.getSeconds()) / cycleLength.getSeconds();
        BASE_ASSERT(proportion <= 1.0);

        auto const schedulerRequestToolIndex = m_preprocessor.getSchedulerRequestToolIndex(processability.m_toolID);
        auto const schedulerRequestMaskIndex = m_preprocessor.getSchedulerRequestMaskIndex(a_lot.m_maskID);
        BASE_ASSERT(schedulerRequestToolIndex && schedulerRequestMaskIndex);
        unsigned const first = static_cast<unsigned>(operations.size());

        scheduler::Operation toolPart;
        toolPart.m_processingDuration = toolTime;
        scheduler::ResourceDemand toolDemand(*schedulerRequestToolIndex, false);
        toolDemand.m_setupFamilyIndex =
            m_preprocessor.getSetupFamily(tool.m_changeoverTimeHardwareType, processability.m_changeoverTimeRecipeGroup);
        scheduler::ResourceDemand maskDemand(*schedulerRequestMaskIndex, false);
        maskDemand.m_setupFamilyIndex = m_preprocessor.getSetupFamily(processability.m_toolID);
        toolPart.m_resources = {toolDemand, maskDemand};
        toolPart.m_score = weight * nmbWafers * proportion;
        toolPart.m_successorOperations.push_back(first + 1);

        scheduler::Operation restOfCycle;
        restOfCycle.m_processingDuration = restOfCycleTime;
        restOfCycle.m_score = weight * nmbWafers * (1.0 - proportion);

        if (withTargets) {
            double const toolVolume = nmbWafers * proportion;
            double const restVolume = nmbWafers - toolVolume;
            auto const targets = m_preprocessor.getLotContributionTargetSchedulerIndices(a_lotRouteStepID);
            for (auto target = targets.first; target != targets.second; ++target) {
                if (toolVolume > 0.0) {
                    toolPart.m_targetContributions.emplace_back(target->second, toolVolume);
                }
                if (restVolume > 0.0) {
                    restOfCycle.m_targetContributions.emplace_back(target->second, restVolume);
                }
            }
        }
        operations.front().m_successorOperations.push_back(first);
        operations.push_back(std::move(toolPart));
        operations.push_back(std::move(restOfCycle));

        LotRouteStepToolID onTool;
        onTool.m_lotRouteStepID = a_lotRouteStepID;
        onTool.m_toolID = processability.m_toolID;
        onTool.m_maskID = a_lot.m_maskID;
        onTool.m_wafersCount = nmbWafers;
        onTool.m_priority = static_cast<std::uint32_t>(std::trunc(weight));
        onTool.m_priorityClass = a_lot.m_priorityClass;
        onTool.m_operationStartDateTime = a_lot.m_operationStartDateTime;
        assignment.push_back(onTool);
        assignment.push_back(onTool);
    }

    unsigned const final = static_cast<unsigned>(operations.size());
    for (unsigned index = 1; index < operations.size(); ++index) {
        if (operations[index].m_successorOperations.empty()) {
            operations[index].m_successorOperations.push_back(final);
        }
    }
    operations.emplace_back();
    assignment.push_back(stepOnly);

    if (operations.size() > 2) {
        a_job.m_operations = std::move(operations);
        return true;
    }
    m_operationAssignment.pop_back();
    BASE_LOG(getLogger(), warning) << lotID << " is not considered in the request as there is no processability";
    return false;
}

}  // namespace zqVeltrinAdapter

namespace zqVeltrinAdapter {

namespace {

bool byToolThenStart(OutputLotRouteStep const& a_lhs, OutputLotRouteStep const& a_rhs) {
    if (a_lhs.m_toolID != a_rhs.m_toolID) {
        return a_lhs.m_toolID < a_rhs.m_toolID;
    }
    return a_lhs.m_startDateTime.get() < a_rhs.m_startDateTime.get();
}

std::string const& familyName(scheduler::Scenario const& a_scenario, unsigned a_familyIndex) {
    static std::string const none;
    return a_familyIndex < a_scenario.m_setupFamilies.size() ? a_scenario.m_setupFamilies[a_familyIndex].m_identifier
                                                              : none;
}

}  // namespace

void TransformationImpl::setSchedulerResponse(scheduler::Request const& a_request,
                                              scheduler::Response const& a_schedulerResponse) {
    m_response.reset();
    if (!a_schedulerResponse.m_statistics.completedConstruction() ||
        a_request.m_scenario != m_schedulerRequest.m_scenario) {
        return;
    }
    Response response;
    response.m_computationDateTime =
        base::format::asISO8601(std::chrono::system_clock::now(), ":", ".", true);
    response.m_outputLotRouteStepCompleteList = m_preprocessor.getFrozenOutputLotRouteStepList();
    response.m_outputToolChangeoverList = m_preprocessor.getToolFrozenSetupIntervalList();
    response.m_outputMaskTransferList = m_preprocessor.getMaskFrozenTransferList();
    addScheduledLotRouteSteps(a_schedulerResponse, response);

    auto const& frozenTargets = m_preprocessor.getTargetData();
    auto const& targets = a_request.m_scenario.m_targetDemand.m_targets;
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
    response.m_request = a_request;
    response.m_statistics = a_schedulerResponse.m_statistics;
    response.m_scheduleIndicators.targetSatisfactionIndicator =
        a_schedulerResponse.m_indicators.m_overallTargetSatisfaction;
    recomputeIndicatorsToConsiderFrozenLots(response);
    m_response = std::move(response);
}

void TransformationImpl::addScheduledLotRouteSteps(scheduler::Response const& a_schedulerResponse,
                                                   Response& a_response) const {
    // Several operations of one lot route step on one tool become one interval.
    std::map<LotRouteStepToolID, base::Interval> intervals;
    for (std::size_t jobIndex = 0; jobIndex < a_schedulerResponse.m_jobs.size(); ++jobIndex) {
        BASE_ASSERT(jobIndex < m_operationAssignment.size());
        auto const& assignment = m_operationAssignment.at(jobIndex);
        for (auto const& operation : a_schedulerResponse.m_jobs[jobIndex].m_operations) {
            BASE_ASSERT(operation.m_originalIndex < m_operationAssignment[jobIndex].size());
            LotRouteStepToolID const& key = assignment.at(operation.m_originalIndex);
            base::Interval const& interval = operation.m_processingInterval;
            auto const known = intervals.find(key);
            if (known == intervals.end()) {
                intervals.emplace(key, interval);
                continue;
            }
            base::PointInTime const begin = std::min(known->second.getBegin(), interval.getBegin(),
                                                     [](auto a_lhs, auto a_rhs) { return a_lhs < a_rhs; });
            base::PointInTime const end = std::max(known->second.getEnd(), interval.getEnd(),
                                                   [](auto a_lhs, auto a_rhs) { return a_lhs < a_rhs; });
            known->second = base::Interval(begin, end);
        }
    }
    for (auto const& [key, interval] : intervals) {
        if (key.m_toolID.empty()) {
            continue;
        }
        if (interval.isEmpty()) {
            BASE_LOG(getLogger(), warning) << "Detected an OutputLotRouteStep that has an empty time interval ("
                                           << key.m_lotRouteStepID << ", ToolID: " << key.m_toolID << ")";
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
    auto& complete = a_response.m_outputLotRouteStepCompleteList;
    std::sort(complete.begin(), complete.end(), byToolThenStart);
    base::PointInTime const horizonEnd = m_preprocessor.getSchedulingHorizon().getEnd();
    for (auto const& step : complete) {
        if (step.m_startDateTime.get() < horizonEnd) {
            a_response.m_outputLotRouteStepWithinHorizonList.push_back(step);
        }
    }
}

void TransformationImpl::addSetupIntervals(scheduler::Response const& a_schedulerResponse, Response& a_response) const {
    scheduler::Scenario const& scenario = m_schedulerRequest.m_scenario;
    base::PointInTime const horizonEnd = m_preprocessor.getSchedulingHorizon().getEnd();
    for (auto const& setup : a_schedulerResponse.m_setupIntervals) {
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
    std::sort(a_response.m_outputMaskTransferList.begin(), a_response.m_outputMaskTransferList.end(),
              [](OutputSetupInterval const& a_lhs, OutputSetupInterval const& a_rhs) {
                  if (a_lhs.m_startDate.get() != a_rhs.m_startDate.get()) {
                      return a_lhs.m_startDate.get() < a_rhs.m_startDate.get();
                  }
                  return a_lhs.m_resource < a_rhs.m_resource;
              });
}

void TransformationImpl::recomputeIndicatorsToConsiderFrozenLots(Response& a_response) const {
    Indicators& schedule = a_response.m_scheduleIndicators;
    Indicators& utopian = a_response.m_utopianIndicators;
    schedule.xFactor = 0.0;
    schedule.weightedNumberOfMoves = 0.0;
    schedule.numberOfMoves = 0.0;
    utopian = Indicators();
    utopian.xFactor = 0.0;
    std::vector<double> utopianVolumes;
    for (auto const& target : a_response.m_outputProductionTargetList) {
        utopianVolumes.push_back(target.m_initialVolume);
    }
    bool const withTargets = !a_response.m_outputProductionTargetList.empty();

    base::Interval const horizon = m_preprocessor.getSchedulingHorizon();
    double sumOfWeights = 0.0;
    for (OutputLotRouteStep const& step : a_response.m_outputLotRouteStepCompleteList) {
        auto const lotIndex = m_preprocessor.getLotInputIndex(step.m_lotRouteStepID);
        BASE_ASSERT(lotIndex);
        if (!lotIndex) {
            continue;
        }
        InputLot const& lot = m_request.m_lots[*lotIndex];
        double const weight = m_request.m_configuration.getLotWeight(lot);
        base::PointInTime const operationStart = lot.m_operationStartDateTime;
        base::PointInTime const release = std::max(horizon.getBegin(), operationStart,
                                                   [](auto a_lhs, auto a_rhs) { return a_lhs < a_rhs; });
        base::Duration shortest(base::Duration::INFINITE_SECONDS - 1);
        std::size_t const noRow = m_request.m_processabilities.size();
        std::size_t shortestRow = noRow;
        auto const processabilities = m_preprocessor.getProcessabilityInputIndices(step.m_lotRouteStepID);
        for (auto entry = processabilities.first; entry != processabilities.second; ++entry) {
            InputProcessability const& processability = m_request.m_processabilities[entry->second];
            std::uint32_t const furtherWafers = lot.m_wafersCount - 1;
            base::Duration const length = rowLocation::located(
                [&] {
                    return processability.m_cTime.get() +
                           processability.m_pTime.get() * static_cast<double>(furtherWafers);
                },
                [&] {
                    return rowLocation::ofRow(m_request.m_origins.m_processabilities, entry->second,
                                              {"PTime", "CTime"}) +
                           ofLotRow(lot, {"WafersCount"});
                });
            if (shortestRow == noRow || length < shortest) {
                shortest = std::min(shortest, length);
                shortestRow = entry->second;
            }
        }
        // A failure in the step's share names the lot and the processability of
        // the shortest duration. That duration never exceeds its start value,
        // 2147483646 s, so a processability of infinite time overflows the
        // theoretical end from any release after 1970-01-01T00:00:01 instead of
        // making the interval infinite.
        auto const where = [&] {
            return (shortestRow != noRow ? rowLocation::ofRow(m_request.m_origins.m_processabilities, shortestRow,
                                                              {"PTime", "CTime"})
                                         : std::string()) +
                   ofLotRow(lot, {"WafersCount", "OperationStartDateTime"});
        };
        rowLocation::located(
            [&] {
                base::Interval const scheduled(step.m_startDateTime, step.m_endDateTime);
                base::PointInTime const theoreticalEnd = release + shortest;
                base::Interval const theoretical(release, theoreticalEnd);
                double const nmbWafers = lot.m_wafersCount;

                if (shortest == base::Duration()) {
                    BASE_LOG(getLogger(), warning)
                        << step.m_lotRouteStepID << " ToolID: " << step.m_toolID
                        << " has a shortest duration of 0 seconds and is left out of the xFactor";
                } else {
                    double const cycleTime = (step.m_endDateTime.get() - operationStart).getSeconds();
                    double const theoreticalCycleTime = (theoreticalEnd - operationStart).getSeconds();
                    double const seconds = shortest.getSeconds();
                    schedule.xFactor += cycleTime * weight / seconds;
                    utopian.xFactor += theoreticalCycleTime * weight / seconds;
                    sumOfWeights += weight;
                }
                double const scheduledShare = static_cast<double>(scheduled.getRelativeOverlap(horizon));
                double const theoreticalShare = static_cast<double>(theoretical.getRelativeOverlap(horizon));
                schedule.numberOfMoves += scheduledShare * nmbWafers;
                schedule.weightedNumberOfMoves += scheduledShare * nmbWafers * weight;
                utopian.numberOfMoves += theoreticalShare * nmbWafers;
                utopian.weightedNumberOfMoves += theoreticalShare * nmbWafers * weight;
                if (withTargets) {
                    auto const targets =
                        m_preprocessor.getLotContributionTargetSchedulerIndices(step.m_lotRouteStepID);
                    for (auto target = targets.first; target != targets.second; ++target) {
                        utopianVolumes.at(target->second) += theoreticalShare * nmbWafers;
                    }
                }
            },
            where);
    }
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
    double satisfaction = scheduler::isEqual(demand.m_alpha, 0.0) ? 1.0 : 0.0;
    for (std::size_t index = 0; index < utopianVolumes.size(); ++index) {
        double ratio = utopianVolumes[index] / a_response.m_outputProductionTargetList[index].m_targetVolume;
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

Response TransformationImpl::getResponse() const {
    if (!m_response) {
        throw std::logic_error("No translated Veltrin response is available");
    }
    return *m_response;
}

void TransformationImpl::writeResponse() const {
    if (!m_response) {
        return;
    }
    BASE_LOG(getLogger(), info) << "Save " << getOutputPath();
    BASE_LOG(getLogger(), info) << "Indicators of saved solution: " << m_response->m_scheduleIndicators;
    boost::filesystem::path const directory = getOutputPath();
    boost::filesystem::path const requestFile = directory / Response::REQUEST_FILE_NAME;
    std::string const rest = requestRest(m_response->m_request);
    if (!m_writtenRequestFileState.empty() && rest == m_writtenRequestRest &&
        fileState(requestFile) == m_writtenRequestFileState) {
        m_response->writeSolution(directory);
        return;
    }
    m_writtenRequestFileState.clear();
    m_response->write(directory);
    m_writtenRequestRest = rest;
    m_writtenRequestFileState = fileState(requestFile);
}

}  // namespace zqVeltrinAdapter
