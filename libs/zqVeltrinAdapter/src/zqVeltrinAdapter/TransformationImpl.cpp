/*
 * Turns the site data read earlier into a scheduling request, keeps the scheduler's answer in
 * translated form and saves it. The constructor does the whole translation, filling
 * m_schedulerRequest step by step from the preprocessor's lookups, and raises an Exception naming
 * the file and row or setting when the data cannot be used. A lot that can be scheduled becomes
 * one job, and m_operationAssignment grows in step with the jobs, so equal indices mean the same
 * lot and operation. setSchedulerResponse relies on that pairing to translate a schedule back.
 * writeResponse then saves the result and leaves out the request file when it still matches what
 * was last written.
 */
#include "zqVeltrinAdapter/TransformationImpl.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/archive/persistence.h"
#include "base/core/AssertionChecker.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/text/CountedWarning.h"
#include "scheduler/model/realEquality.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/numberText.h"
#include "zqVeltrinAdapter/ResponseTranslator.h"
#include "zqVeltrinAdapter/checkDatableWork.h"
#include "zqVeltrinAdapter/rowLocation.h"

namespace zqVeltrinAdapter {

namespace {

// The request without its scenario, as a byte image.
std::string requestRest(scheduler::Request const& a_request) {
    // The scenario can stay out because setSchedulerResponse accepts only requests whose scenario
    // equals the built one. What may differ between two responses is the identifier, the objective
    // and the parameters. The zero byte ends the identifier, so that its last characters cannot be
    // taken for the start of the binary data behind it.
    std::ostringstream image;
    image << a_request.m_identifier << '\0';
    base::persistence::saveToStream<base::persistence::BinaryAspect>(a_request.m_objectiveFunction, image);
    base::persistence::saveToStream<base::persistence::BinaryAspect>(a_request.m_parameters, image);
    return image.str();
}

// What tells one file from another and from its own earlier contents: device,
// inode, size and modification time; empty when the file cannot be examined.
std::string fileState(boost::filesystem::path const& a_path) {
    // An empty result means not known to writeResponse and leads to a full write there, so a
    // failing stat needs no error of its own.
    struct stat status {};
    if (::stat(a_path.c_str(), &status) != 0) {
        return std::string();
    }
    // The colons keep neighbouring numbers apart: 1 and 23 would otherwise read the same as 12 and
    // 3.
    return base::stringtools::concat(status.st_dev, ':', status.st_ino, ':', status.st_size, ':',
                                     status.st_mtim.tv_sec, ':', status.st_mtim.tv_nsec);
}

// ' (file "<path>", line <n>)' of a lot of the request, for warnings.
std::string lotLine(Request const& a_request, InputLot const& a_lot) {
    // The row is the distance from the start of m_lots, so a_lot must be an element of that very
    // vector; a reference to a copied lot would make the subtraction meaningless.
    return rowLocation::ofLine(a_request.m_origins.m_lots, static_cast<std::size_t>(&a_lot - a_request.m_lots.data()));
}

// The file line of a lot of the request, for counted warnings; 0 when not known.
std::uint64_t lineOfLot(Request const& a_request, InputLot const& a_lot) {
    // As in lotLine, a_lot must refer into a_request.m_lots, because its position there is its
    // row.
    auto const row = static_cast<std::size_t>(&a_lot - a_request.m_lots.data());
    std::vector<std::uint32_t> const& lines = a_request.m_origins.m_lots.m_lines;
    // The list of lines may be shorter than the list of lots, so the row is tested before it is
    // used as an index.
    return row < lines.size() ? lines[row] : 0;
}

// The setting that weighs the lots of a priority class.
char const* lotWeightKey(InputLot::LotPriorityClass a_class) {
    switch (a_class) {
        case InputLot::LotPriorityClass::High_PIT: return "WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR";
        case InputLot::LotPriorityClass::Standard_PIT: return "WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR";
        case InputLot::LotPriorityClass::Customer_PIT: return "WEIGHT_FOR_CUSTOMER_PRIORITY_LOTS_TO_COMPUTE_XFACTOR";
    }
    return "";
}

// Stream formatting keeps huge weights readable: 1e300 gives "1e+300", where std::to_string would
// write out some 300 digits.
std::string numberText(double a_number) {
    std::ostringstream text;
    text << a_number;
    return text.str();
}

// Lets makeUnavailabilityPeriod tell an empty field from an unreadable one in its messages, which
// the converted value alone does not show.
enum class DateTimeReading { NotGiven, Unreadable, Read };

// How a date-time field of a row read earlier reads: not given (empty or
// blank), not readable, or read. Without the row's origin a date-time of 0
// counts as not given.
DateTimeReading readingOf(RowOrigins const& a_origins, std::size_t a_row, std::string const& a_column,
                          DateTime a_value) {
    // The field's own text decides when it can be fetched; the converted value is only the
    // fallback.
    if (auto const field = rowLocation::fieldOfRow(a_origins, a_row, a_column)) {
        if (isBlankFrom(*field, 0)) {
            return DateTimeReading::NotGiven;
        }
        return DateTime::Translator().get_value(*field) ? DateTimeReading::Read : DateTimeReading::Unreadable;
    }
    return a_value.isGiven() ? DateTimeReading::Read : DateTimeReading::NotGiven;
}

}  // namespace

// a_request has been moved from once m_request is built, so the preprocessor must be given the
// member, and m_request must be declared before m_preprocessor in the class. Any step that raises
// ends the construction, so no half-translated object comes to exist.
TransformationImpl::TransformationImpl(Request a_request)
    : m_request(std::move(a_request)), m_preprocessor(m_request) {
    BASE_LOG(getLogger(), trace) << "--> TransformationImpl::TransformationImpl(Parameters, Request)";
    // The order matters: addJobOperations looks at the targets stored by addProductionTargets to
    // decide whether operations get target contributions, and checkDatableWork receives the
    // completed request and assignment.
    addSchedulingHorizon();
    addObjectiveFunction();
    addParameters();
    addProductionTargets();
    addSetupFamilies();
    addResources();
    addLots();
    checkDatableWork(m_request, m_preprocessor, m_schedulerRequest, m_operationAssignment);
}

std::int64_t TransformationImpl::getComputationDuration() const {
    return std::int64_t{m_request.m_configuration.m_solvingDuration.get().getSeconds()};
}

// addLot asks the preprocessor for the same horizon when it sets release dates, so the scenario
// and its jobs agree on the begin.
void TransformationImpl::addSchedulingHorizon() {
    m_schedulerRequest.m_scenario.m_schedulingHorizon = m_preprocessor.getSchedulingHorizon();
}

// Maps the three configured weights onto the scheduler's criteria and refuses a configuration that
// enables none of them. Criteria not set here stay as getUndefinedObjectiveFunction delivers them.
void TransformationImpl::addObjectiveFunction() {
    InputConfiguration const& configuration = m_request.m_configuration;
    scheduler::ObjectiveFunction objective = scheduler::getUndefinedObjectiveFunction();
    objective.m_totalScore = scheduler::CriterionImpact(0, configuration.m_weightOfMovesCriterion);
    objective.m_weightedWaitingRatio = scheduler::CriterionImpact(0, configuration.m_weightOfCycleTimeCriterion);
    objective.m_overallTargetSatisfaction =
        scheduler::CriterionImpact(0, configuration.m_weightOfTargetSatisfactionIndicatorCriterion);
    // The scheduler rates schedules by the criteria whose weight is above 0.
    if (!objective.m_totalScore.isEnabled() && !objective.m_weightedWaitingRatio.isEnabled() &&
        !objective.m_overallTargetSatisfaction.isEnabled()) {
        // Any one of the three settings would cure the fault, so the message points to all of
        // them.
        boost::filesystem::path const& file = m_request.m_origins.m_configurationFile;
        base::raise<Exception>(
            "At least one criterion weight must be above 0" +
            rowLocation::ofKey(file, "WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE") +
            rowLocation::ofKey(file, "WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE") +
            rowLocation::ofKey(file,
                               "WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE"));
    }
    m_schedulerRequest.m_objectiveFunction = objective;
}

void TransformationImpl::addParameters() {
    // Loaded parameters are taken as a whole; none of the fallback values below is mixed into
    // them.
    if (m_request.m_schedulerParametersLoaded) {
        m_schedulerRequest.m_parameters = m_request.m_schedulerParameters;
        return;
    }
    // Without a parameter file the run only constructs solutions.
    scheduler::Parameters parameters;
    // Parameters not assigned in this block keep the defaults of scheduler::Parameters.
    parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::GreedyJobInsertions;
    parameters.m_performHillClimbing = false;
    parameters.m_performSimulatedAnnealing = false;
    parameters.m_simulatedAnnealingParameters.m_performResequencing = false;
    parameters.m_simulatedAnnealingParameters.m_performReassignment = false;
    parameters.m_simulatedAnnealingParameters.m_initialTemperatureQuantile = 0.05;
    m_schedulerRequest.m_parameters = parameters;
}

// Turns the weights into shares of their sum: weights 3 and 1 become 0.75 and 0.25. When it
// returns early the target list stays empty, and addJobOperations then adds no target
// contributions to the lots.
void TransformationImpl::addProductionTargets() {
    auto const& targetData = m_preprocessor.getTargetData();
    if (targetData.empty()) {
        return;
    }
    double sum = 0.0;
    double largest = 0.0;
    for (auto const& target : targetData) {
        sum += target.m_weight;
        largest = std::max(largest, target.m_weight);
    }
    // This must come before the division by the sum. It also lets a configuration with all weights
    // at 0 through with a warning, whereas a single 0 beside a positive weight is refused further
    // down.
    if (scheduler::isEqual(sum, 0.0)) {
        boost::filesystem::path const& file = m_request.m_origins.m_configurationFile;
        BASE_LOG(getLogger(), warning)
            << "Producation targets are not considered as the sum of their weights is equal to zero"
            << rowLocation::ofGivenOrMissingKey(file, "WEIGHT_FOR_FOCUS_MOVES")
            << rowLocation::ofGivenOrMissingKey(file, "WEIGHT_FOR_SHIFTONLINE_MOVES");
        return;
    }
    // The configuration refuses infinite and negative weights; a sum beyond the
    // range of reals is taken in units of the largest weight.
    double divisor = sum;
    // In the usual case the scale of 1 changes nothing. Two weights of 1e308 add up to infinity,
    // however; the scale then becomes 1e308 and the divisor 2, which gives each a share of 0.5.
    double scale = 1.0;
    if (!std::isfinite(sum)) {
        scale = largest;
        divisor = 0.0;
        for (auto const& target : targetData) {
            divisor += target.m_weight / scale;
        }
    }
    // The two divisions must stay separate: multiplying scale by divisor first could run into
    // infinity again.
    auto const shareOf = [&](double a_weight) { return a_weight / scale / divisor; };
    // The scheduler takes only positive target weights: a type weight of 0
    // beside a positive one, or one too small beside it to give a share above
    // 0, is refused naming its setting.
    boost::filesystem::path const& file = m_request.m_origins.m_configurationFile;
    // Both conditions are written as a negated "greater than", so a weight or share that is not a
    // number is refused as well. A weight of 5e-324 beside one of 1e10 passes the first test, but
    // its share underflows to 0 and fails the second.
    for (auto const& target : targetData) {
        if (!(target.m_weight > 0.0)) {
            base::raise<Exception>("Weight of production targets must be positive unless all are 0" +
                                   rowLocation::ofKey(file, InputConfiguration::getTargetWeightKey(target.m_type)));
        }
        if (!(shareOf(target.m_weight) > 0.0)) {
            base::raise<Exception>("Weight of production targets too small beside the others: its share of their "
                                   "sum is 0" +
                                   rowLocation::ofKey(file, InputConfiguration::getTargetWeightKey(target.m_type)));
        }
    }
    // The scheduler's satisfaction of a target is its volume against the moves
    // target.
    RowOrigins const& targetRows = m_request.m_origins.m_productionTargets;
    // The loop counts instead of iterating because the index is needed to find the target's row in
    // the input for the message.
    for (unsigned index = 0; index < targetData.size(); ++index) {
        if (!(targetData[index].m_movesTarget > 0.0)) {
            base::raise<Exception>("Production target " + targetData[index].m_targetID +
                                   " must have a moves target above 0" +
                                   rowLocation::ofRow(targetRows, m_preprocessor.getTargetInputIndex(index),
                                                      {"ProductionTargetID", "MovesTarget"}));
        }
    }
    scheduler::TargetDemand& demand = m_schedulerRequest.m_scenario.m_targetDemand;
    demand.m_targets.reserve(targetData.size());
    // The order of targetData must be kept, as addJobOperations refers to the targets by the
    // indices the preprocessor hands out.
    for (auto const& data : targetData) {
        scheduler::Target target;
        target.m_weight = shareOf(data.m_weight);
        // Finished moves and the volume of frozen lots count from the start: with 40 done, 10
        // frozen and a moves target of 100, the target begins at 50 of 100. addLots makes no jobs
        // of frozen lots, so their volume is not counted a second time.
        target.m_initialVolume = data.m_movesDone + data.m_frozenVolume;
        target.m_requestedVolume = data.m_movesTarget;
        target.m_identifier = data.m_targetID;
        demand.m_targets.push_back(std::move(target));
    }
    demand.m_alpha = m_request.m_configuration.m_alphaForTargetSatisfactionIndicator;
}

// Builds a square table of setup durations, read as families[to].m_setupConstraints[from]. It is
// filled completely first, so that the position in m_setupConstraints equals the preceding
// family's index and the rows below can address a pair directly. The size grows with the square of
// the families: 1000 of them need a million entries.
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
        // Dereferencing without a test requires that the preprocessor has given a family to both
        // recipe groups of the row; the same holds for the two tools of a transport time below.
        unsigned const from =
            *m_preprocessor.getSetupFamily(row.m_changeoverTimeHardwareType, row.m_fromChangeoverTimeRecipeGroup);
        unsigned const to =
            *m_preprocessor.getSetupFamily(row.m_changeoverTimeHardwareType, row.m_toChangeoverTimeRecipeGroup);
        // If a pair occurs in several rows, the last one sets the duration.
        families[to].m_setupConstraints[from].m_setupDuration = row.m_changeoverTime;
        families[from].m_identifier = row.m_changeoverTimeHardwareType + " - " + row.m_fromChangeoverTimeRecipeGroup;
        families[to].m_identifier = row.m_changeoverTimeHardwareType + " - " + row.m_toChangeoverTimeRecipeGroup;
    }
    // For masks a tool plays the part of a setup family: moving a mask from one tool to another is
    // modelled as a setup lasting the transport time. addResources and addJobOperations use tool
    // names as mask families in the same way.
    for (InputTransportTime const& row : m_request.m_transportTimes) {
        unsigned const from = *m_preprocessor.getSetupFamily(row.m_fromTool);
        unsigned const to = *m_preprocessor.getSetupFamily(row.m_toTool);
        families[to].m_setupConstraints[from].m_setupDuration = row.m_transportTime;
        families[from].m_identifier = row.m_fromTool;
        families[to].m_identifier = row.m_toTool;
    }
}

