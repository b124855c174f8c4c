/*
 * Checks which requests validation accepts and which it refuses, with the exact message for each
 * refusal. Two tables drive the parameterised tests: an entry holds a function that alters a
 * freshly built rich request, which is then validated. The unaltered rich request is itself an
 * entry of the accepted table, so a refusal in the other table comes from the alteration. Several
 * entries break more than one rule and thereby fix the order in which the rules are tested. The
 * plain tests at the end cover log records, a cyclic job and clearing.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RequestFixtures.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/Request.h"

namespace schedulerTest {
namespace {

using scheduler::Request;
// NaN makes every ordered comparison false, so a rule written as x < 0 would let it pass, while
// !(x >= 0) catches it. The NaN cases below hold the validators to the second behaviour.
double const NaN = std::numeric_limits<double>::quiet_NaN();

// One way to make the rich request invalid, together with the complete text of the exception it
// must cause.
struct InvalidCase {
    // Doubles as the suffix of the generated test name, so it must be unique within the table and
    // consist of letters, digits or underscores.
    const char* m_name;
    // Receives a request of its own for each run, so it may change anything without affecting
    // other cases.
    std::function<void(Request&)> m_breakIt;
    // Owns its text, because expressions such as J0 + "..." produce temporaries that a plain
    // pointer would outlive.
    std::string m_message;
};

// GoogleTest finds this overload through the namespace of the argument and uses it to describe the
// parameter. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(InvalidCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

// Returns a reference into the request, so assignments through it change the request itself. It
// stays usable only until the job vector is resized or replaced.
scheduler::Job& job0(Request& a_request) { return a_request.m_scenario.m_jobs[0]; }
// The index is not checked here; it must name an existing operation of job 0.
scheduler::Operation& op(Request& a_request, unsigned a_operation) { return job0(a_request).m_operations[a_operation]; }

// Must stay above the table: objects of one source file are initialised from top to bottom, and
// the table entries concatenate this string while they are being built.
std::string const J0 = "Invalid Request, Job 'J0', ";

// Each case breaks one rule of the rich valid request; the message is the contract.
std::vector<InvalidCase> const invalidCases = {
    // Scenario
    {"EmptyHorizon", [](Request& r) { r.m_scenario.m_schedulingHorizon = Interval(PointInTime(100), PointInTime(100)); },
     "horizon duration must be strictly positive"},
    {"HorizonCheckedFirst",
     [](Request& r) {
         // Two rules are broken at once. The horizon message is expected, so the horizon has to be
         // tested before the batch families.
         r.m_scenario.m_schedulingHorizon = Interval(PointInTime(100), PointInTime(100));
         r.m_scenario.m_batchFamilies[0].m_maxNmbJobsPerBatch = 0;
     },
     "horizon duration must be strictly positive"},
    {"BatchFamilyNoJobs", [](Request& r) { r.m_scenario.m_batchFamilies[1].m_maxNmbJobsPerBatch = 0; },
     "maxNmbJobsPerBatch must not be zero."},
    {"BatchFamilyNoItems", [](Request& r) { r.m_scenario.m_batchFamilies[1].m_maxNmbItemsPerBatch = 0; },
     "maxNmbItemsPerBatch must not be zero."},
    {"ResourceInitialSetupFamily", [](Request& r) { r.m_scenario.m_resources[0].m_initialSetupFamilyIndex = 2; },
     "Resource 'R0' refers to an invalid setup family index."},
    {"SingleEmptyPeriod",
     [](Request& r) { r.m_scenario.m_resources[1].m_unavailabilityPeriods = {makePeriod(5, 5, "P")}; },
     "Duration of unavailability periodP must be strictly positive."},
    {"SecondPeriodValidatedBeforeFirst",
     [](Request& r) {
         // Both periods are empty, yet the message names B: the later period of the pair is tested
         // before the earlier one. Changing the loop order in the validator would change the
         // reported name.
         r.m_scenario.m_resources[1].m_unavailabilityPeriods = {makePeriod(5, 5, "A"), makePeriod(8, 8, "B")};
     },
     "Duration of unavailability periodB must be strictly positive."},
    {"PeriodsUnordered",
     [](Request& r) {
         // B starts at 0, before A at 10. The two do not overlap, so only the ordering rule can
         // refuse them.
         r.m_scenario.m_resources[1].m_unavailabilityPeriods = {makePeriod(10, 20, "A"), makePeriod(0, 5, "B")};
     },
     "Unavailability periods must be ordered in the increasing order of their start dates."},
    {"PeriodsOverlap",
     [](Request& r) {
         // The start dates 0 and 10 are in order, but A ends at 12, two units after B has started.
         r.m_scenario.m_resources[1].m_unavailabilityPeriods = {makePeriod(0, 12, "A"), makePeriod(10, 20, "B")};
     },
     "Unvailability period 'A'overlaps with unavailability period B"},
    {"PeriodsContiguous",
     [](Request& r) {
         // A ends exactly where B starts. Touching periods are refused as well as overlapping
         // ones, so such a stretch has to be given as one period from 0 to 20.
         r.m_scenario.m_resources[1].m_unavailabilityPeriods = {makePeriod(0, 10, "A"), makePeriod(10, 20, "B")};
     },
     "Unvailability period 'A'and B are contiguous (end = start)"},
    {"ReleaseBeforeHorizon",
     [](Request& r) { r.m_scenario.m_schedulingHorizon = Interval(PointInTime(20), PointInTime::infinity()); },
     "Job 'J0' has a release date that occurs before the horizon start date."},
    {"InvalidBatchFamily", [](Request& r) { op(r, 1).m_batchFamilyIndex = 2; },
     J0 + "Operation 1, An operation refers to an invalid batch family index."},
    {"TooManyItems", [](Request& r) { r.m_scenario.m_batchFamilies[0].m_maxNmbItemsPerBatch = 1; },
     J0 + "Operation 1, The number of items of a job must be smaller than the maximum number of items per batch for "
          "each related batch family."},
    {"InvalidResource", [](Request& r) { op(r, 2).m_resources[0].m_resourceIndex = 3; },
     J0 + "Operation 2, Referenced a resource that is not given in scenario."},
    {"InvalidDemandSetupFamily", [](Request& r) { op(r, 5).m_resources[1].m_setupFamilyIndex = 2; },
     J0 + "Operation 5, A resource demand refers to an invalid setup family index."},
    {"InvalidTarget", [](Request& r) { op(r, 1).m_targetContributions[0].m_targetIndex = 2; },
     J0 + "Operation 1, An operation referenced a target not given in the scenario."},
    {"SetupConstraintFamily",
     [](Request& r) {
         // Family 0 occurs twice and family 2 is out of range. The range message is expected, so
         // the duplicate among the earlier entries must not be reported first.
         r.m_scenario.m_setupFamilies[0].m_setupConstraints = {scheduler::SetupConstraint(0, Duration(1)),
                                                               scheduler::SetupConstraint(0, Duration(2)),
                                                               scheduler::SetupConstraint(2, Duration(3))};
     },
     "Invalid setup family index."},
    {"SetupConstraintDuplicate",
     [](Request& r) {
         // One added entry is enough for a duplicate, because setup family 1 of the rich request
         // already has a constraint for family 0.
         r.m_scenario.m_setupFamilies[1].m_setupConstraints.push_back(scheduler::SetupConstraint(0, Duration(5)));
     },
     "Duplicated family reference in setup constraints."},
    {"BatchOperationsMismatch",
     [](Request& r) { r.m_scenario.m_jobs[1].m_operations[0].m_processingDuration = Duration(11); },
     "Invalid Request, Job 'J1', Operation 0, Operations sequence for batch family 0 does not match."},
    {"BatchChain",
     [](Request& r) {
         // Giving both operations batch family 1 creates a chain of two batch operations, and the
         // message is attached to the first of them, operation 4.
         op(r, 4).m_batchFamilyIndex = 1;
         op(r, 5).m_batchFamilyIndex = 1;
     },
     J0 + "Operation 4, Batch operation chains of lengths greater one not yet implemented."},
    {"TargetWeightSum", [](Request& r) { r.m_scenario.m_targetDemand.m_targets[1].m_weight = 0.4999; },
     "sum of target weights must be equal 1"},
    {"TargetInitialVolume", [](Request& r) { r.m_scenario.m_targetDemand.m_targets[0].m_initialVolume = -1.0; },
     "initial volume must not be negative"},
    {"TargetInitialVolumeNaN", [](Request& r) { r.m_scenario.m_targetDemand.m_targets[0].m_initialVolume = NaN; },
     "initial volume must not be negative"},
    {"TargetRequestedVolumeFirst",
     [](Request& r) {
         // Requested volume and weight are both zero here. The volume message has to win, so the
         // volume is tested before the weight.
         r.m_scenario.m_targetDemand.m_targets[0].m_requestedVolume = 0.0;
         r.m_scenario.m_targetDemand.m_targets[0].m_weight = 0.0;
     },
     "total target volume must be strictly positive"},
    {"TargetWeight", [](Request& r) { r.m_scenario.m_targetDemand.m_targets[0].m_weight = NaN; },
     "target weight must be strictly positive"},
    {"AlphaNaN", [](Request& r) { r.m_scenario.m_targetDemand.m_alpha = NaN; }, "alpha must be a number"},
    {"AlphaNaNWithoutTargets",
     [](Request& r) {
         // Alpha is tested for NaN even when there is no target to apply it to; the accepted table
         // shows that other values of alpha, such as -3.0, pass in that situation.
         r.m_scenario.m_targetDemand.m_alpha = NaN;
         r.m_scenario.m_targetDemand.m_targets.clear();
         // With the targets gone, a remaining contribution would point at a target that does not
         // exist and could raise a different message.
         for (scheduler::Job& job : r.m_scenario.m_jobs) {
             for (scheduler::Operation& operation : job.m_operations) {
                 operation.m_targetContributions.clear();
             }
         }
     },
     "alpha must be a number"},
    // Job
    {"NegativeInitiation",
     [](Request& r) {
         // -1 is negative and also later than the release date -5, so the rule on the order of the
         // two dates is broken too. The sign has to be tested first to give the expected message.
         job0(r).m_initiationDate = PointInTime(-1);
         job0(r).m_releaseDate = PointInTime(-5);
     },
     J0 + "Initiation date must be positive."},
    {"InitiationAfterRelease", [](Request& r) { job0(r).m_initiationDate = PointInTime(11); },
     J0 + "Initiation date must not be later than release date."},
    {"JobWeightNaN", [](Request& r) { job0(r).m_weight = NaN; }, J0 + "The job weight must be a number."},
    {"DuplicateTargetIndices",
     [](Request& r) { op(r, 1).m_targetContributions.push_back(scheduler::TargetContribution(0, 1.0)); },
     "TargetContribution targetIndices must be unique"},
    {"ContributionVolume",
     [](Request& r) { op(r, 1).m_targetContributions[0] = scheduler::TargetContribution(INVALID_INDEX, 0.0); },
     "volume must be positive"},
    {"ContributionVolumeNaN", [](Request& r) { op(r, 1).m_targetContributions[0].m_volume = NaN; },
     "volume must be positive"},
    {"ContributionTargetIndex", [](Request& r) { op(r, 1).m_targetContributions[0].m_targetIndex = INVALID_INDEX; },
     "targetIndex be valid"},
    {"ScoreNaN", [](Request& r) { op(r, 5).m_score = NaN; }, J0 + "Operation 5, The score must be a number."},
    {"SuccessorOutOfRange", [](Request& r) { op(r, 3).m_successorOperations = {7}; },
     J0 + "Operation 3, Invalid operation referenced in successorOperations."},
    {"BatchFamilyRepeatedInParallel", [](Request& r) { op(r, 2).m_batchFamilyIndex = 0; },
     J0 + "Operation 0, A batch family index is repeated in parallel route paths."},
    {"InfiniteDuration", [](Request& r) { op(r, 2).m_processingDuration = Duration::infinity(); },
     J0 + "Operation 2, The processing duration must not be infinite."},
    {"DuplicateSuccessors", [](Request& r) { op(r, 3).m_successorOperations = {4, 4}; },
     J0 + "Operation 3, Successor operations must be given without duplicates for each operation."},
    {"BackwardSuccessor", [](Request& r) { op(r, 3).m_successorOperations = {3}; },
     J0 + "Operation 3, Successor operations must contain only forward references."},
    {"BackwardSecondSuccessorOfFork", [](Request& r) { op(r, 3).m_successorOperations = {4, 0}; },
     J0 + "Operation 3, Successor operations must contain only forward references."},
    {"BridgingEdge", [](Request& r) { op(r, 0).m_successorOperations = {1, 3}; },
     J0 + "Operation 0, Bridging edges between separator nodes are not allowed."},
    {"MissingSuccessor",
     [](Request& r) {
         op(r, 2).m_successorOperations.clear();
         // Removes the time lags as well, so that no lag rule can answer before the missing
         // successor is found.
         job0(r).m_maximumTimeLags.clear();
     },
     J0 + "Operation 2, All non-final operation of a job must have at least one successor."},
    {"AcquireOnFork", [](Request& r) { op(r, 0).m_resources = {makeDemand(2, true)}; },
     J0 + "Operation 0, Acquired resource is not released properly."},
    {"AcquireReleasedByFinal", [](Request& r) { op(r, 5).m_resources = {makeDemand(1, false)}; },
     J0 + "Operation 4, Acquired resource is not released properly."},
    {"AcquireAcrossJoin", [](Request& r) { op(r, 2).m_resources = {makeDemand(2, true)}; },
     J0 + "Operation 2, Acquired resource is not released properly."},
    {"DuplicateResources", [](Request& r) { op(r, 5).m_resources[1].m_resourceIndex = 2; },
     J0 + "Operation 5, Resources must be given without duplicates for each operation."},
    {"NestedFork",
     [](Request& r) {
         // 0 -> {1, 2}; 1 -> {3, 4} forks again inside the first path.
         scheduler::Job& job = job0(r);
         // Operation 1 forks while the path through 2 is still open; the paths only come together
         // at 5. The two forks are thus nested and not one after the other.
         job.m_operations = {makeOperation(0, {1, 2}), makeOperation(0, {3, 4}), makeOperation(1, {5}),
                             makeOperation(1, {5}),    makeOperation(1, {5}),    makeOperation(0, {})};
         // The lags of the rich request refer to operations of the list that was just replaced, so
         // keeping them could trigger a lag rule instead.
         job.m_maximumTimeLags.clear();
     },
     J0 + "Operation 1, Forks must not be nested inside parallel route paths."},
    // Maximum time lags
    {"LagUltimateBeforeMaximum",
     [](Request& r) {
         // The maximum of 10 exceeds the ultimate duration of 5. Lag 0 also has a start operation
         // already, so the start date added below gives it two starts, which the next case tests
         // alone; the duration rule has to come first.
         job0(r).m_maximumTimeLags[0].m_maximumDuration = Duration(10);
         job0(r).m_maximumTimeLags[0].m_ultimateDuration = Duration(5);
         job0(r).m_maximumTimeLags[0].m_startDate = PointInTime(0);
     },
     "Job 'J0': Maximum time lag duration must not be larger than ultimate time lag duration."},
    {"LagTwoStarts", [](Request& r) { job0(r).m_maximumTimeLags[0].m_startDate = PointInTime(0); },
     "Job 'J0': Only a single start can be given for a maximum time lag."},
    {"LagNegativeStartDate", [](Request& r) { job0(r).m_maximumTimeLags[1].m_startDate = PointInTime(-1); },
     "Job 'J0': Start dates of maximum time lags must not be negative."},
    {"LagDateWithoutEnd", [](Request& r) { job0(r).m_maximumTimeLags[1].m_endOperationIndex = INVALID_INDEX; },
     "Job 'J0': Maximum time lag must refer a valid end operation."},
    {"LagWithoutStart", [](Request& r) { job0(r).m_maximumTimeLags[0].m_startOperationIndex = boost::none; },
     "Job 'J0': Maximum time lag must reference a start."},
    {"LagOperationWithoutEnd",
     [](Request& r) { job0(r).m_maximumTimeLags[0].m_endOperationIndex = INVALID_INDEX; },
     "Job 'J0': Maximum time lag must refer a valid end operation."},
    {"LagStartNotBeforeEnd", [](Request& r) { job0(r).m_maximumTimeLags[0].m_startOperationIndex = 3; },
     "Job 'J0': Maximum time lag start operation must be before end operation."},
    {"LagCost", [](Request& r) { job0(r).m_maximumTimeLags[0].m_violationCost = 0.0; },
     "Job 'J0': Maximum time lag must have a positive violation cost."},
    {"LagCostNaN", [](Request& r) { job0(r).m_maximumTimeLags[0].m_violationCost = NaN; },
     "Job 'J0': Maximum time lag must have a positive violation cost."},
    {"LagOfAnonymousJob",
     [](Request& r) {
         // Without an identifier the message loses its "Job 'J0': " prefix entirely instead of
         // showing empty quotes.
         job0(r).m_identifier.clear();
         job0(r).m_maximumTimeLags[0].m_violationCost = -1.0;
     },
     "Maximum time lag must have a positive violation cost."},
    {"LagStartsAfterRelease", [](Request& r) { job0(r).m_maximumTimeLags[1].m_startDate = PointInTime(11); },
     J0 + "Maximum time lag must not start later than release date."},
    {"LagEndOutsideJob", [](Request& r) { job0(r).m_maximumTimeLags[1].m_endOperationIndex = 7; },
     J0 + "Maximum time lag must reference valid operations."},
    {"LagInJobWithoutOperations",
     [](Request& r) {
         scheduler::MaximumTimeLag lag;
         lag.m_startDate = PointInTime(0);
         // Index 0 is the smallest possible one and still out of range, because this job has no
         // operations. The check must compare with the size of the list and not just with
         // INVALID_INDEX.
         lag.m_endOperationIndex = 0;
         r.m_scenario.m_jobs[2].m_maximumTimeLags = {lag};
     },
     "Invalid Request, Job 'J2', Maximum time lag must reference valid operations."},
    {"LagEndOnResourceOperation", [](Request& r) { job0(r).m_maximumTimeLags[1].m_endOperationIndex = 5; },
     J0 + "Operations given in maximum time lags must reference separator nodes."},
    {"LagStartInsideParallelSection",
     [](Request& r) {
         // 0 -> {1, 2} -> 3: separator 1 lies on a parallel path that joins at 3.
         op(r, 1).m_resources.clear();
         // Without resources and batch family, operation 1 can no longer be refused for doing
         // work, as operation 5 is in the case above. What remains wrong is its place between the
         // fork and the join.
         op(r, 1).m_batchFamilyIndex = boost::none;
         job0(r).m_maximumTimeLags[0].m_startOperationIndex = 1;
     },
     J0 + "Operations given in maximum time lags must reference separator nodes."},
    // Parameters
    {"NmbInitialSolutionsFirst",
     [](Request& r) {
         // Both parameters are zero, and the number of initial solutions is the one that must be
         // reported.
         r.m_parameters.m_nmbInitialSolutions = 0;
         r.m_parameters.m_maxNmbThreads = 0;
     },
     "nmbInitialSolutions must be one or larger."},
    {"MaxNmbThreads", [](Request& r) { r.m_parameters.m_maxNmbThreads = 0; }, "maxNmbThreads must be one or larger."},
    {"StartDatePolicy",
     [](Request& r) { r.m_parameters.m_startDatePolicy = static_cast<scheduler::Parameters::StartDatePolicy>(3); },
     "startDatePolicy must be Earliest, Latest or ELBest."},
    {"AnnealingSamples",
     [](Request& r) {
         // Simulated annealing is switched off, yet its parameters are still validated. The hill
         // climbing limit is broken too, which shows that the annealing parameters are tested
         // first.
         r.m_parameters.m_performSimulatedAnnealing = false;
         r.m_parameters.m_simulatedAnnealingParameters.m_initialTemperatureNmbSamples = 0;
         r.m_parameters.m_hillClimbingParameters.m_relativeIterationLimit = 0;
     },
     "initialTemperatureNmbSamples must be positive."},
    {"AnnealingQuantile", [](Request& r) { r.m_parameters.m_simulatedAnnealingParameters.m_initialTemperatureQuantile = 1.01; },
     "initialTemperatureQuantile must be between 0.0 and 1.0."},
    {"AnnealingQuantileNaN",
     [](Request& r) { r.m_parameters.m_simulatedAnnealingParameters.m_initialTemperatureQuantile = NaN; },
     "initialTemperatureQuantile must be between 0.0 and 1.0."},
    {"CoolingFactorOne", [](Request& r) { r.m_parameters.m_simulatedAnnealingParameters.m_coolingFactor = 1.0; },
     "coolingFactor must be properly between 0.0 and 1.0."},
    {"CoolingFactorNaN", [](Request& r) { r.m_parameters.m_simulatedAnnealingParameters.m_coolingFactor = NaN; },
     "coolingFactor must be properly between 0.0 and 1.0."},
    {"ZeroHistoryWithGrowth", [](Request& r) { r.m_parameters.m_hillClimbingParameters.m_historyLength = 0; },
     "If historyLength is zero, growthFactor is irrelevant and must be set to 1.0"},
    {"GrowthFactorBelowOne", [](Request& r) { r.m_parameters.m_hillClimbingParameters.m_growthFactor = 0.99; },
     "growthFactor must not be smaller than one."},
    {"GrowthFactorNaN", [](Request& r) { r.m_parameters.m_hillClimbingParameters.m_growthFactor = NaN; },
     "growthFactor must not be smaller than one."},
    {"IterationLimit", [](Request& r) { r.m_parameters.m_hillClimbingParameters.m_relativeIterationLimit = 0; },
     "relativeIterationLimit must be greater than zero."},
    {"Strategy",
     [](Request& r) {
         // The cast is needed because no enumerator has the value. The other enum cases use 3 and
         // 2, beyond the upper end, while -1 lies below zero, so testing against an upper limit
         // alone would not cover them all for a signed type.
         r.m_parameters.m_hillClimbingParameters.m_strategy = static_cast<scheduler::HillClimbingParameters::Strategy>(-1);
     },
     "strategy must be BestImprovement, FirstImprovement or Stochastic."},
    {"RCLSizeNegative", [](Request& r) { r.m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize = -0.1f; },
     "relativeRCLSize must not be negative."},
    {"RCLSizeAboveOne", [](Request& r) { r.m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize = 1.5f; },
     "relativeRCLSize must not be greater than one."},
    {"RCLSizeNaN",
     [](Request& r) {
         // NaN is neither below zero nor above one, yet the message about negative values is
         // expected. That rule therefore has to refuse everything that is not at least zero.
         r.m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize = std::numeric_limits<float>::quiet_NaN();
     },
     "relativeRCLSize must not be negative."},
    {"TournamentSize", [](Request& r) { r.m_parameters.m_constructionHeuristicParameters.m_tournamentSize = 0; },
     "tournamentSize must be greater than zero."},
    {"Method",
     [](Request& r) {
         r.m_parameters.m_constructionHeuristicParameters.m_method =
             static_cast<scheduler::ConstructionHeuristicParameters::Method>(2);
     },
     "method must be GreedyJobInsertions or ListScheduling."},
    // Objective function, checked after the scenario and the parameters
    {"NegativeWeightOfDisabledCriterion",
     [](Request& r) { r.m_objectiveFunction.m_maximumLateness = scheduler::CriterionImpact(INVALID_INDEX, -1.0); },
     "CriterionImpact: Weight must not be negative"},
    {"NaNCriterionWeight", [](Request& r) { r.m_objectiveFunction.m_makespan.m_weight = NaN; },
     "CriterionImpact: Weight must not be negative"},
    {"UndefinedObjective", [](Request& r) { r.m_objectiveFunction = scheduler::getUndefinedObjectiveFunction(); },
     "Undefined objective function"},
    {"RanksWithGap",
     [](Request& r) {
         // Moving these two criteria to rank 2 leaves a lower rank without any criterion.
         r.m_objectiveFunction.m_totalScore.m_rank = 2;
         r.m_objectiveFunction.m_totalWeightedTardiness.m_rank = 2;
     },
     "Lexicographical ranks must be contiguous (starting with zero)"},
    {"RanksNotFromZero",
     [](Request& r) {
         // Starts from an objective without criteria, so that makespan is the only one in use. Its
         // rank is 1 and nothing holds rank 0.
         r.m_objectiveFunction = scheduler::getUndefinedObjectiveFunction();
         r.m_objectiveFunction.m_makespan = scheduler::CriterionImpact(1, 1.0);
     },
     "Lexicographical ranks must be contiguous (starting with zero)"},
    {"ScenarioBeforeParametersBeforeObjective",
     [](Request& r) {
         // Each of the three parts of the request has a fault. Only the scenario's may be
         // reported, which fixes the order scenario, parameters, objective function.
         r.m_objectiveFunction = scheduler::getUndefinedObjectiveFunction();
         r.m_parameters.m_maxNmbThreads = 0;
         r.m_scenario.m_batchFamilies[0].m_maxNmbJobsPerBatch = 0;
     },
     "maxNmbJobsPerBatch must not be zero."},
};

// Gives the test body access to its table entry through GetParam(); it holds no state of its own.
class InvalidRequestTest : public ::testing::TestWithParam<InvalidCase> {};

// Breaks a new rich request, validates it and compares the exception text with the table. An
// exception of another type is not caught here and fails the test.
TEST_P(InvalidRequestTest, RaisesTheRulesMessage) {
    Request request = makeRichRequest();
    GetParam().m_breakIt(request);
    // Copied after the break and before validation, so the comparison at the end shows whether
    // validation altered the request even though it threw.
    Request const before = request;
    try {
        request.assertValid();
        // Reached only if nothing was thrown. FAIL() also leaves the function, so the comparison
        // after the try block is skipped.
        FAIL() << "no exception, expected: " << GetParam().m_message;
    } catch (scheduler::InvalidRequestException const& e) {
        // The text is compared in full, so punctuation and spacing count: rewording a message in
        // the validator means changing its table entry too.
        EXPECT_EQ(std::string(e.what()), GetParam().m_message);
    }
    // In the NaN cases this can hold only if the equality of requests treats two NaN values as
    // equal, which the built-in == on doubles does not.
    EXPECT_TRUE(request == before);
}

// Has to follow the table, since ValuesIn copies the entries during static initialisation. The
// lambda yields names like Validation/InvalidRequestTest.RaisesTheRulesMessage/EmptyHorizon, which
// can be used in a test filter.
INSTANTIATE_TEST_SUITE_P(Validation, InvalidRequestTest, ::testing::ValuesIn(invalidCases),
                         [](::testing::TestParamInfo<InvalidCase> const& a_info) { return a_info.param.m_name; });

// A change after which the rich request must still be valid. Many entries sit exactly on a limit
// whose other side is covered by the table of invalid cases.
struct ValidCase {
    const char* m_name;
    std::function<void(Request&)> m_change;
};

void PrintTo(ValidCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

// Together with the refused cases these entries show which limits are inclusive. A batch limit of
// 2 items passes while 1 is refused, and the temperature quantile may be 0.0 or 1.0 while a
// cooling factor of 1.0 is refused.
std::vector<ValidCase> const validCases = {
    {"Rich", [](Request&) {}},
    {"Default", [](Request& r) { r = Request(); }},
    {"ItemsEqualToBatchLimit", [](Request& r) { r.m_scenario.m_batchFamilies[0].m_maxNmbItemsPerBatch = 2; }},
    {"RCLSizeBounds",
     [](Request& r) {
         // Zero is allowed and so is 1.0 in the next entry, which makes the range closed at both
         // ends; the refused neighbours above are -0.1 and 1.5.
         r.m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize = 0.0f;
         r.m_scenario.m_jobs[0].m_nmbItems = 1;
     }},
    {"RCLSizeOne", [](Request& r) { r.m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize = 1.0f; }},
    {"TournamentOfOne", [](Request& r) { r.m_parameters.m_constructionHeuristicParameters.m_tournamentSize = 1; }},
    {"ZeroHistoryWithoutGrowth",
     [](Request& r) {
         r.m_parameters.m_hillClimbingParameters.m_historyLength = 0;
         // A history length of zero is accepted only along with this growth factor; leaving the
         // rich request's value in place is the refused case ZeroHistoryWithGrowth.
         r.m_parameters.m_hillClimbingParameters.m_growthFactor = 1.0;
     }},
    {"QuantileBounds", [](Request& r) { r.m_parameters.m_simulatedAnnealingParameters.m_initialTemperatureQuantile = 0.0; }},
    {"QuantileOne", [](Request& r) { r.m_parameters.m_simulatedAnnealingParameters.m_initialTemperatureQuantile = 1.0; }},
    {"SharedRank", [](Request& r) { r.m_objectiveFunction.m_maximumLateness = scheduler::CriterionImpact(0, 3.0); }},
    {"DisabledCriterionWithStrayRank",
     [](Request& r) { r.m_objectiveFunction.m_nmbTimeLagViolations = scheduler::CriterionImpact(7, 0.0); }},
    {"NoTargetsAnyAlpha",
     [](Request& r) {
         // A negative alpha is acceptable when there are no targets, whereas NaN is refused even
         // then.
         r.m_scenario.m_targetDemand.m_alpha = -3.0;
         r.m_scenario.m_targetDemand.m_targets.clear();
         for (scheduler::Job& job : r.m_scenario.m_jobs) {
             for (scheduler::Operation& operation : job.m_operations) {
                 // Contributions have to go together with the targets, or their indices would
                 // refer to nothing.
                 operation.m_targetContributions.clear();
             }
         }
     }},
    {"OneOperationJob", [](Request& r) { r.m_scenario.m_jobs[1].m_operations[0].m_batchFamilyIndex = boost::none; }},
    {"SequentialForks",
     [](Request& r) {
         // Two forks one after the other: 0 -> {1, 2} -> 3 -> {4, 5} -> 6.
         scheduler::Job& job = r.m_scenario.m_jobs[0];
         // Both paths of the first fork meet at 3 before 3 forks again, so at no point are two
         // forks open together. This is what separates the job from the refused nested one.
         job.m_operations = {makeOperation(0, {1, 2}), makeOperation(1, {3}), makeOperation(2, {3}),
                             makeOperation(0, {4, 5}), makeOperation(3, {6}), makeOperation(4, {6}),
                             makeOperation(0, {})};
         job.m_maximumTimeLags.clear();
     }},
    {"AcquireReleasedAfterSeveralOperations",
     [](Request& r) {
         scheduler::Job& job = r.m_scenario.m_jobs[0];
         // Operation 1 acquires resources 0 and 1. Resource 1 is released by operation 3 and
         // resource 0 by operation 4, so the search for a release has to walk past operations that
         // do not mention the resource, such as operation 2.
         job.m_operations = {makeOperation(0, {1}), makeOperation(1, {2}, {makeDemand(0, true), makeDemand(1, true)}),
                             makeOperation(1, {3}, {makeDemand(2, false)}), makeOperation(1, {4}, {makeDemand(1, false)}),
                             makeOperation(1, {5}, {makeDemand(0, false)}), makeOperation(0, {})};
         job.m_maximumTimeLags.clear();
     }},
    {"UnavailabilityPeriodsApart",
     [](Request& r) {
         // A ends at 1 and B starts at 2: a gap of a single unit is enough to keep two periods
         // from counting as contiguous.
         r.m_scenario.m_resources[2].m_unavailabilityPeriods = {makePeriod(0, 1, "A"), makePeriod(2, 3, "B"),
                                                                makePeriod(10, 30, "C")};
     }},
};

// The counterpart of InvalidRequestTest for entries that must pass.
class ValidRequestTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidRequestTest, Passes) {
    Request request = makeRichRequest();
    GetParam().m_change(request);
    // Any exception type fails the test, not just InvalidRequestException.
    EXPECT_NO_THROW(request.assertValid());
}

INSTANTIATE_TEST_SUITE_P(Validation, ValidRequestTest, ::testing::ValuesIn(validCases),
                         [](::testing::TestParamInfo<ValidCase> const& a_info) { return a_info.param.m_name; });

// Follows a batch mismatch through the log: a heading and then the two conflicting operations as
// warnings, and finally the exception itself as an error.
TEST(Validation, BatchMismatchWritesThreeWarningsBeforeRaising) {
    Request request = makeRichRequest();
    // The matching operation in job 0 takes 10, so 11 breaks the rule that operations of one batch
    // family have to agree.
    request.m_scenario.m_jobs[1].m_operations[0].m_processingDuration = Duration(11);
    // Has to exist before the validation whose records it is meant to collect.
    LogRecorder recorder;
    EXPECT_THROW(request.m_scenario.assertValid(), scheduler::InvalidRequestException);
    std::vector<LogRecorder::Record> const warnings = recorder.getRecords(base::log::Severity::warning);
    // ASSERT stops the test here on a wrong count; going on would index past the end of the
    // vector.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].m_message, "Found the operations of the same famiy that do not match.");
    EXPECT_EQ(warnings[0].m_channel, "scheduler");
    // The operation with duration 10 is written before the one with 11, so the order of the two
    // warnings is part of the check. The message is streamed to show the whole element on failure.
    EXPECT_NE(warnings[1].m_message.find("<duration>10</duration>"), std::string::npos) << warnings[1].m_message;
    EXPECT_NE(warnings[2].m_message.find("<duration>11</duration>"), std::string::npos) << warnings[2].m_message;
    EXPECT_NE(warnings[2].m_message.find("<Operation class_id="), std::string::npos);
    std::vector<LogRecorder::Record> const errors = recorder.getRecords(base::log::Severity::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].m_channel, "scheduler");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the message begins with this prefix. The remainder is left unchecked.
    EXPECT_EQ(errors[0].m_message.rfind("Exception thrown: Invalid Request, Job 'J1', Operation 0, Operations", 0), 0u);
}

// Validates the same parameters twice, once with success and once with an exception, and expects a
// warning from both calls.
TEST(Validation, ZeroHistoryLengthWarnsOnEveryValidation) {
    scheduler::HillClimbingParameters parameters;
    parameters.m_historyLength = 0;
    parameters.m_growthFactor = 1.0;
    LogRecorder recorder;
    parameters.assertValid();
    // With a history length of zero this factor is refused. The warning is still counted below, so
    // it has to be written before the growth factor rule throws.
    parameters.m_growthFactor = 1.25;
    EXPECT_THROW(parameters.assertValid(), scheduler::InvalidRequestException);
    std::vector<LogRecorder::Record> const warnings = recorder.getRecords(base::log::Severity::warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1].m_message, "historyLength is zero, this means only non-deteriorating moves are accepted.");
}

// Shows that the exit trace is written only when validation succeeds: the first call leaves an
// entry and an exit, the second one, which throws, just an entry.
TEST(Validation, ScenarioTracesEntryAndSuccessfulExit) {
    Request request = makeRichRequest();
    LogRecorder recorder;
    request.m_scenario.assertValid();
    // Start and end are equal, so the horizon is empty and the second call throws.
    request.m_scenario.m_schedulingHorizon = Interval(PointInTime(0), PointInTime(0));
    EXPECT_THROW(request.m_scenario.assertValid(), scheduler::InvalidRequestException);
    std::vector<std::string> traces;
    for (LogRecorder::Record const& record : recorder.getRecords(base::log::Severity::trace)) {
        traces.push_back(record.m_message);
    }
    // Compares the whole list, so an additional trace record from a nested validation would fail
    // the test as well.
    EXPECT_EQ(traces, (std::vector<std::string>{"--> Scenario::assertValid()", "<-- Scenario::assertValid()",
                                                "--> Scenario::assertValid()"}));
}

TEST(Validation, CyclicAcquireWalkEndsWithTheForwardReferenceMessage) {
    // 1 acquires R0 and 2 points back to 1 (neither is reached from 0): the release
    // walk stops at the backward edge, which is then reported for operation 2.
    scheduler::Job job;
    job.m_identifier = "C";
    // The edges are 0 to 3, 1 to 2 and 2 to 1. A search for the release of resource 0 that
    // followed each edge would circle between 1 and 2 without end.
    job.m_operations = {makeOperation(0, {3}), makeOperation(1, {2}, {makeDemand(0, true)}), makeOperation(1, {1}),
                        makeOperation(0, {})};
    try {
        job.assertValid();
        FAIL();
    } catch (scheduler::InvalidRequestException const& e) {
        // The message names operation 2, which holds the backward edge, and not operation 1, whose
        // acquired resource is never released. The broken reference takes precedence over the
        // missing release.
        EXPECT_STREQ(e.what(), "Invalid Request, Job 'C', Operation 2, Successor operations must contain only forward references.");
    }
}

TEST(Validation, ClearGivesTheDefaultRequest) {
    // Starting from a filled request matters: on a default one, a clear() that did nothing would
    // pass too.
    Request request = makeRichRequest();
    request.clear();
    EXPECT_TRUE(request == Request());
    EXPECT_NO_THROW(request.assertValid());
}

}  // namespace
}  // namespace schedulerTest
