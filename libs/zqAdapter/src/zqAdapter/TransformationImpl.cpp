#include "zqAdapter/TransformationImpl.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "base/AssertionChecker.h"
#include "base/algorithm.h"
#include "base/raise.h"
#include "base/stringtools.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/LocatedError.h"
#include "zqAdapter/Logging.h"
#include "zqAdapter/OperationAppender.h"
#include "zqAdapter/anonymize.h"
#include "zqAdapter/attributes.h"
#include "zqAdapter/translateResponse.h"

namespace zqAdapter {

using base::stringtools::concat;
using Model = Parameters::Model;
using ToolModel = InputTool::ProcessTimeModel;

namespace {

unsigned const UNSET_LIMIT = std::numeric_limits<unsigned>::max();

bool isZero(Duration const& a_duration) { return a_duration.m_duration.getSeconds() == 0; }

// A time value as a message shows it.
std::string shown(char const* a_name, base::Duration a_duration) {
    return a_duration.isInfinite() ? concat(a_name, "=infinite") : concat(a_name, "=", a_duration.getSeconds(), " s");
}

// The times of a step, as a message about an overflow names them.
std::string timesOf(ProcessabilityInfo const& a_info) {
    InputProcessability const& p = a_info.processability;
    InputTool const& tool = a_info.tool;
    return concat(shown("PTime", p.PTime.m_duration), ", ", shown("CTime", p.CTime.m_duration), ", ",
                  shown("BatchProcessingTime", p.BatchProcessingTime.m_duration), ", ",
                  shown("InitialBathTime", p.InitialBathTime.m_duration), "; lot ", p.m_lotRouteStepID.LotID,
                  ": WafersCount=", a_info.lot.WafersCount, "; tool ", tool.ToolID, ": ",
                  shown("BatchLoadingTime", tool.BatchLoadingTime.m_duration), ", ",
                  shown("BatchUnloadingTime", tool.BatchUnloadingTime.m_duration), ", ",
                  shown("BoatCoolingTime", tool.BoatCoolingTime.m_duration));
}

// Warns when a time of the processability is zero.
void warnIfZero(char const* a_name, Duration const& a_time, InputProcessability const& a_processability) {
    if (isZero(a_time)) {
        BASE_LOG(getLogger(), warning) << a_name << " is zero for processability "
                                       << a_processability.getLogIdentifier();
    }
}

// 1.2 times the duration cut to whole seconds, computed exactly (in floating
// point 7200 * 1.2 gives 8639.99...).
base::Duration sixFifths(base::Duration a_duration) {
    if (a_duration.isInfinite()) {
        return a_duration;
    }
    std::int64_t const seconds = std::int64_t{a_duration.getSeconds()} * 6 / 5;
    if (seconds > base::Duration::INFINITE_SECONDS - 1) {
        base::raise<base::Duration::OverflowException>();
    }
    return base::Duration(static_cast<base::Duration::Rep>(seconds));
}

}  // namespace

TransformationImpl::TransformationImpl(Parameters a_parameters, Request a_request)
    : m_parameters(a_parameters), m_request(std::move(a_request)), m_preprocessor(m_request) {
    BASE_LOG(getLogger(), trace) << "--> TransformationImpl::TransformationImpl(Parameters, Request)";
    setDefaultObjectiveFunction();
    setDefaultParameters();
    addBatchFamilies();
    addSetupFamilies();
    addLots();
    checkTransportTimes();
    addResources();
    if (m_parameters.model == Model::AcademicComplexJobShops) {
        anonymize(m_schedulerRequest.m_scenario,
                  [this](std::string const& a_lotID) { return whereOfLot(a_lotID); });
    } else {
        try {
            m_schedulerRequest.assertValid();
        } catch (scheduler::InvalidRequestException const& error) {
            rethrowLocated(whereOfJobIn(error.what()));
        }
    }
    BASE_LOG(getLogger(), trace) << "<-- TransformationImpl::TransformationImpl(Parameters, Request)";
}

void TransformationImpl::setDefaultObjectiveFunction() {
    scheduler::ObjectiveFunction& objective = m_schedulerRequest.m_objectiveFunction;
    objective = scheduler::getUndefinedObjectiveFunction();
    objective.m_timeLagViolationSeverity = scheduler::CriterionImpact{0, 1.0};
    objective.m_totalWeightedTardiness = scheduler::CriterionImpact{1, 1.0};
    objective.m_timeLagViolationExceedance = scheduler::CriterionImpact{2, 1.0};
}

void TransformationImpl::setDefaultParameters() {
    scheduler::Parameters& parameters = m_schedulerRequest.m_parameters;
    parameters = scheduler::Parameters();
    parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
    parameters.m_performHillClimbing = false;
    parameters.m_performSimulatedAnnealing = false;
    parameters.m_simulatedAnnealingParameters.m_performResequencing = true;
    parameters.m_simulatedAnnealingParameters.m_performReassignment = true;
    parameters.m_simulatedAnnealingParameters.m_initialTemperatureQuantile = 0.05;
}

// ---- families, resources, transport checks ----

bool TransformationImpl::allowsBatching(ToolModel a_model) const {
    if (m_parameters.model == Model::DetailedWithoutBatching) {
        return false;
    }
    return a_model == ToolModel::batchsinglechamber || a_model == ToolModel::batchonetube ||
           a_model == ToolModel::batchtwotubes || a_model == ToolModel::wetbench;
}

bool TransformationImpl::allowsBatching(InputProcessability const& a_processability) const {
    return !a_processability.FamilyKey.empty() && allowsBatching(getTool(a_processability).EqptProcessTimeModel);
}

InputTool const& TransformationImpl::getTool(InputProcessability const& a_processability) const {
    return m_request.tools[getToolIndex(a_processability.ToolID, RecordList::processabilities,
                                        indexOf(a_processability), "ToolID")];
}

std::string TransformationImpl::where(RecordList a_list, std::size_t a_index) const {
    return m_request.origins.describe(a_list, a_index);
}

std::size_t TransformationImpl::indexOf(InputProcessability const& a_processability) const {
    return static_cast<std::size_t>(&a_processability - m_request.processabilities.data());
}

std::string TransformationImpl::whereOfLot(std::string const& a_lotID) const {
    for (std::size_t i = 0; i < m_request.lots.size(); ++i) {
        InputLot const& lot = m_request.lots[i];
        if (lot.m_lotRouteStepID.LotID == a_lotID && m_parameters.shouldImport(lot)) {
            return where(RecordList::lots, i);
        }
    }
    return std::string();
}

std::string TransformationImpl::whereOfJobIn(std::string const& a_message) const {
    for (scheduler::Job const& job : m_schedulerRequest.m_scenario.m_jobs) {
        if (a_message.find("Job '" + job.m_identifier + "'") != std::string::npos) {
            return whereOfLot(job.m_identifier);
        }
    }
    return std::string();
}

unsigned TransformationImpl::getToolIndex(std::string const& a_toolID, RecordList a_list, std::size_t a_index,
                                          char const* a_attribute) const {
    try {
        return m_preprocessor.getToolIndex(a_toolID);
    } catch (...) {
        rethrowLocated(where(a_list, a_index), attributes::shown(a_attribute, a_toolID));
    }
}

unsigned TransformationImpl::getBatchFamilyIndex(InputProcessability const& a_processability) const {
    auto const it = m_familyKeyIndex.find(a_processability.getComposedFamilyKey());
    BASE_ASSERT(it != end(m_familyKeyIndex));
    if (it == m_familyKeyIndex.end()) {
        base::raise<Exception>("No batch family for processability " + a_processability.getLogIdentifier());
    }
    return it->second;
}

void TransformationImpl::addBatchFamilies() {
    for (InputProcessability const& processability : m_request.processabilities) {
        if (processability.ToolID.empty()) {
            base::raise<Exception>(locatedText("Empty toolID given in InputProcessabilities",
                                               where(RecordList::processabilities, indexOf(processability)),
                                               "ToolID=\"\""));
        }
        if (!processability.FamilyKey.empty()) {
            if (allowsBatching(processability)) {
                m_familyKeyIndex.emplace(processability.getComposedFamilyKey(),
                                         static_cast<unsigned>(m_familyKeyIndex.size()));
            }
        } else if (m_parameters.model != Model::DetailedWithoutBatching) {
            ToolModel const model = getTool(processability).EqptProcessTimeModel;
            if (model == ToolModel::batchsinglechamber || model == ToolModel::batchonetube ||
                model == ToolModel::batchtwotubes || model == ToolModel::wetbench) {
                BASE_LOG(getLogger(), warning) << "Batching not possible for processability "
                                               << processability.getLogIdentifier() << " (FamilyKey might be empty)";
            }
        }
    }

    auto& families = m_schedulerRequest.m_scenario.m_batchFamilies;
    families.resize(m_familyKeyIndex.size());
    for (auto const& entry : m_familyKeyIndex) {
        families[entry.second] = scheduler::BatchFamily();
        families[entry.second].m_identifier = entry.first;
    }
    m_familyBatchProcessingDuration.assign(m_familyKeyIndex.size(), base::Duration::infinity());

    std::vector<std::string> inhomogenousProcessingTimes;
    for (InputProcessability const& processability : m_request.processabilities) {
        if (processability.FamilyKey.empty() || !allowsBatching(processability)) {
            continue;
        }
        unsigned const index = getBatchFamilyIndex(processability);
        scheduler::BatchFamily& family = families[index];
        InputTool const& tool = getTool(processability);

        auto const carriers = static_cast<unsigned>(tool.BatchCarriersMax);
        if (family.m_maxNmbJobsPerBatch == UNSET_LIMIT) {
            family.m_maxNmbJobsPerBatch = carriers;
        } else if (family.m_maxNmbJobsPerBatch != carriers) {
            if (m_parameters.model != Model::AcademicComplexJobShops) {
                BASE_LOG(getLogger(), warning) << "Found inhomogenous values of BatchCarriersMax for family "
                                               << processability.getComposedFamilyKey() << ", using minimum instead.";
            }
            family.m_maxNmbJobsPerBatch = std::min(family.m_maxNmbJobsPerBatch, carriers);
        }
        if (family.m_maxNmbJobsPerBatch == 0) {
            BASE_LOG(getLogger(), warning) << "Found BatchCarriersMax = 0 for tool " << processability.ToolID
                                           << ", using 4 instead.";
            family.m_maxNmbJobsPerBatch = 4;
        }

        base::Duration const duration = processability.BatchProcessingTime.m_duration;
        base::Duration& familyDuration = m_familyBatchProcessingDuration[index];
        if (familyDuration.isInfinite()) {
            familyDuration = duration;
        } else if (familyDuration != duration) {
            inhomogenousProcessingTimes.push_back(processability.FamilyKey);
            familyDuration = std::max(familyDuration, duration);
        }

        auto const wafers = static_cast<unsigned>(processability.BatchWafersMax);
        if (family.m_maxNmbItemsPerBatch == UNSET_LIMIT) {
            family.m_maxNmbItemsPerBatch = wafers;
        } else if (family.m_maxNmbItemsPerBatch != wafers) {
            BASE_LOG(getLogger(), warning) << "Found inhomogenous values of BatchWafersMax for family "
                                           << processability.FamilyKey << ", using minimum instead.";
            family.m_maxNmbItemsPerBatch = std::min(family.m_maxNmbItemsPerBatch, wafers);
        }
        if (family.m_maxNmbItemsPerBatch == 0) {
            BASE_LOG(getLogger(), warning) << "Found BatchWafersMax = 0 for family " << processability.FamilyKey
                                           << ", using 25 instead.";
            family.m_maxNmbItemsPerBatch = 25;
        }

        if (m_parameters.model == Model::AcademicComplexJobShops) {
            unsigned const jobs = std::max(family.m_maxNmbItemsPerBatch / 25, 1u);
            family.m_maxNmbJobsPerBatch = std::min(family.m_maxNmbJobsPerBatch, jobs);
        }
    }

    base::algorithm::makeUnique(inhomogenousProcessingTimes, std::less<std::string>());
    for (std::string const& familyKey : inhomogenousProcessingTimes) {
        BASE_LOG(getLogger(), warning) << "Found inhomogenous batch processing times for family " << familyKey;
    }
}

void TransformationImpl::addSetupFamilies() {
    unsigned const n = m_preprocessor.getNmbSetupFamilies();
    auto& families = m_schedulerRequest.m_scenario.m_setupFamilies;
    families.assign(n, scheduler::SetupFamily());
    for (scheduler::SetupFamily& family : families) {
        for (unsigned i = 0; i < n; ++i) {
            scheduler::SetupConstraint constraint;
            constraint.m_precedingFamilyIndex = i;
            family.m_setupConstraints.push_back(constraint);
        }
    }
    for (InputChangeoverTime const& changeover : m_request.changeoverTimes) {
        unsigned const from = *m_preprocessor.getSetupFamily(changeover.ChangeoverTimeHardwareTypeID,
                                                             changeover.FromChangeoverTimeRecipeGroupID);
        unsigned const to = *m_preprocessor.getSetupFamily(changeover.ChangeoverTimeHardwareTypeID,
                                                           changeover.ToChangeoverTimeRecipeGroupID);
        families[to].m_setupConstraints[from].m_setupDuration = changeover.ChangeoverTime.m_duration;
        families[from].m_identifier =
            changeover.ChangeoverTimeHardwareTypeID + " - " + changeover.FromChangeoverTimeRecipeGroupID;
        families[to].m_identifier =
            changeover.ChangeoverTimeHardwareTypeID + " - " + changeover.ToChangeoverTimeRecipeGroupID;
    }
}

void TransformationImpl::addResources() {
    base::PointInTime availability(std::numeric_limits<base::PointInTime::Rep>::max() - 1);
    for (scheduler::Job const& job : m_schedulerRequest.m_scenario.m_jobs) {
        availability = std::min(availability, job.m_releaseDate);
    }
    for (InputTool const& tool : m_request.tools) {
        scheduler::Resource resource;
        resource.m_availabilityDate = availability;
        resource.m_identifier = tool.ToolID;
        m_schedulerRequest.m_scenario.m_resources.push_back(std::move(resource));
    }
}

void TransformationImpl::checkTransportTimes() {
    std::vector<std::string> toolIDs;
    for (InputTransportTime const& transport : m_request.transportTimes) {
        toolIDs.push_back(transport.FromToolID);
        toolIDs.push_back(transport.ToToolID);
    }
    base::algorithm::makeUnique(toolIDs, std::less<std::string>());
    for (std::string const& toolID : toolIDs) {
        m_preprocessor.isToolIDValid(toolID, "InputTransportTime");
    }
}

// ---- lots into jobs ----

void TransformationImpl::addLots() {
    m_operationAssignment.reserve(m_request.lots.size());
    for (InputLot const& lot : m_request.lots) {
        if (m_parameters.shouldImport(lot)) {
            addLot(lot);
        }
    }
    BASE_ASSERT(m_operationAssignment.size() == m_schedulerRequest.m_scenario.m_jobs.size());
}

void TransformationImpl::addLot(InputLot const& a_lot) {
    if (a_lot.WafersCount == 0) {
        base::raise<Exception>(locatedText("Lot " + a_lot.m_lotRouteStepID.LotID + " must not contain 0 wafers.",
                                           where(RecordList::lots,
                                                 static_cast<std::size_t>(&a_lot - m_request.lots.data())),
                                           "WafersCount=0"));
    }
    scheduler::Job job;
    job.m_weight = static_cast<double>(a_lot.Priority);
    job.m_initiationDate = a_lot.StepStartDateTime.m_pointInTime;
    job.m_releaseDate = a_lot.Status == InputLot::LotStatus::Running
                            ? a_lot.ProcessStartDateTime.m_pointInTime
                            : std::max(a_lot.StepStartDateTime.m_pointInTime, a_lot.ReportRunDateTime.m_pointInTime);
    job.m_nmbItems = a_lot.WafersCount;
    job.m_identifier = a_lot.m_lotRouteStepID.LotID;

    m_operationAssignment.emplace_back();
    OperationAppender appender(job.m_operations, a_lot.m_lotRouteStepID.LotID, m_operationAssignment.back());
    LotRouteStepID step = a_lot.m_lotRouteStepID;
    if (!addStepToJob(appender, job, a_lot, step)) {
        m_operationAssignment.pop_back();
        return;
    }
    // A route that returns to a step it passed would repeat without end.
    std::set<std::string> visited{step.RouteStepID};
    while (boost::optional<std::string> const next = m_preprocessor.getRouteSuccessor(step.RouteStepID)) {
        if (!visited.insert(*next).second) {
            BASE_LOG(getLogger(), warning) << "Route of lot " << step.LotID << " returns to routeStepID " << *next
                                           << "; the route ends there.";
            break;
        }
        step.RouteStepID = *next;
        if (!addStepToJob(appender, job, a_lot, step)) {
            break;
        }
    }
    m_schedulerRequest.m_scenario.m_jobs.push_back(std::move(job));
}

bool TransformationImpl::addStepToJob(OperationAppender& a_appender, scheduler::Job& a_job, InputLot const& a_lot,
                                      LotRouteStepID const& a_step) const {
    a_appender.appendStartSeparator(a_step.RouteStepID);
    bool const onItsTool = (a_lot.Status == InputLot::LotStatus::Running || a_lot.Status == InputLot::LotStatus::Frozen) &&
                           m_parameters.model != Model::AcademicComplexJobShops && a_step == a_lot.m_lotRouteStepID;
    auto const range = m_preprocessor.getProcessabilityIndices(a_step);
    for (auto it = range.first; it != range.second; ++it) {
        InputProcessability const& processability = m_request.processabilities[it->second];
        unsigned const toolIndex =
            getToolIndex(processability.ToolID, RecordList::processabilities, it->second, "ToolID");
        ProcessabilityInfo const info{processability, a_lot, m_request.tools[toolIndex], toolIndex};
        if (onItsTool && processability.ToolID != a_lot.ToolID) {
            continue;
        }
        a_appender.initializeMovableComponent();
        try {
            switch (info.tool.EqptProcessTimeModel) {
                case ToolModel::singlewaferserial:
                case ToolModel::singlewaferparalleldisjoint: appendSingleWaferMachine(info, a_appender); break;
                case ToolModel::batchsinglechamber: appendBatchSingleChamberMachine(info, a_appender); break;
                case ToolModel::batchonetube:
                case ToolModel::batchtwotubes: appendBatchTubeMachine(info, a_appender); break;
                case ToolModel::wetbench: appendWetBenchMachine(info, a_appender); break;
            }
        } catch (base::Duration::OverflowException const&) {
            rethrowLocated(where(RecordList::processabilities, it->second), timesOf(info));
        }
    }
    if (a_appender.hasUnseparatedOperations()) {
        a_appender.appendEndSeparator();
        addTimeLags(a_appender, a_job, a_step);
        return true;
    }
    std::string const text = concat("No processability found for lot ", a_step.LotID, " (Status: ",
                                    toString(a_lot.Status), ")", " at routeStepID ", a_step.RouteStepID);
    if (!a_lot.ToolID.empty()) {
        BASE_LOG(getLogger(), warning) << text << " on ToolID '" << a_lot.ToolID << "'.";
    } else {
        BASE_LOG(getLogger(), warning) << text;
    }
    return false;
}

boost::optional<unsigned> TransformationImpl::getRank(InputLot const& a_lot, OperationAppender const& a_appender) {
    if (!a_appender.hasEntirelyAppendedInitialStep() &&
        (a_lot.Status == InputLot::LotStatus::Running || a_lot.Status == InputLot::LotStatus::Frozen)) {
        return static_cast<unsigned>(a_lot.Rank);
    }
    return boost::none;
}

scheduler::Operation TransformationImpl::makeOperation(ProcessabilityInfo const& a_info,
                                                       OperationAppender const& a_appender,
                                                       base::Duration a_duration) const {
    scheduler::Operation operation;
    operation.m_processingDuration = a_duration;
    operation.m_rank = getRank(a_info.lot, a_appender);
    return operation;
}

base::Duration TransformationImpl::getBatchTime(InputProcessability const& a_processability) const {
    if (allowsBatching(a_processability)) {
        return m_familyBatchProcessingDuration[getBatchFamilyIndex(a_processability)];
    }
    return a_processability.BatchProcessingTime.m_duration;
}

bool TransformationImpl::isWholeBatch(InputProcessability const& a_processability) const {
    return allowsBatching(a_processability) || m_parameters.model == Model::AcademicComplexJobShops;
}

base::Duration TransformationImpl::appendWholeBatch(ProcessabilityInfo const& a_info, OperationAppender& a_appender,
                                                    unsigned a_resourceIndex, base::Duration a_total,
                                                    std::string const& a_toolID) const {
    scheduler::Operation operation = makeOperation(a_info, a_appender, a_total);
    operation.m_resources.emplace_back(a_resourceIndex, false);
    if (allowsBatching(a_info.processability)) {
        // A batched operation must have a finite duration: its family's.
        if (base::AssertionChecker::isEnabled()) {
            base::AssertionChecker::check(!operation.m_processingDuration.isInfinite(),
                                          "processingDuration.isFinite()", __FILE__, __LINE__);
        }
        operation.m_batchFamilyIndex = getBatchFamilyIndex(a_info.processability);
    }
    a_appender.append(std::move(operation), a_toolID);
    return a_total;
}

base::Duration TransformationImpl::appendSingleWaferMachine(ProcessabilityInfo const& a_info,
                                                            OperationAppender& a_appender) const {
    InputProcessability const& p = a_info.processability;
    base::Duration const duration =
        p.PTime.m_duration * (static_cast<std::int64_t>(a_info.lot.WafersCount) - 1) + p.CTime.m_duration;
    scheduler::Operation operation = makeOperation(a_info, a_appender, duration);
    scheduler::ResourceDemand demand(a_info.toolIndex, false);
    if (auto const family =
            m_preprocessor.getSetupFamily(a_info.tool.ChangeoverTimeHardwareTypeID, p.ChangeoverTimeRecipeGroupID)) {
        demand.m_setupFamilyIndex = *family;
    }
    operation.m_resources.push_back(demand);
    a_appender.append(std::move(operation), p.ToolID);
    return duration;
}

base::Duration TransformationImpl::appendBatchSingleChamberMachine(ProcessabilityInfo const& a_info,
                                                                   OperationAppender& a_appender) const {
    InputProcessability const& p = a_info.processability;
    warnIfZero("BatchProcessingTime", p.BatchProcessingTime, p);
    base::Duration const load = a_info.tool.BatchLoadingTime.m_duration;
    base::Duration const unload = a_info.tool.BatchUnloadingTime.m_duration;
    base::Duration const batchTime = getBatchTime(p);
    base::Duration const total = load + batchTime + unload;
    if (isWholeBatch(p)) {
        return appendWholeBatch(a_info, a_appender, a_info.toolIndex, total, p.ToolID);
    }
    a_appender.append(makeOperation(a_info, a_appender, load), p.ToolID);
    scheduler::Operation processing = makeOperation(a_info, a_appender, batchTime);
    processing.m_resources.emplace_back(a_info.toolIndex, false);
    a_appender.append(std::move(processing), p.ToolID);
    a_appender.append(makeOperation(a_info, a_appender, unload), p.ToolID);
    return total;
}

base::Duration TransformationImpl::appendBatchTubeMachine(ProcessabilityInfo const& a_info,
                                                          OperationAppender& a_appender) const {
    InputProcessability const& p = a_info.processability;
    InputTool const& boat = a_info.tool;
    if (boat.Type != InputTool::Type::boat) {
        base::raise<Exception>(locatedText(concat("Processability '", p.m_lotRouteStepID, "' must refer to a boat."),
                                           where(RecordList::processabilities, indexOf(p)),
                                           attributes::shown("ToolID", p.ToolID) + " names no boat"));
    }
    if (boat.ParentToolID.empty()) {
        base::raise<Exception>(locatedText("Empty parentToolID for toolID " + boat.ToolID,
                                           where(RecordList::tools, a_info.toolIndex), "ParentToolID=\"\""));
    }
    unsigned const tubeIndex = getToolIndex(boat.ParentToolID, RecordList::tools, a_info.toolIndex, "ParentToolID");
    InputTool const& tube = m_request.tools[tubeIndex];
    if (tube.ParentToolID.empty()) {
        base::raise<Exception>(locatedText("Empty parentToolID for toolID " + tube.ToolID,
                                           where(RecordList::tools, tubeIndex), "ParentToolID=\"\""));
    }
    unsigned const furnaceIndex = getToolIndex(tube.ParentToolID, RecordList::tools, tubeIndex, "ParentToolID");
    unsigned robotIndex = 0;
    try {
        robotIndex = m_preprocessor.getRobotToolIndex(m_request.tools[furnaceIndex].ToolID);
    } catch (...) {
        rethrowLocated(where(RecordList::tools, furnaceIndex), "no robot names it as its ParentToolID");
    }

    base::Duration const load = boat.BatchLoadingTime.m_duration;
    base::Duration const unload = boat.BatchUnloadingTime.m_duration;
    base::Duration const cooling = boat.BoatCoolingTime.m_duration;
    warnIfZero("BatchProcessingTime", p.BatchProcessingTime, p);
    base::Duration const batchTime = getBatchTime(p);
    base::Duration const total = load + batchTime + cooling + unload;
    if (isWholeBatch(p)) {
        return appendWholeBatch(a_info, a_appender, tubeIndex, total, tube.ToolID);
    }
    scheduler::Operation loading = makeOperation(a_info, a_appender, load);
    loading.m_resources.emplace_back(a_info.toolIndex, true);
    loading.m_resources.emplace_back(robotIndex, false);
    a_appender.append(std::move(loading), boat.ToolID);
    scheduler::Operation processing = makeOperation(a_info, a_appender, batchTime);
    processing.m_resources.emplace_back(tubeIndex, false);
    a_appender.append(std::move(processing), boat.ToolID);
    a_appender.append(makeOperation(a_info, a_appender, cooling), boat.ToolID);
    scheduler::Operation unloading = makeOperation(a_info, a_appender, unload);
    unloading.m_resources.emplace_back(a_info.toolIndex, false);
    unloading.m_resources.emplace_back(robotIndex, false);
    a_appender.append(std::move(unloading), boat.ToolID);
    return total;
}

base::Duration TransformationImpl::appendWetBenchMachine(ProcessabilityInfo const& a_info,
                                                         OperationAppender& a_appender) const {
    InputProcessability const& p = a_info.processability;
    base::Duration const initialBath = p.InitialBathTime.m_duration;
    if (p.BatchProcessingTime.m_duration < initialBath) {
        base::raise<Exception>(locatedText("Initial bath time must not be larger than the overall processing time.",
                                           where(RecordList::processabilities, indexOf(p)),
                                           concat(shown("InitialBathTime", initialBath), ", ",
                                                  shown("BatchProcessingTime", p.BatchProcessingTime.m_duration))));
    }
    warnIfZero("InitialBathTime", p.InitialBathTime, p);
    warnIfZero("BatchProcessingTime", p.BatchProcessingTime, p);
    base::Duration const load = a_info.tool.BatchLoadingTime.m_duration;
    base::Duration const unload = a_info.tool.BatchUnloadingTime.m_duration;
    base::Duration const batchTime = getBatchTime(p);
    base::Duration const total = load + batchTime + unload;
    if (isWholeBatch(p)) {
        return appendWholeBatch(a_info, a_appender, a_info.toolIndex, total, p.ToolID);
    }
    a_appender.append(makeOperation(a_info, a_appender, load), p.ToolID);
    scheduler::Operation bath = makeOperation(a_info, a_appender, initialBath);
    bath.m_resources.emplace_back(a_info.toolIndex, false);
    a_appender.append(std::move(bath), p.ToolID);
    a_appender.append(makeOperation(a_info, a_appender, batchTime - initialBath), p.ToolID);
    a_appender.append(makeOperation(a_info, a_appender, unload), p.ToolID);
    return total;
}

void TransformationImpl::addTimeLags(OperationAppender const& a_appender, scheduler::Job& a_job,
                                     LotRouteStepID const& a_step) const {
    bool const academic = m_parameters.model == Model::AcademicComplexJobShops;
    for (unsigned const index : m_preprocessor.getTimeConstraintsIndicesEndingAt(a_step.RouteStepID)) {
        InputTimeConstraint const& constraint = m_request.timeConstraints[index];
        if (!constraint.ConstraintMaxDuration) {
            continue;
        }
        LotUnderTimeConstraintKey const key{a_step.LotID, constraint.m_key};
        scheduler::MaximumTimeLag lag;
        lag.m_violationCost = 1.0;
        if (auto const lotIndex = m_preprocessor.getLotUnderTimeConstraintIndex(key)) {
            lag.m_startDate = m_request.lotsUnderTimeConstraint[*lotIndex].ConstraintStartDateTime.m_pointInTime;
            if (a_job.m_releaseDate < *lag.m_startDate) {
                BASE_LOG(getLogger(), warning)
                    << "Set InputTimeConstraint::ConstraintStartDateTime to InputLot::StepStartDateTime for " << key
                    << " since it must not be later than that.";
                lag.m_startDate = a_job.m_releaseDate;
            }
        } else {
            boost::optional<unsigned> const start =
                constraint.StartBeforeProcessing || academic
                    ? a_appender.getSeparatorBeforeStep(constraint.m_key.StartRouteStepID)
                    : a_appender.getSeparatorAfterStep(constraint.m_key.StartRouteStepID);
            if (!start) {
                BASE_LOG(getLogger(), warning)
                    << "For lot " << a_step.LotID << ", " << "only the end step (not the start step) of TC "
                    << constraint.m_key << " " << "is scheduled, but no corresponding entry is found in "
                    << "InputLotsUnderTimeConstraintList.";
                continue;
            }
            lag.m_startOperationIndex = *start;
        }
        base::Duration const maximum = constraint.ConstraintMaxDuration->m_duration;
        lag.m_maximumDuration = maximum;
        try {
            lag.m_ultimateDuration =
                constraint.DeadlineDuration ? constraint.DeadlineDuration->m_duration : sixFifths(maximum);
        } catch (base::Duration::OverflowException const&) {
            rethrowLocated(where(RecordList::timeConstraints, index), shown("ConstraintMaxDuration", maximum));
        }
        lag.m_violationCost = constraint.ConstraintViolationCost;
        boost::optional<unsigned> const end = constraint.EndAfterProcessing && !academic
                                                  ? a_appender.getSeparatorAfterStep(constraint.m_key.EndRouteStepID)
                                                  : a_appender.getSeparatorBeforeStep(constraint.m_key.EndRouteStepID);
        lag.m_endOperationIndex = *end;
        a_job.m_maximumTimeLags.push_back(lag);
    }
}

// ---- schedules back ----

void TransformationImpl::setSchedulerResponse(scheduler::Request const& a_request,
                                              scheduler::Response const& a_response) {
    // The scenario comparison, of two binary images of the whole scenario, comes last.
    if (!a_response.m_statistics.completedConstruction() || m_parameters.model == Model::AcademicComplexJobShops ||
        a_request.m_scenario != m_schedulerRequest.m_scenario) {
        m_response.reset();
        return;
    }
    m_response = translateResponse(a_request, a_response, m_operationAssignment);
}

Response TransformationImpl::getResponse() const {
    if (!m_response) {
        base::raise<Exception>("No ZQ response is available.");
    }
    return *m_response;
}

}  // namespace zqAdapter