// Lists the used tools first and the used masks after them. addJobOperations addresses resources
// by the preprocessor's scheduler indices, so this order must match the numbering there.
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
        // The starting value 0 is never reported, since makeUnavailabilityPeriod returns before
        // using it while the list of earlier periods is empty.
        unsigned previousRow = 0;
        for (auto period = periods.first; period != periods.second; ++period) {
            resource.m_unavailabilityPeriods.push_back(
                makeUnavailabilityPeriod(resource.m_unavailabilityPeriods, previousRow, period->second));
            previousRow = period->second;
        }
        resources.push_back(std::move(resource));
    }
    for (auto const& mask : masks) {
        scheduler::Resource resource;
        resource.m_identifier = mask.m_maskID;
        resource.m_availabilityDate = mask.m_availabilityDate;
        // The present location serves as the initial setup family, so the first use on another
        // tool can cost the transport time.
        resource.m_initialSetupFamilyIndex = m_preprocessor.getSetupFamily(mask.m_location);
        resources.push_back(std::move(resource));
    }
    resources.shrink_to_fit();
}

// Checks one status row and converts it into a period. It is compared only with the last earlier
// period, so the caller must pass the rows of a tool in the preprocessor's order; a_previousRow
// serves the message alone.
scheduler::UnavailabilityPeriod TransformationImpl::makeUnavailabilityPeriod(
    std::vector<scheduler::UnavailabilityPeriod> const& a_earlier, unsigned a_previousRow, unsigned a_row) const {
    RowOrigins const& origins = m_request.m_origins.m_toolStatuses;
    auto const rowText = [&origins](unsigned a_statusRow) {
        return rowLocation::ofRow(origins, a_statusRow, {"ToolId", "LoadPortIndex", "StartDateTime", "EndDateTime"});
    };
    InputToolStatus const& status = m_request.m_toolStatuses[a_row];
    base::PointInTime const start = status.m_startDateTime;
    base::PointInTime const end = status.m_endDateTime;
    // Tested before the comparison with the end, which would fail too for such a start and put the
    // blame on the end date-time. An infinitely late end is accepted here after a finite start.
    if (start.isInfinite()) {
        base::raise<Exception>("Tool status starts at the infinitely late point in time" + rowText(a_row));
    }
    if (!(start < end)) {
        std::string fault;
        // An end that is empty or unreadable can also fail the comparison, so the field is looked
        // at again to name the real cause instead of claiming that the status ends too early.
        switch (readingOf(origins, a_row, "EndDateTime", status.m_endDateTime)) {
            case DateTimeReading::NotGiven: fault = "Tool status without an end date-time"; break;
            case DateTimeReading::Unreadable: fault = "Tool status whose end date-time cannot be read"; break;
            case DateTimeReading::Read:
                fault = end < start ? "Tool status ends before it starts" : "Tool status ends when it starts";
                break;
        }
        base::raise<Exception>(fault + rowText(a_row));
    }
    scheduler::UnavailabilityPeriod period;
    period.m_interval = base::Interval(start, end);
    // The number is the position in m_toolStatuses counted from 0, not the line in the file.
    period.m_identifier = "toolStatus_" + std::to_string(a_row);
    if (a_earlier.empty()) {
        return period;
    }
    if (std::string fault = period.findFaultAfter(a_earlier.back()); !fault.empty()) {
        // A start taken as 1970 puts the row first: say so.
        DateTimeReading const startReading = readingOf(origins, a_row, "StartDateTime", status.m_startDateTime);
        // Without a known line number the hint is left out, but the fault is raised all the same
        // with both rows.
        if (startReading != DateTimeReading::Read && a_row < origins.m_lines.size()) {
            fault += " The start date-time of line " + std::to_string(origins.m_lines[a_row]) +
                     (startReading == DateTimeReading::NotGiven ? " is empty" : " cannot be read") +
                     ", so it counts as 1970-01-01T00:00:00.";
        }
        base::raise<Exception>(fault + rowText(a_previousRow) + rowText(a_row));
    }
    return period;
}

