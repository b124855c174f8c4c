/*
 * Builds a scheduler request from fab data in the constructor and translates schedules of it back
 * in setSchedulerResponse(). Each imported lot becomes a job by walking its route: addStepToJob()
 * appends the operations of every usable tool through an OperationAppender, then the time lags
 * that end at that step. Two index rules hold the parts together: a tool's index is also its
 * resource's index, and m_operationAssignment has one entry per job, in the same order. The way
 * back relies on that assignment and therefore accepts only the very scenario built here. The
 * Parameters model decides throughout whether tools batch and how detailed the operations are.
 */
#include "zqAdapter/TransformationImpl.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "base/core/AssertionChecker.h"
#include "base/core/DeferredExceptionLog.h"
#include "base/core/algorithm.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/LocatedError.h"
#include "zqAdapter/Logging.h"
#include "zqAdapter/OperationAppender.h"
#include "zqAdapter/anonymize.h"
#include "zqAdapter/attributes.h"
#include "zqAdapter/checkReleaseDate.h"
#include "zqAdapter/translateResponse.h"

namespace zqAdapter {

using base::stringtools::concat;
using Model = Parameters::Model;
using ToolModel = InputTool::ProcessTimeModel;
using attributes::shown;

namespace {

// Marks a batch limit that no processability has set yet. addBatchFamilies() compares the limits
// of a default-constructed BatchFamily with it, so it has to equal their default value.
unsigned const UNSET_LIMIT = std::numeric_limits<unsigned>::max();

bool isZero(Duration const& a_duration) { return a_duration.m_duration.getSeconds() == 0; }

// The times of a step, as a message about an overflow names them.
std::string timesOf(ProcessabilityInfo const& a_info) {
    InputProcessability const& p = a_info.processability;
    InputTool const& tool = a_info.tool;
    return concat(shown("PTime", p.m_pTime.m_duration), ", ", shown("CTime", p.m_cTime.m_duration), ", ",
                  shown("BatchProcessingTime", p.m_batchProcessingTime.m_duration), ", ",
                  shown("InitialBathTime", p.m_initialBathTime.m_duration), "; lot ", p.m_lotRouteStepID.m_lotID,
                  ": WafersCount=", a_info.lot.m_wafersCount, "; tool ", tool.m_toolID, ": ",
                  shown("BatchLoadingTime", tool.m_batchLoadingTime.m_duration), ", ",
                  shown("BatchUnloadingTime", tool.m_batchUnloadingTime.m_duration), ", ",
                  shown("BoatCoolingTime", tool.m_boatCoolingTime.m_duration));
}

// 1.2 times the duration cut to whole seconds, computed exactly (in floating
// point 7200 * 1.2 gives 8639.99...).
base::Duration sixFifths(base::Duration a_duration) {
    // An infinite maximum stays infinite and skips the arithmetic below.
    if (a_duration.isInfinite()) {
        return a_duration;
    }
    // Multiplying before dividing cuts only once, at the end: 7 seconds give 42 / 5 = 8, whereas 7
    // / 5 * 6 would give 6.
    std::int64_t const seconds = std::int64_t{a_duration.getSeconds()} * 6 / 5;
    // The largest finite duration is INFINITE_SECONDS - 1; a longer result raises instead of
    // silently becoming infinite. addTimeLags() catches this and adds the record's place.
    if (seconds > base::Duration::INFINITE_SECONDS - 1) {
        base::raise<base::Duration::OverflowException>();
    }
    return base::Duration(static_cast<base::Duration::Rep>(seconds));
}

}  // namespace

// m_preprocessor and m_warnings are built from the member m_request, since the parameter has been
// moved from by then. Members are initialized in the order of their declaration, so m_request must
// be declared ahead of both.
TransformationImpl::TransformationImpl(Parameters a_parameters, Request a_request)
    : m_parameters(a_parameters),
      m_request(std::move(a_request)),
      m_preprocessor(m_request),
      m_warnings(std::make_unique<TranslationWarnings>(m_request)) {
    BASE_LOG(getLogger(), trace) << "--> TransformationImpl::TransformationImpl(Parameters, Request)";
    setDefaultObjectiveFunction();
    setDefaultParameters();
    // Families come before the lots, because the operations of a batching tool take the family's
    // index and its common batch duration from here.
    addBatchFamilies();
    addSetupFamilies();
    addLots();
    checkTransportTimes();
    // Needs the finished jobs: the resources become available at the earliest release date among
    // them.
    addResources();
    m_warnings.reset();  // their counts told
    if (m_parameters.model == Model::AcademicComplexJobShops) {
        anonymize(m_schedulerRequest.m_scenario,
                  [this](std::string const& a_lotID) { return whereOfLot(a_lotID); });
    } else {
        try {
            base::DeferredExceptionLog const deferred(
                &base::DeferredExceptionLog::takes<scheduler::InvalidRequestException>);
            m_schedulerRequest.assertValid();
        } catch (scheduler::InvalidRequestException const& error) {
            // The validator's message can name a job but no file; whereOfJobIn() leads from the
            // job back to the lot's record. The place is empty when the message names no known
            // job.
            rethrowLocated(whereOfJobIn(error.what()));
        }
    }
    BASE_LOG(getLogger(), trace) << "<-- TransformationImpl::TransformationImpl(Parameters, Request)";
}

void TransformationImpl::setDefaultObjectiveFunction() {
    scheduler::ObjectiveFunction& objective = m_schedulerRequest.m_objectiveFunction;
    // Everything is reset first, so the three criteria set below are the only ones that differ
    // from the undefined objective.
    objective = scheduler::getUndefinedObjectiveFunction();
    objective.m_timeLagViolationSeverity = scheduler::CriterionImpact{0, 1.0};
    objective.m_totalWeightedTardiness = scheduler::CriterionImpact{1, 1.0};
    objective.m_timeLagViolationExceedance = scheduler::CriterionImpact{2, 1.0};
}

void TransformationImpl::setDefaultParameters() {
    scheduler::Parameters& parameters = m_schedulerRequest.m_parameters;
    // Starts from fresh defaults, so a parameter not mentioned below has its default value. Only
    // list scheduling is chosen here; the annealing settings are filled in although annealing
    // itself is off.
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
    // This model switches batching off for the whole translation, whatever the tool is. Under the
    // other models, the academic one included, the tool's process time model decides.
    if (m_parameters.model == Model::DetailedWithoutBatching) {
        return false;
    }
    return a_model == ToolModel::batchsinglechamber || a_model == ToolModel::batchonetube ||
           a_model == ToolModel::batchtwotubes || a_model == ToolModel::wetbench;
}

// The family key is tested first, so no tool is looked up for a processability without one.
// Otherwise an unknown tool raises here, with the record's place.
bool TransformationImpl::allowsBatching(InputProcessability const& a_processability) const {
    return !a_processability.m_familyKey.empty() && allowsBatching(getTool(a_processability).m_eqptProcessTimeModel);
}

InputTool const& TransformationImpl::getTool(InputProcessability const& a_processability) const {
    return m_request.tools[getToolIndex(a_processability.m_toolID, RecordList::processabilities,
                                        indexOf(a_processability), "ToolID")];
}

std::string TransformationImpl::where(RecordList a_list, std::size_t a_index) const {
    return m_request.origins.describe(a_list, a_index);
}

// Takes the index from the element's address, so the argument has to be a reference into
// m_request.processabilities; a copy would give a meaningless number. ProcessabilityInfo must for
// the same reason refer to the record instead of copying it.
std::size_t TransformationImpl::indexOf(InputProcessability const& a_processability) const {
    return static_cast<std::size_t>(&a_processability - m_request.processabilities.data());
}

std::string TransformationImpl::whereOfLot(std::string const& a_lotID) const {
    for (std::size_t i = 0; i < m_request.lots.size(); ++i) {
        InputLot const& lot = m_request.lots[i];
        // Lots that are not imported make no job, so a record with the same ID that was left out
        // is passed over. Without a match the place is an empty string.
        if (lot.m_lotRouteStepID.m_lotID == a_lotID && m_parameters.shouldImport(lot)) {
            return where(RecordList::lots, i);
        }
    }
    return std::string();
}

std::string TransformationImpl::whereOfJobIn(std::string const& a_message) const {
    for (scheduler::Job const& job : m_schedulerRequest.m_scenario.m_jobs) {
        // The closing quote is part of the search text: a message about "Job 'A12'" does not match
        // the job A1. The pattern has to follow the wording of the validator's messages.
        if (a_message.find("Job '" + job.m_identifier + "'") != std::string::npos) {
            return whereOfLot(job.m_identifier);
        }
    }
    return std::string();
}

unsigned TransformationImpl::getToolIndex(std::string const& a_toolID, RecordList a_list, std::size_t a_index,
                                          char const* a_attribute) const {
    try {
        base::DeferredExceptionLog const deferred;
        return m_preprocessor.getToolIndex(a_toolID);
    } catch (...) {
        // Whatever the lookup raised is raised again with the place and the attribute that named
        // the tool. No return follows, so rethrowLocated() must not return.
        rethrowLocated(where(a_list, a_index), attributes::shown(a_attribute, a_toolID));
    }
}

// Usable only after the first loop of addBatchFamilies(), and only for processabilities that pass
// allowsBatching(); others have no entry and raise.
unsigned TransformationImpl::getBatchFamilyIndex(InputProcessability const& a_processability) const {
    auto const it = m_familyKeyIndex.find(a_processability.getComposedFamilyKey());
    BASE_ASSERT(it != end(m_familyKeyIndex));
    if (it == m_familyKeyIndex.end()) {
        base::raise<Exception>("No batch family for processability " + a_processability.getLogIdentifier());
    }
    return it->second;
}

// Works in two passes: the first numbers the families, the second goes through the same
// processabilities again and settles one set of limits and one duration per family.
void TransformationImpl::addBatchFamilies() {
    for (InputProcessability const& processability : m_request.processabilities) {
        if (processability.m_toolID.empty()) {
            base::raise<Exception>(locatedText("Empty toolID given in InputProcessabilities",
                                               where(RecordList::processabilities, indexOf(processability)),
                                               "ToolID=\"\""));
        }
        if (!processability.m_familyKey.empty()) {
            if (allowsBatching(processability)) {
                // The size is taken before the insertion and so is the next free index, while a
                // key already present keeps its own: the keys A, B, A get 0, 1 and again 0.
                m_familyKeyIndex.emplace(processability.getComposedFamilyKey(),
                                         static_cast<unsigned>(m_familyKeyIndex.size()));
            }
        } else if (m_parameters.model != Model::DetailedWithoutBatching) {
            // A batching tool without a family key only earns a warning. The lot is then processed
            // alone on it, because allowsBatching() is false for an empty key.
            ToolModel const model = getTool(processability).m_eqptProcessTimeModel;
            if (model == ToolModel::batchsinglechamber || model == ToolModel::batchonetube ||
                model == ToolModel::batchtwotubes || model == ToolModel::wetbench) {
                m_warnings->batchingNotPossible(processability);
            }
        }
    }

    auto& families = m_schedulerRequest.m_scenario.m_batchFamilies;
    families.resize(m_familyKeyIndex.size());
    for (auto const& entry : m_familyKeyIndex) {
        // Placed by index, not by the map's iteration order, which need not be the order of
        // numbering.
        families[entry.second] = scheduler::BatchFamily();
        families[entry.second].m_identifier = entry.first;
    }
    // Infinity means that no processability has given a duration yet. Each family was created for
    // a processability that the second pass visits too, so the mark is replaced there.
    m_familyBatchProcessingDuration.assign(m_familyKeyIndex.size(), base::Duration::infinity());

    // Keyed by the plain family key rather than the composed one, so families that share the plain
    // key lead to one warning together.
    std::map<std::string, std::size_t> inhomogenousProcessingTimes;  // the first processability that differs
    for (InputProcessability const& processability : m_request.processabilities) {
        if (processability.m_familyKey.empty() || !allowsBatching(processability)) {
            continue;
        }
        unsigned const index = getBatchFamilyIndex(processability);
        scheduler::BatchFamily& family = families[index];
        InputTool const& tool = getTool(processability);

        auto const carriers = static_cast<unsigned>(tool.m_batchCarriersMax);
        // The first processability sets the limit; later ones can only lower it, so that a batch
        // fits every tool of the family. Carriers of 6 and then 4 give 4.
        if (family.m_maxNmbJobsPerBatch == UNSET_LIMIT) {
            family.m_maxNmbJobsPerBatch = carriers;
        } else if (family.m_maxNmbJobsPerBatch != carriers) {
            // In the academic model the limit may already have been lowered at the end of an
            // earlier turn of this loop, so a difference does not show that the tools disagree.
            if (m_parameters.model != Model::AcademicComplexJobShops) {
                m_warnings->inhomogeneousCarriers(processability, tool);
            }
            family.m_maxNmbJobsPerBatch = std::min(family.m_maxNmbJobsPerBatch, carriers);
        }
        // Zero would forbid any batch and is replaced at once, so later records are compared with
        // 4: carriers of 0 and then 6 give 4, carriers of 0 and then 2 give 2.
        if (family.m_maxNmbJobsPerBatch == 0) {
            m_warnings->noCarriers(processability, tool);
            family.m_maxNmbJobsPerBatch = 4;
        }

        base::Duration const duration = processability.m_batchProcessingTime.m_duration;
        base::Duration& familyDuration = m_familyBatchProcessingDuration[index];
        if (familyDuration.isInfinite()) {
            familyDuration = duration;
        } else if (familyDuration != duration) {
            // emplace() keeps the first processability that differs, and the warning after the
            // loop names that one. The longest duration wins, so no member of a batch is cut
            // short.
            inhomogenousProcessingTimes.emplace(processability.m_familyKey, indexOf(processability));
            familyDuration = std::max(familyDuration, duration);
        }

        auto const wafers = static_cast<unsigned>(processability.m_batchWafersMax);
        // Handled like the carriers: the smallest value wins, and zero is replaced by a default,
        // here 25, with a warning.
        if (family.m_maxNmbItemsPerBatch == UNSET_LIMIT) {
            family.m_maxNmbItemsPerBatch = wafers;
        } else if (family.m_maxNmbItemsPerBatch != wafers) {
            m_warnings->inhomogeneousWafers(processability);
            family.m_maxNmbItemsPerBatch = std::min(family.m_maxNmbItemsPerBatch, wafers);
        }
        if (family.m_maxNmbItemsPerBatch == 0) {
            m_warnings->noWafers(processability);
            family.m_maxNmbItemsPerBatch = 25;
        }

        if (m_parameters.model == Model::AcademicComplexJobShops) {
            // The item limit also bounds the jobs, by an integer division that never goes below
            // one: 100 items allow 4 jobs, 20 items would give 0 and allow 1. The carrier limit
            // still applies if it is lower.
            unsigned const jobs = std::max(family.m_maxNmbItemsPerBatch / 25, 1u);
            family.m_maxNmbJobsPerBatch = std::min(family.m_maxNmbJobsPerBatch, jobs);
        }
    }

    for (auto const& family : inhomogenousProcessingTimes) {
        m_warnings->inhomogeneousBatchTimes(family.first, family.second);
    }
}

void TransformationImpl::addSetupFamilies() {
    unsigned const n = m_preprocessor.getNmbSetupFamilies();
    auto& families = m_schedulerRequest.m_scenario.m_setupFamilies;
    families.assign(n, scheduler::SetupFamily());
    for (scheduler::SetupFamily& family : families) {
        // Gives every family one constraint per possible predecessor, at the position of that
        // predecessor's index. The direct access by index below depends on this full square; pairs
        // without a changeover record keep the default duration.
        for (unsigned i = 0; i < n; ++i) {
            scheduler::SetupConstraint constraint;
            constraint.m_precedingFamilyIndex = i;
            family.m_setupConstraints.push_back(constraint);
        }
    }
    for (InputChangeoverTime const& changeover : m_request.changeoverTimes) {
        // Dereferenced without a check: the preprocessor must have numbered both recipe groups of
        // every changeover record.
        unsigned const from = *m_preprocessor.getSetupFamily(changeover.m_changeoverTimeHardwareTypeID,
                                                             changeover.m_fromChangeoverTimeRecipeGroupID);
        unsigned const to = *m_preprocessor.getSetupFamily(changeover.m_changeoverTimeHardwareTypeID,
                                                           changeover.m_toChangeoverTimeRecipeGroupID);
        // Stored at the family that follows and indexed by the one before it: a change from family
        // 0 to family 2 goes to families[2].m_setupConstraints[0].
        families[to].m_setupConstraints[from].m_setupDuration = changeover.m_changeoverTime.m_duration;
        families[from].m_identifier =
            changeover.m_changeoverTimeHardwareTypeID + " - " + changeover.m_fromChangeoverTimeRecipeGroupID;
        families[to].m_identifier =
            changeover.m_changeoverTimeHardwareTypeID + " - " + changeover.m_toChangeoverTimeRecipeGroupID;
    }
}

void TransformationImpl::addResources() {
    // A starting value that any earlier release date replaces. Without jobs the resources keep it.
    base::PointInTime availability(std::numeric_limits<base::PointInTime::Rep>::max() - 1);
    for (scheduler::Job const& job : m_schedulerRequest.m_scenario.m_jobs) {
        availability = std::min(availability, job.m_releaseDate);
    }
    // One resource per tool, in the same order and without leaving any out: operations use tool
    // indexes as resource indexes.
    for (InputTool const& tool : m_request.tools) {
        scheduler::Resource resource;
        resource.m_availabilityDate = availability;
        resource.m_identifier = tool.m_toolID;
        m_schedulerRequest.m_scenario.m_resources.push_back(std::move(resource));
    }
}

void TransformationImpl::checkTransportTimes() {
    // Each tool once, in name order, with the first record that names it.
    std::map<std::string, std::pair<std::size_t, char const*>> toolIDs;
    for (std::size_t i = 0; i < m_request.transportTimes.size(); ++i) {
        // emplace() ignores a tool that is already known, which is how the first record is kept.
        // If one record names the same tool twice, FromToolID is the attribute shown.
        toolIDs.emplace(m_request.transportTimes[i].m_fromToolID, std::make_pair(i, "FromToolID"));
        toolIDs.emplace(m_request.transportTimes[i].m_toToolID, std::make_pair(i, "ToToolID"));
    }
    for (auto const& toolID : toolIDs) {
        // The result is not used: an unknown tool is noted with the warnings, and the translation
        // goes on.
        m_preprocessor.isToolIDValid(toolID.first, "InputTransportTime", m_warnings->unknownTransportTools(),
                                     m_request.origins.lineOf(RecordList::transportTimes, toolID.second.first),
                                     where(RecordList::transportTimes, toolID.second.first),
                                     attributes::shown(toolID.second.second, toolID.first));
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
    // addLot() adds an assignment entry and a job together or neither, since translateResponse()
    // is later given the assignments to go with the jobs.
    BASE_ASSERT(m_operationAssignment.size() == m_schedulerRequest.m_scenario.m_jobs.size());
}

void TransformationImpl::addLot(InputLot const& a_lot) {
    // The duration on a single wafer tool counts the wafers less one; with zero wafers it would
    // come out one PTime shorter than CTime.
    if (a_lot.m_wafersCount == 0) {
        base::raise<Exception>(locatedText("Lot " + a_lot.m_lotRouteStepID.m_lotID + " must not contain 0 wafers.",
                                           where(RecordList::lots,
                                                 static_cast<std::size_t>(&a_lot - m_request.lots.data())),
                                           "WafersCount=0"));
    }
    scheduler::Job job;
    job.m_weight = static_cast<double>(a_lot.m_priority);
    job.m_initiationDate = a_lot.m_stepStartDateTime.m_pointInTime;
    // A running lot is released when its processing started. Any other lot cannot start before the
    // report was made: with a step start at 8:00 and a report at 10:00 it is released at 10:00,
    // with a step start at 11:00 at 11:00.
    job.m_releaseDate =
        a_lot.m_status == InputLot::LotStatus::Running
            ? a_lot.m_processStartDateTime.m_pointInTime
            : std::max(a_lot.m_stepStartDateTime.m_pointInTime, a_lot.m_reportRunDateTime.m_pointInTime);
    job.m_nmbItems = a_lot.m_wafersCount;
    job.m_identifier = a_lot.m_lotRouteStepID.m_lotID;

    // The entry has to exist before the appender, which is handed this last element. No entry may
    // be added while the appender is in use, since the vector could move its elements.
    m_operationAssignment.emplace_back();
    OperationAppender appender(job.m_operations, a_lot.m_lotRouteStepID.m_lotID, m_operationAssignment.back());
    LotRouteStepID step = a_lot.m_lotRouteStepID;
    if (!addStepToJob(appender, job, a_lot, step)) {
        // A lot that cannot be processed even at its current step makes no job, so its entry goes
        // as well; otherwise all later entries would be shifted against the jobs.
        m_operationAssignment.pop_back();
        return;
    }
    // A route that returns to a step it passed would repeat without end.
    std::set<std::string> visited{step.m_routeStepID};
    while (boost::optional<std::string> const next = m_preprocessor.getRouteSuccessor(step.m_routeStepID)) {
        // insert() reports a step seen before. On a route A, B, C and back to B, the job holds A,
        // B and C, and the second B ends it with a warning.
        if (!visited.insert(*next).second) {
            m_warnings->routeReturns(a_lot, *next);
            break;
        }
        step.m_routeStepID = *next;
        if (!addStepToJob(appender, job, a_lot, step)) {
            // The job ends at the first step without a usable tool but keeps the steps before it;
            // the rest of the route is not scheduled.
            break;
        }
    }
    // The academic model counts dates apart from the fab's.
    if (m_parameters.model != Model::AcademicComplexJobShops) {
        checkReleaseDate(job, a_lot, [this, &a_lot] {
            return where(RecordList::lots, static_cast<std::size_t>(&a_lot - m_request.lots.data()));
        });
    }
    m_schedulerRequest.m_scenario.m_jobs.push_back(std::move(job));
}

// Puts one route step into the job: a start separator, the operations of each usable
// processability, an end separator and the time lags ending here. Returns false, after a warning,
// when no processability is usable, which makes addLot() stop following the route.
bool TransformationImpl::addStepToJob(OperationAppender& a_appender, scheduler::Job& a_job, InputLot const& a_lot,
                                      LotRouteStepID const& a_step) const {
    a_appender.appendStartSeparator(a_step.m_routeStepID);
    // A running or frozen lot is bound to the tool it is on, but only for its current step; later
    // steps may use any tool. The academic model ignores the binding.
    bool const onItsTool =
        (a_lot.m_status == InputLot::LotStatus::Running || a_lot.m_status == InputLot::LotStatus::Frozen) &&
        m_parameters.model != Model::AcademicComplexJobShops && a_step == a_lot.m_lotRouteStepID;
    auto const range = m_preprocessor.getProcessabilityIndices(a_step);
    for (auto it = range.first; it != range.second; ++it) {
        InputProcessability const& processability = m_request.processabilities[it->second];
        // Looked up before the tool is compared with the lot's, so an unknown ToolID raises even
        // in a record that would be skipped.
        unsigned const toolIndex =
            getToolIndex(processability.m_toolID, RecordList::processabilities, it->second, "ToolID");
        ProcessabilityInfo const info{processability, a_lot, m_request.tools[toolIndex], toolIndex};
        if (onItsTool && processability.m_toolID != a_lot.m_toolID) {
            continue;
        }
        // Called once per processability, ahead of its operations, so that each tool's operations
        // form a component of their own.
        a_appender.initializeMovableComponent();
        // The sums and products of durations in the append methods can overflow. Catching that
        // here, around all of them, lets the message name the record and every time that went into
        // the result.
        try {
            base::DeferredExceptionLog const deferred(&base::DeferredExceptionLog::takes<base::Duration::OverflowException>);
            switch (info.tool.m_eqptProcessTimeModel) {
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
        // Comes after the end separator, because a lag that ends after this step's processing
        // refers to it.
        addTimeLags(a_appender, a_job, a_lot, a_step);
        return true;
    }
    m_warnings->noProcessability(a_lot, a_step);
    return false;
}

boost::optional<unsigned> TransformationImpl::getRank(InputLot const& a_lot, OperationAppender const& a_appender) {
    // The rank belongs to the step the lot is at now, so it is given only while that first step is
    // still being appended. Operations of later steps, and of lots neither running nor frozen,
    // have none.
    if (!a_appender.hasEntirelyAppendedInitialStep() &&
        (a_lot.m_status == InputLot::LotStatus::Running || a_lot.m_status == InputLot::LotStatus::Frozen)) {
        return static_cast<unsigned>(a_lot.m_rank);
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

// With batching, all members of a family get its longest time, as they may share a batch: members
// with 3600 and 5400 seconds both take 5400. Without batching the record's own time counts.
base::Duration TransformationImpl::getBatchTime(InputProcessability const& a_processability) const {
    if (allowsBatching(a_processability)) {
        return m_familyBatchProcessingDuration[getBatchFamilyIndex(a_processability)];
    }
    return a_processability.m_batchProcessingTime.m_duration;
}

// The academic model keeps a batch tool's work in one operation even when there is no family to
// batch by.
bool TransformationImpl::isWholeBatch(InputProcessability const& a_processability) const {
    return allowsBatching(a_processability) || m_parameters.model == Model::AcademicComplexJobShops;
}

// Appends loading, processing and unloading as one operation that holds a single resource for the
// whole total. The resource and the tool ID are passed separately because a tube tool's
// processability names the boat, while the tube is occupied.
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
    // CTime covers one wafer and each further wafer adds PTime: 25 wafers with a PTime of 60 s and
    // a CTime of 300 s take 24 * 60 + 300 = 1740 s. The count is widened before one is subtracted.
    base::Duration const duration =
        p.m_pTime.m_duration * (static_cast<std::int64_t>(a_info.lot.m_wafersCount) - 1) + p.m_cTime.m_duration;
    scheduler::Operation operation = makeOperation(a_info, a_appender, duration);
    scheduler::ResourceDemand demand(a_info.toolIndex, false);
    // Without a setup family for this hardware type and recipe group, the demand carries none.
    if (auto const family = m_preprocessor.getSetupFamily(a_info.tool.m_changeoverTimeHardwareTypeID,
                                                          p.m_changeoverTimeRecipeGroupID)) {
        demand.m_setupFamilyIndex = *family;
    }
    operation.m_resources.push_back(demand);
    a_appender.append(std::move(operation), p.m_toolID);
    return duration;
}

base::Duration TransformationImpl::appendBatchSingleChamberMachine(ProcessabilityInfo const& a_info,
                                                                   OperationAppender& a_appender) const {
    InputProcessability const& p = a_info.processability;
    if (isZero(p.m_batchProcessingTime)) {
        m_warnings->zeroBatchProcessingTime(p);
    }
    base::Duration const load = a_info.tool.m_batchLoadingTime.m_duration;
    base::Duration const unload = a_info.tool.m_batchUnloadingTime.m_duration;
    base::Duration const batchTime = getBatchTime(p);
    base::Duration const total = load + batchTime + unload;
    if (isWholeBatch(p)) {
        return appendWholeBatch(a_info, a_appender, a_info.toolIndex, total, p.m_toolID);
    }
    // Loading and unloading demand no resource here: their time passes for the lot, but only the
    // processing between them occupies the tool.
    a_appender.append(makeOperation(a_info, a_appender, load), p.m_toolID);
    scheduler::Operation processing = makeOperation(a_info, a_appender, batchTime);
    processing.m_resources.emplace_back(a_info.toolIndex, false);
    a_appender.append(std::move(processing), p.m_toolID);
    a_appender.append(makeOperation(a_info, a_appender, unload), p.m_toolID);
    return total;
}

// The processability names a boat, and the other tools follow from the parents: the boat's parent
// is the tube, the tube's parent the furnace, and the robot is found by the furnace's ID. A break
// anywhere in this chain raises with the place of the record at fault.
base::Duration TransformationImpl::appendBatchTubeMachine(ProcessabilityInfo const& a_info,
                                                          OperationAppender& a_appender) const {
    InputProcessability const& p = a_info.processability;
    InputTool const& boat = a_info.tool;
    if (boat.m_type != InputTool::Type::boat) {
        base::raise<Exception>(locatedText(concat("Processability '", p.m_lotRouteStepID, "' must refer to a boat."),
                                           where(RecordList::processabilities, indexOf(p)),
                                           attributes::shown("ToolID", p.m_toolID) + " names no boat"));
    }
    // Tested before the lookup, so the message names the empty attribute instead of an unknown
    // tool with an empty name.
    if (boat.m_parentToolID.empty()) {
        base::raise<Exception>(locatedText("Empty parentToolID for toolID " + boat.m_toolID,
                                           where(RecordList::tools, a_info.toolIndex), "ParentToolID=\"\""));
    }
    unsigned const tubeIndex = getToolIndex(boat.m_parentToolID, RecordList::tools, a_info.toolIndex, "ParentToolID");
    InputTool const& tube = m_request.tools[tubeIndex];
    if (tube.m_parentToolID.empty()) {
        base::raise<Exception>(locatedText("Empty parentToolID for toolID " + tube.m_toolID,
                                           where(RecordList::tools, tubeIndex), "ParentToolID=\"\""));
    }
    unsigned const furnaceIndex = getToolIndex(tube.m_parentToolID, RecordList::tools, tubeIndex, "ParentToolID");
    unsigned robotIndex = 0;
    try {
        base::DeferredExceptionLog const deferred;
        // Looked up ahead of the choice between one operation and several, so a furnace without a
        // robot raises even where the robot is not used.
        robotIndex = m_preprocessor.getRobotToolIndex(m_request.tools[furnaceIndex].m_toolID);
    } catch (...) {
        rethrowLocated(where(RecordList::tools, furnaceIndex), "no robot names it as its ParentToolID");
    }

    base::Duration const load = boat.m_batchLoadingTime.m_duration;
    base::Duration const unload = boat.m_batchUnloadingTime.m_duration;
    base::Duration const cooling = boat.m_boatCoolingTime.m_duration;
    if (isZero(p.m_batchProcessingTime)) {
        m_warnings->zeroBatchProcessingTime(p);
    }
    base::Duration const batchTime = getBatchTime(p);
    base::Duration const total = load + batchTime + cooling + unload;
    if (isWholeBatch(p)) {
        // As one operation the work occupies the tube, cooling included, and is recorded under the
        // tube's ID; the separate operations below are recorded under the boat's.
        return appendWholeBatch(a_info, a_appender, tubeIndex, total, tube.m_toolID);
    }
    scheduler::Operation loading = makeOperation(a_info, a_appender, load);
    // The boat is demanded with true here and with false at unloading, and it is the only demand
    // in this function that takes true. The operations between the two do not list the boat
    // themselves.
    loading.m_resources.emplace_back(a_info.toolIndex, true);
    loading.m_resources.emplace_back(robotIndex, false);
    a_appender.append(std::move(loading), boat.m_toolID);
    scheduler::Operation processing = makeOperation(a_info, a_appender, batchTime);
    processing.m_resources.emplace_back(tubeIndex, false);
    a_appender.append(std::move(processing), boat.m_toolID);
    // Cooling demands neither tube nor robot, so both are open to other lots while the boat cools.
    a_appender.append(makeOperation(a_info, a_appender, cooling), boat.m_toolID);
    scheduler::Operation unloading = makeOperation(a_info, a_appender, unload);
    unloading.m_resources.emplace_back(a_info.toolIndex, false);
    unloading.m_resources.emplace_back(robotIndex, false);
    a_appender.append(std::move(unloading), boat.m_toolID);
    return total;
}

base::Duration TransformationImpl::appendWetBenchMachine(ProcessabilityInfo const& a_info,
                                                         OperationAppender& a_appender) const {
    InputProcessability const& p = a_info.processability;
    base::Duration const initialBath = p.m_initialBathTime.m_duration;
    // Checked against the record's own time, ahead of any use: the rest of the bath is computed
    // below as a difference and must not become negative. Equal times are allowed and leave a rest
    // of zero.
    if (p.m_batchProcessingTime.m_duration < initialBath) {
        base::raise<Exception>(locatedText("Initial bath time must not be larger than the overall processing time.",
                                           where(RecordList::processabilities, indexOf(p)),
                                           concat(shown("InitialBathTime", initialBath), ", ",
                                                  shown("BatchProcessingTime", p.m_batchProcessingTime.m_duration))));
    }
    if (isZero(p.m_initialBathTime)) {
        m_warnings->zeroInitialBathTime(p);
    }
    if (isZero(p.m_batchProcessingTime)) {
        m_warnings->zeroBatchProcessingTime(p);
    }
    base::Duration const load = a_info.tool.m_batchLoadingTime.m_duration;
    base::Duration const unload = a_info.tool.m_batchUnloadingTime.m_duration;
    base::Duration const batchTime = getBatchTime(p);
    base::Duration const total = load + batchTime + unload;
    if (isWholeBatch(p)) {
        return appendWholeBatch(a_info, a_appender, a_info.toolIndex, total, p.m_toolID);
    }
    a_appender.append(makeOperation(a_info, a_appender, load), p.m_toolID);
    scheduler::Operation bath = makeOperation(a_info, a_appender, initialBath);
    bath.m_resources.emplace_back(a_info.toolIndex, false);
    a_appender.append(std::move(bath), p.m_toolID);
    // Only the initial bath occupies the tool; the rest passes without a resource, so another lot
    // can enter. A batch time of 3600 s with an initial bath of 600 s leaves 3000 s here. The
    // batch time is the record's own at this point, since a batching tool has returned above.
    a_appender.append(makeOperation(a_info, a_appender, batchTime - initialBath), p.m_toolID);
    a_appender.append(makeOperation(a_info, a_appender, unload), p.m_toolID);
    return total;
}

void TransformationImpl::addTimeLags(OperationAppender const& a_appender, scheduler::Job& a_job,
                                     InputLot const& a_lot, LotRouteStepID const& a_step) const {
    bool const academic = m_parameters.model == Model::AcademicComplexJobShops;
    // Constraints are found by the step they end at. By then the job holds this step and those
    // before it, so the separators of both ends can be looked up.
    for (unsigned const index : m_preprocessor.getTimeConstraintsIndicesEndingAt(a_step.m_routeStepID)) {
        InputTimeConstraint const& constraint = m_request.timeConstraints[index];
        if (!constraint.m_constraintMaxDuration) {
            continue;
        }
        LotUnderTimeConstraintKey const key{a_step.m_lotID, constraint.m_key};
        scheduler::MaximumTimeLag lag;
        lag.m_violationCost = 1.0;
        // A lot already under the constraint gets a fixed start date, as the start step may lie
        // behind it. For other lots the lag starts at an operation of this job.
        if (auto const lotIndex = m_preprocessor.getLotUnderTimeConstraintIndex(key)) {
            lag.m_startDate = m_request.lotsUnderTimeConstraint[*lotIndex].m_constraintStartDateTime.m_pointInTime;
            // A start later than the job's release is moved back to the release, with a warning: a
            // start at 12:00 for a job released at 10:00 becomes 10:00.
            if (a_job.m_releaseDate < *lag.m_startDate) {
                m_warnings->constraintStartMoved(key, *lotIndex);
                lag.m_startDate = a_job.m_releaseDate;
            }
        } else {
            boost::optional<unsigned> const start =
                constraint.m_startBeforeProcessing || academic
                    ? a_appender.getSeparatorBeforeStep(constraint.m_key.m_startRouteStepID)
                    : a_appender.getSeparatorAfterStep(constraint.m_key.m_startRouteStepID);
            // The job does not contain the start step and no start date is recorded for the lot,
            // so there is nothing to measure from; the constraint is left out with a warning.
            if (!start) {
                m_warnings->onlyEndStep(a_lot, a_step, constraint.m_key);
                continue;
            }
            lag.m_startOperationIndex = *start;
        }
        base::Duration const maximum = constraint.m_constraintMaxDuration->m_duration;
        lag.m_maximumDuration = maximum;
        try {
            base::DeferredExceptionLog const deferred(&base::DeferredExceptionLog::takes<base::Duration::OverflowException>);
            // A given deadline is used as it is. Otherwise the limit is a fifth above the maximum:
            // 3600 s give 4320 s.
            lag.m_ultimateDuration =
                constraint.m_deadlineDuration ? constraint.m_deadlineDuration->m_duration : sixFifths(maximum);
        } catch (base::Duration::OverflowException const&) {
            rethrowLocated(where(RecordList::timeConstraints, index), shown("ConstraintMaxDuration", maximum));
        }
        lag.m_violationCost = constraint.m_constraintViolationCost;
        boost::optional<unsigned> const end =
            constraint.m_endAfterProcessing && !academic
                ? a_appender.getSeparatorAfterStep(constraint.m_key.m_endRouteStepID)
                : a_appender.getSeparatorBeforeStep(constraint.m_key.m_endRouteStepID);
        // Dereferenced without a check: the constraint was selected by this very end step, whose
        // two separators have just been appended.
        lag.m_endOperationIndex = *end;
        a_job.m_maximumTimeLags.push_back(lag);
    }
}

// ---- schedules back ----

void TransformationImpl::setSchedulerResponse(scheduler::Request const& a_request,
                                              scheduler::Response const& a_response) {
    // The scenario comparison, of two binary images of the whole scenario, comes last.
    if (!a_response.holdsSchedule() || m_parameters.model == Model::AcademicComplexJobShops ||
        a_request.m_scenario != m_schedulerRequest.m_scenario) {
        // Drops an earlier response too, so the one on offer never belongs to an older schedule
        // than the last one passed in; getResponse() raises until a schedule can be translated
        // again.
        m_response.reset();
        return;
    }
    // The comparison above is what makes the assignment usable: its entries belong to the jobs and
    // operations of exactly this scenario.
    m_response = translateResponse(a_request, a_response, m_operationAssignment);
}

Response const& TransformationImpl::getResponse() const {
    if (!m_response) {
        base::raise<Exception>("No ZQ response is available.");
    }
    return *m_response;
}

}  // namespace zqAdapter