// One warning per reason for leaving a lot out, shared by all lots of a run, so that addLots can
// report them together at the end.
TransformationImpl::LeftOutLots::LeftOutLots(std::string const& a_file)
    : held(getLogger(), a_file, "lots on hold not considered"),
      maskNotGiven(getLogger(), a_file, "lots whose mask is not given not considered"),
      maskDown(getLogger(), a_file, "lots whose mask is down not considered"),
      noProcessability(getLogger(), a_file, "lots without processability not considered") {}

// Makes jobs of the lots in input order. A lot that is left out adds neither a job nor an
// assignment, which keeps the two lists parallel.
void TransformationImpl::addLots() {
    m_operationAssignment.reserve(m_request.m_lots.size());
    LeftOutLots leftOut(m_request.m_origins.m_lots.m_file.string());
    for (InputLot const& lot : m_request.m_lots) {
        // Frozen lots are passed over silently and before the status is looked at, so a frozen lot
        // on hold is not counted among the held ones.
        if (m_preprocessor.isFrozen(lot.m_lotRouteStepID)) {
            continue;
        }
        if (lot.m_status == InputLot::LotStatus::Hold) {
            // The text is handed over as a function, so it need not be put together for lots whose
            // details are not shown.
            leftOut.held.add(lineOfLot(m_request, lot), [&] {
                return lot.m_lotRouteStepID.m_lotID + " is not considered in the request as its status is HOLD" +
                       lotLine(m_request, lot);
            });
            continue;
        }
        addLot(lot, leftOut);
    }
    // Told after the loop, when the counts are complete.
    for (base::CountedWarning* warning :
         {&leftOut.held, &leftOut.maskNotGiven, &leftOut.maskDown, &leftOut.noProcessability}) {
        warning->tell();
    }
    BASE_ASSERT(m_operationAssignment.size() == m_schedulerRequest.m_scenario.m_jobs.size());
}

void TransformationImpl::addLot(InputLot const& a_lot, LeftOutLots& a_leftOut) {
    // Must be refused before addJobOperations, which computes the wafer count minus 1 on an
    // unsigned number: 0 would wrap around to 4294967295.
    if (a_lot.m_wafersCount == 0) {
        base::raise<Exception>("Lot " + a_lot.m_lotRouteStepID.m_lotID + " must not contain 0 wafers." +
                               rowLocation::ofLotRow(m_request, a_lot, {"WafersCount"}));
    }
    // The scheduler dates from 1970 on and up to the infinitely late point.
    base::PointInTime const operationStart = a_lot.m_operationStartDateTime;
    if (operationStart.getSeconds() < 0 || operationStart.isInfinite()) {
        std::string const fault = operationStart.isInfinite()
                                      ? " must not start at the infinitely late point in time " +
                                            utcDateText(operationStart)
                                      : std::string(" must not start before 1970-01-01T00:00:00");
        base::raise<Exception>("Lot " + a_lot.m_lotRouteStepID.m_lotID + fault +
                               rowLocation::ofLotRow(m_request, a_lot, {"OperationStartDateTime"}));
    }
    scheduler::Job job;
    job.m_weight = m_request.m_configuration.getLotWeight(a_lot);
    job.m_initiationDate = a_lot.m_operationStartDateTime;
    // The job is released at the later of its own start and the horizon's begin: a lot started at
    // 06:00 with a horizon from 08:00 is released at 08:00 but keeps 06:00 as its initiation date.
    job.m_releaseDate = std::max(a_lot.m_operationStartDateTime.get(), m_preprocessor.getSchedulingHorizon().getBegin(),
                                 [](base::PointInTime a_lhs, base::PointInTime a_rhs) { return a_lhs < a_rhs; });
    job.m_nmbItems = a_lot.m_wafersCount;
    job.m_identifier = a_lot.m_lotRouteStepID.m_lotID;
    // The job's future index must equal that of the assignment addJobOperations is about to
    // append.
    BASE_ASSERT(m_schedulerRequest.m_scenario.m_jobs.size() == m_operationAssignment.size());
    // The weight is checked only for a lot that becomes a job, so lots left out do not add to the
    // bound.
    if (addJobOperations(job, a_lot, a_lot.m_lotRouteStepID, a_leftOut)) {
        checkWeight(a_lot, job.m_weight);
        m_schedulerRequest.m_scenario.m_jobs.push_back(std::move(job));
    }
}

// Keeps a running upper bound in m_weightBound over all jobs so far. Absolute values are added so
// that weights of opposite sign cannot cancel out and hide an overflow. A weight of 2 with 25
// wafers adds 2 * (25 + INFINITE_SECONDS). The lot named in the error is the one that pushed the
// bound over, not necessarily the heaviest.
void TransformationImpl::checkWeight(InputLot const& a_lot, double a_weight) {
    // The scheduler sums the lots' weights times their wafers and times dates
    // in seconds (up to the infinitely late point), all within the reals.
    m_weightBound += std::fabs(a_weight) * (a_lot.m_wafersCount + double{base::PointInTime::INFINITE_SECONDS});
    if (std::isfinite(m_weightBound)) {
        return;
    }
    // With a priority class the message points to the setting that weighs the class; without one
    // it points to the lot's own Priority field.
    std::string const where =
        a_lot.m_priorityClass
            ? rowLocation::ofKey(m_request.m_origins.m_configurationFile,
                                 lotWeightKey(*a_lot.m_priorityClass)) +
                  rowLocation::ofLotRow(m_request, a_lot, {"PriorityClass", "WafersCount"})
            : rowLocation::ofLotRow(m_request, a_lot, {"PriorityClass", "Priority", "WafersCount"});
    base::raise<Exception>("Weight " + numberText(a_weight) + " of lot " + a_lot.m_lotRouteStepID.m_lotID +
                           " too large: the scheduler's sums of the lots' weights times their wafers and times "
                           "dates in seconds go beyond the range of real numbers" +
                           where);
}

// Refuses a lot that could not finish at a finite date even on its fastest tool with no waiting.
// The end must lie strictly before the infinite point: released 100 s before it, a shortest cycle
// of 99 s passes and one of 100 s raises.
void TransformationImpl::checkEarliestEnd(InputLot const& a_lot, base::PointInTime a_release,
                                          base::Duration a_shortest, unsigned a_shortestRow) const {
    if (std::int64_t{a_release.getSeconds()} + a_shortest.getSeconds() < base::PointInTime::INFINITE_SECONDS) {
        return;
    }
    // The release date comes either from the lot or from the horizon's begin, and the message
    // names the one that applied; if both are equal, it names the lot.
    std::string const released =
        a_release == a_lot.m_operationStartDateTime.get()
            ? rowLocation::ofLotRow(m_request, a_lot, {"OperationStartDateTime", "WafersCount"})
            : m_preprocessor.describeOrigin(m_request) + rowLocation::ofLotRow(m_request, a_lot, {"WafersCount"});
    base::raise<Exception>(
        "Lot " + a_lot.m_lotRouteStepID.m_lotID + " cannot end before the infinitely late point in time " +
        utcDateText(base::PointInTime::infinity()) + ": released at " + utcDateText(a_release) +
        ", its shortest processing takes " + std::to_string(a_shortest.getSeconds()) + " s" + released +
        rowLocation::ofRow(m_request.m_origins.m_processabilities, a_shortestRow, {"PTime", "CTime"}));
}

// Builds the job as a graph: operation 0 forks into one branch per usable tool, each made of a
// tool part and the rest of the cycle, and all branches meet in a final operation. With two tools
// the edges are 0 to 1 and 3, 1 to 2, 3 to 4, and 2 and 4 to 5. Returns false, after counting a
// warning, when the lot cannot be scheduled; m_operationAssignment is then as before.
bool TransformationImpl::addJobOperations(scheduler::Job& a_job, InputLot const& a_lot,
                                          LotRouteStepID const& a_lotRouteStepID, LeftOutLots& a_leftOut) {
    std::string const& lotID = a_lotRouteStepID.m_lotID;
    auto const maskIndex = m_preprocessor.getMaskInputIndex(a_lot.m_maskID);
    if (!maskIndex) {
        a_leftOut.maskNotGiven.add(lineOfLot(m_request, a_lot), [&] {
            return lotID + " is not considered in the request as its masks is not given in the list" +
                   lotLine(m_request, a_lot);
        });
        return false;
    }
    if (m_request.m_masks[*maskIndex].m_status == InputMask::MaskStatus::DOWN) {
        a_leftOut.maskDown.add(lineOfLot(m_request, a_lot), [&] {
            return lotID + " is not considered in the request as its mask " + a_lot.m_maskID + " is down" +
                   lotLine(m_request, a_lot);
        });
        return false;
    }

    std::uint32_t const nmbWafers = a_lot.m_wafersCount;
    double const weight = a_job.m_weight;
    bool const withTargets = !m_schedulerRequest.m_scenario.m_targetDemand.m_targets.empty();
    LotRouteStepToolID stepOnly;
    stepOnly.m_lotRouteStepID = a_lotRouteStepID;
    // Entry 0 stands for the forking operation, which belongs to no tool. From here on the list is
    // one longer than the jobs, until the caller adds the job or the entry is removed again below.
    // The reference taken next stays valid because nothing else is appended meanwhile.
    m_operationAssignment.emplace_back(1, stepOnly);
    auto& assignment = m_operationAssignment.back();
    std::vector<scheduler::Operation> operations(1);

    // The shortest cycle of the lot (finite: a longer one raises), on the processability of shortestRow.
    base::Duration shortest = base::Duration::infinity();
    unsigned shortestRow = 0;
    auto const processabilities = m_preprocessor.getProcessabilityInputIndices(a_lotRouteStepID);
    for (auto entry = processabilities.first; entry != processabilities.second; ++entry) {
        InputProcessability const& processability = m_request.m_processabilities[entry->second];
        auto const toolIndex = m_preprocessor.getToolInputIndex(processability.m_toolID);
        // A processability for a tool that is not in the request gives no branch; if that holds
        // for all of them, the lot ends up among those without processability.
        if (!toolIndex) {
            continue;
        }
        InputTool const& tool = m_request.m_tools[*toolIndex];
        base::Duration const processTime = processability.m_pTime;
        base::Duration const cycleTime = processability.m_cTime;
        // The rest of an infinite cycle would be infinite, which the scheduler refuses.
        if (cycleTime.isInfinite() && !processTime.isInfinite()) {
            base::raise<Exception>(
                "Cycle time must be below " + std::to_string(base::Duration::INFINITE_SECONDS) +
                " s, which stands for an infinite time" +
                rowLocation::ofRow(m_request.m_origins.m_processabilities, entry->second, {"PTime", "CTime"}));
        }
        base::Duration toolTime;
        base::Duration cycleLength;
        base::Duration restOfCycleTime;
        // The second function supplies the rows the numbers come from, for the case that the
        // duration arithmetic raises.
        rowLocation::located(
            [&] {
                // With 60 s process time, 100 s cycle time and 25 wafers, the tool is busy for
                // 1500 s, the whole cycle lasts 24 * 60 + 100 = 1540 s and 40 s remain after the
                // tool part. Tool time and rest add up to the cycle length, and the proportion is
                // 1500 / 1540, about 0.974.
                toolTime = processTime * nmbWafers;
                cycleLength = processTime * (nmbWafers - 1) + cycleTime;
                restOfCycleTime = cycleTime - processTime;
            },
            [&] {
                return rowLocation::ofRow(m_request.m_origins.m_processabilities, entry->second, {"PTime", "CTime"}) +
                       rowLocation::ofLotRow(m_request, a_lot, {"WafersCount"});
            });
        // A lot without any time has no cycle to share: it counts wholly as tool time.
        double const proportion = cycleLength.getSeconds() == 0
                                 ? 1.0
                                 : static_cast<double>(toolTime.getSeconds()) / cycleLength.getSeconds();
        // Holds as long as the cycle time is not below the process time, since cycle length and
        // tool time differ by exactly that rest.
        BASE_ASSERT(proportion <= 1.0);
        // The strict comparison keeps the first row among equally short ones, which
        // checkEarliestEnd then names.
        if (cycleLength < shortest) {
            shortest = cycleLength;
            shortestRow = entry->second;
        }

        // These indices point into the scenario's resources, unlike toolIndex and maskIndex, which
        // point into the input lists.
        auto const schedulerRequestToolIndex = m_preprocessor.getSchedulerRequestToolIndex(processability.m_toolID);
        auto const schedulerRequestMaskIndex = m_preprocessor.getSchedulerRequestMaskIndex(a_lot.m_maskID);
        BASE_ASSERT(schedulerRequestToolIndex && schedulerRequestMaskIndex);
        // The tool part will be stored at this index and the rest right behind it, which is why
        // the successor can be set to first + 1 before either is appended.
        unsigned const first = static_cast<unsigned>(operations.size());

        scheduler::Operation toolPart;
        toolPart.m_processingDuration = toolTime;
        scheduler::ResourceDemand toolDemand(*schedulerRequestToolIndex, false);
        toolDemand.m_setupFamilyIndex =
            m_preprocessor.getSetupFamily(tool.m_changeoverTimeHardwareType, processability.m_changeoverTimeRecipeGroup);
        scheduler::ResourceDemand maskDemand(*schedulerRequestMaskIndex, false);
        // The mask needs the family named after this tool, so bringing it from elsewhere costs the
        // transport time stored by addSetupFamilies.
        maskDemand.m_setupFamilyIndex = m_preprocessor.getSetupFamily(processability.m_toolID);
        // Only the tool part demands resources. The rest of the cycle has none, so tool and mask
        // are free for the next lot while this one finishes.
        toolPart.m_resources = {toolDemand, maskDemand};
        // The two parts share the lot's score of weight times wafers: at weight 2, 25 wafers and a
        // proportion of 0.974, about 48.7 goes to the tool part and 1.3 to the rest. Each branch
        // thus carries the full score, whichever tool is taken.
        toolPart.m_score = weight * nmbWafers * proportion;
        toolPart.m_successorOperations.push_back(first + 1);

        scheduler::Operation restOfCycle;
        restOfCycle.m_processingDuration = restOfCycleTime;
        restOfCycle.m_score = weight * nmbWafers * (1.0 - proportion);

        if (withTargets) {
            double const toolVolume = nmbWafers * proportion;
            // Taken as a difference so that both volumes together give the wafer count. A
            // proportion of 1 leaves a rest of 0, for which no contribution is stored.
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
        // Added twice, once for the tool part and once for the rest, so that positions in the
        // assignment equal operation indices.
        assignment.push_back(onTool);
        assignment.push_back(onTool);
    }

    unsigned const final = static_cast<unsigned>(operations.size());
    // Tool parts already lead to their rest, so only the rests are joined to the final operation.
    // Operation 0 is left out: without a branch it has no successor, and the job is dropped
    // anyway.
    for (unsigned index = 1; index < operations.size(); ++index) {
        if (operations[index].m_successorOperations.empty()) {
            operations[index].m_successorOperations.push_back(final);
        }
    }
    operations.emplace_back();
    assignment.push_back(stepOnly);

    // Forking and final operation alone make two, so more than two means at least one tool branch.
    // Only then is shortest a finite time that checkEarliestEnd can use.
    if (operations.size() > 2) {
        checkEarliestEnd(a_lot, a_job.m_releaseDate, shortest, shortestRow);
        a_job.m_operations = std::move(operations);
        return true;
    }
    // Takes back the entry added above, as no job will follow for it; otherwise the assignments of
    // all later jobs would be shifted by one.
    m_operationAssignment.pop_back();
    a_leftOut.noProcessability.add(lineOfLot(m_request, a_lot), [&] {
        return lotID + " is not considered in the request as there is no processability" + lotLine(m_request, a_lot);
    });
    return false;
}


void TransformationImpl::setSchedulerResponse(scheduler::Request const& a_request,
                                              scheduler::Response const& a_schedulerResponse) {
    // Dropped first, so that a refused response or a failing translation does not leave an older
    // result in place.
    m_response.reset();
    if (!a_schedulerResponse.holdsSchedule() ||
        a_request.m_scenario != m_schedulerRequest.m_scenario) {
        return;
    }
    // The scenario comparison above is what makes this valid: the translator reads jobs and
    // operations through m_operationAssignment, which fits only the scenario built here. The
    // objective and parameters of a_request may differ from the built ones.
    m_response = ResponseTranslator(m_request, m_preprocessor, m_schedulerRequest.m_scenario, m_operationAssignment)
                     .translate(a_request, a_schedulerResponse);
}

Response const& TransformationImpl::getResponse() const {
    if (!m_response) {
        throw std::logic_error("No translated Veltrin response is available");
    }
    return *m_response;
}

// Writes request and solution, or the solution alone when the request file in the output directory
// is still the one written last and its content would not change. Does nothing without a stored
// response.
void TransformationImpl::writeResponse() const {
    if (!m_response) {
        return;
    }
    BASE_LOG(getLogger(), info) << "Save " << getOutputPath();
    BASE_LOG(getLogger(), info) << "Indicators of saved solution: " << m_response->m_scheduleIndicators;
    boost::filesystem::path const directory = getOutputPath();
    boost::filesystem::path const requestFile = directory / Response::REQUEST_FILE_NAME;
    std::string const rest = requestRest(m_response->m_request);
    // All three conditions are needed: something was written before, the request would come out
    // the same, and the file has not been replaced, altered or removed since. A removed file has
    // an empty state, which never equals the remembered one here.
    if (!m_writtenRequestFileState.empty() && rest == m_writtenRequestRest &&
        fileState(requestFile) == m_writtenRequestFileState) {
        m_response->writeSolution(directory);
        return;
    }
    // Forgotten before writing, so that if the write raises, the next call writes both files again
    // instead of trusting a partial request file.
    m_writtenRequestFileState.clear();
    m_response->write(directory);
    m_writtenRequestRest = rest;
    // Examined only after the write, so that the remembered size and times are those of the
    // finished file.
    m_writtenRequestFileState = fileState(requestFile);
}

}  // namespace zqVeltrinAdapter
