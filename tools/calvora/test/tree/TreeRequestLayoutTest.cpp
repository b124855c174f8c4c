/*
 * Pins down which rows, values and flags the model shows for a request. A fixture with at least
 * one element in each list of the scenario is loaded with setRequest, and dumpRows turns the
 * resulting tree into text that is compared with a literal. Further tests add elements through the
 * context menu and read dates with raw seconds switched off. Rows are looked up after the request
 * has been set, by a path of captions and "#n" positions.
 */
#include <gtest/gtest.h>

#include <string>

#include "TreeTestSupport.h"
#include "calvora/tree/MasterModel.h"

namespace calvora::test {
namespace {

// Two jobs, demands with and without setup family, a successor, a target
// contribution, a time lag, an unavailability period, a batch family, a setup
// constraint and a target.
scheduler::Request layoutFixture() {
    scheduler::Request request;
    request.m_identifier = "fixture";
    // The open end appears in two forms in the dump: INF in the interval's own row and 2147483647
    // in the "end" row.
    request.m_scenario.m_schedulingHorizon = base::Interval(base::PointInTime(0), base::PointInTime::infinity());
    scheduler::Job first;
    first.m_identifier = "A";
    // A due date that is set gives a checked box (C2). The second job leaves it out and so covers
    // the empty, unchecked form (C0).
    first.m_dueDate = base::PointInTime(500);
    scheduler::Operation cut;
    cut.m_processingDuration = base::Duration(30);
    // Index 0 counts as a set value: the dump shows "0 | E C2", unlike the blank cell of the
    // second operation.
    cut.m_batchFamilyIndex = 0u;
    // The arguments are the resource index and the acquire flag. With the setup family below, the
    // row reads "(0, acquire, 0)".
    cut.m_resources.emplace_back(0, true);
    cut.m_resources.back().m_setupFamilyIndex = 0u;
    // Refers to the drilling operation by its position in the job's list.
    cut.m_successorOperations.push_back(1);
    cut.m_targetContributions.push_back(scheduler::TargetContribution());
    cut.m_targetContributions.back().m_volume = 2.5;
    scheduler::Operation drill;
    drill.m_processingDuration = base::Duration(45);
    // The counterpart without a setup family, shown as "(0, release)" with an unchecked family
    // index.
    drill.m_resources.emplace_back(0, false);
    // The list takes copies, so both operations have to be complete by now.
    first.m_operations = {cut, drill};
    scheduler::MaximumTimeLag lag;
    // The start index has a check box in the dump because it can be absent; the end index below
    // has none.
    lag.m_startOperationIndex = 0u;
    lag.m_endOperationIndex = 1;
    lag.m_maximumDuration = base::Duration(100);
    lag.m_ultimateDuration = base::Duration(200);
    first.m_maximumTimeLags.push_back(lag);
    scheduler::Job second;
    second.m_identifier = "B";
    second.m_weight = 2.0;
    // An operation left at its defaults, which puts empty lists with the count 0 into the dump.
    second.m_operations.emplace_back();
    request.m_scenario.m_jobs = {first, second};
    scheduler::Resource machine;
    machine.m_identifier = "M";
    scheduler::UnavailabilityPeriod maintenance;
    maintenance.m_identifier = "maintenance";
    maintenance.m_interval = base::Interval(base::PointInTime(1000), base::PointInTime(2000));
    machine.m_unavailabilityPeriods.push_back(maintenance);
    request.m_scenario.m_resources.push_back(machine);
    scheduler::BatchFamily batch;
    batch.m_identifier = "oven";
    // The limit on items is left alone, so the dump also shows its default, 4294967295.
    batch.m_maxNmbJobsPerBatch = 4;
    request.m_scenario.m_batchFamilies.push_back(batch);
    scheduler::SetupFamily family;
    family.m_identifier = "red";
    // The arguments show up as precedingFamilyIndex 0 and setupDuration 15.
    family.m_setupConstraints.emplace_back(0, base::Duration(15));
    request.m_scenario.m_setupFamilies.push_back(family);
    scheduler::Target target;
    target.m_identifier = "T";
    request.m_scenario.m_targetDemand.m_targets.push_back(target);
    return request;
}

// Raw seconds: caption | value | flags of column 1 with the check state.
char const* const GOLDEN = R"(identifier | fixture | E
ObjectiveFunction |  |
  Makespan | 0, 1 |
    rank | 0 | E
    weight | 1 | E
  WeightedWaitingRatio |  |
    rank | 4294967295 | E
    weight | 0 | E
  TotalWeightedCompletionTime |  |
    rank | 4294967295 | E
    weight | 0 | E
  TotalWeightedTardiness |  |
    rank | 4294967295 | E
    weight | 0 | E
  MaximumLateness |  |
    rank | 4294967295 | E
    weight | 0 | E
  NmbTimeLagViolations |  |
    rank | 4294967295 | E
    weight | 0 | E
  TimeLagViolationSeverity |  |
    rank | 4294967295 | E
    weight | 0 | E
  TimeLagViolationExceedance |  |
    rank | 4294967295 | E
    weight | 0 | E
  TotalScore |  |
    rank | 4294967295 | E
    weight | 0 | E
  OverallTargetSatisfaction |  |
    rank | 4294967295 | E
    weight | 0 | E
Parameters |  |
  startDatePolicy | Latest | E
  nmbInitialSolutions | 1 | E
  maxNmbThreads | 1 | E
  ConstructionHeuristicParameters |  |
    method | GreedyJobInsertions | E
    relativeRCLSize | 0.10000000149011612 | E
    tournamentSize |  | E C0
  performHillClimbing | true | C2
  HillClimbingParameters |  |
    strategy | Stochastic | E
    performResequencing | true | C2
    performReassignment | true | C2
    historyLength | 1 | E
    growthFactor | 1.25 | E
    relativeIterationLimit | 10000 | E
  performSimulatedAnnealing | false | C0
  SimulatedAnnealingParameters |  |
    performResequencing | true | C2
    performReassignment | true | C2
    initialTemperatureNmbSamples | 100 | E
    initialTemperatureQuantile | 0.1 | E
    coolingFactor | 0.9995 | E
    maxNmbOfNonimprovingMoves | 4294967295 | E
  randomSeed | 0 | E
Scenario |  |
  Scheduling Horizon | [0, INF] |
    beginning | 0 | E
    end | 2147483647 | E
  Jobs | 2 |
    Job | 0 |
      identifier | A | E
      weight | 1 | E
      initiationDate | 0 | E
      releaseDate | 0 | E
      dueDate | 500 | E C2
      nmbItems | 1 | E
      Operations | 2 |
        Operation | 0 |
          processingDuration | 30 | E
          batchFamilyIndex | 0 | E C2
          rank |  | E C0
          score | 0 | E
          Resources | 1 |
            Resource | (0, acquire, 0) |
              resourceIndex | 0 | E
              acquire | true | C2
              setupFamilyIndex | 0 | E C2
          SuccessorOperations | 1 |
            index | 1 | E
          TargetContributions | 1 |
            TargetContribution | 0 |
              targetIndex | 0 | E
              volume | 2.5 | E
        Operation | 1 |
          processingDuration | 45 | E
          batchFamilyIndex |  | E C0
          rank |  | E C0
          score | 0 | E
          Resources | 1 |
            Resource | (0, release) |
              resourceIndex | 0 | E
              acquire | false | C0
              setupFamilyIndex |  | E C0
          SuccessorOperations | 0 |
          TargetContributions | 0 |
      MaximumTimeLags | 1 |
        MaximumTimeLag | 0 |
          startDate |  | E C0
          startOperationIndex | 0 | E C2
          endOperationIndex | 1 | E
          maximumDuration | 100 | E
          ultimateDuration | 200 | E
          violationCost | 1 | E
    Job | 1 |
      identifier | B | E
      weight | 2 | E
      initiationDate | 0 | E
      releaseDate | 0 | E
      dueDate |  | E C0
      nmbItems | 1 | E
      Operations | 1 |
        Operation | 0 |
          processingDuration | 0 | E
          batchFamilyIndex |  | E C0
          rank |  | E C0
          score | 0 | E
          Resources | 0 |
          SuccessorOperations | 0 |
          TargetContributions | 0 |
      MaximumTimeLags | 0 |
  Resources | 1 |
    Resource | 0 |
      identifier | M | E
      availabilityDate | 0 | E
      initialSetupFamilyIndex |  | E C0
      UnavailabilityPeriods | 1 |
        UnavailabilityPeriod | 0 |
          identifier | maintenance | E
          Interval | [1000, 2000] |
            beginning | 1000 | E
            end | 2000 | E
  BatchFamilies | 1 |
    BatchFamily | 0 |
      identifier | oven | E
      maxNmbJobsPerBatch | 4 | E
      maxNmbItemsPerBatch | 4294967295 | E
  SetupFamilies | 1 |
    SetupFamily | 0 |
      identifier | red | E
      SetupConstraints | 1 |
        SetupConstraint | 0 |
          precedingFamilyIndex | 0 | E
          setupDuration | 15 | E
  TargetDemand |  |
    alpha | 1 | E
    Targets | 1 |
      ProductionTarget | 0 |
        identifier | T | E
        weight | 1 | E
        initialVolume | 0 | E
        requestedVolume | 1 | E
)";

// Compares the whole tree in one string, so a new row, another order, a changed default or a
// changed flag all make it fail. Whoever changes the layout on purpose has to update the literal
// too.
TEST(TreeRequestLayout, GoldenDump) {
    MasterModel model;
    // Set up before the request is loaded, so the model's signals during loading are checked as
    // well.
    CheckedModel const checked(model);
    model.setRequest(layoutFixture());
    // The request row itself is not part of the dump; the text starts with its first child, the
    // identifier.
    std::string const dump = dumpRows(model, model.getRequestModelIndex());
    EXPECT_EQ(dump, GOLDEN);
}

// Adds one element to each of three lists through the menu and checks the values a new element
// starts with, both in the rows and in the request.
TEST(TreeRequestLayout, AddedElementsAreThePrototypes) {
    MasterModel model;
    CheckedModel const checked(model);
    model.setRequest(layoutFixture());
    QModelIndex const request = model.getRequestModelIndex();
    // "#1" picks a row by position, since the job rows share one caption. Job 1 has no time lags,
    // so the new element becomes row 0 there.
    QModelIndex const lags = rowAt(model, request, {"Scenario", "Jobs", "#1", "MaximumTimeLags"});
    QModelIndex const periods = rowAt(model, request, {"Scenario", "Resources", "#0", "UnavailabilityPeriods"});
    QModelIndex const targets = rowAt(model, request, {"Scenario", "TargetDemand", "Targets"});
    // These indexes are used again after the additions. An addition goes below its list row, so
    // none of the three rows changes its own position.
    for (QModelIndex const& list : {lags, periods, targets}) {
        // Fails if the entry is missing or disabled. Going on would make little sense, as the
        // dumps below need the new rows.
        ASSERT_TRUE(pickMenuAction(model, list, "Add Element"));
    }
    // This list was empty, so the dump holds the new element alone, including its own row. The
    // optional start index begins blank and unchecked.
    EXPECT_EQ(dumpRows(model, lags), R"(MaximumTimeLag | 0 |
  startDate |  | E C0
  startOperationIndex |  | E C0
  endOperationIndex | 4294967295 | E
  maximumDuration | 0 | E
  ultimateDuration | 0 | E
  violationCost | 1 | E
)");
    // The fixture already has one period at row 0, so the new one is row 1. Starting from that row
    // leaves its caption line out of the text.
    EXPECT_EQ(dumpRows(model, model.index(1, 0, periods)), R"(identifier |  | E
Interval | [0, 1] |
  beginning | 0 | E
  end | 1 | E
)");
    EXPECT_EQ(dumpRows(model, model.index(1, 0, targets)), R"(identifier |  | E
weight | 1 | E
initialVolume | 0 | E
requestedVolume | 1 | E
)");
    // The rows alone could be right while the data is not, so the same additions are looked up in
    // the request the model holds.
    scheduler::Scenario const& scenario = model.getRequest().m_scenario;
    EXPECT_EQ(scenario.m_jobs[1].m_maximumTimeLags.size(), 1u);
    EXPECT_EQ(scenario.m_resources[0].m_unavailabilityPeriods[1].m_interval,
              base::Interval(base::PointInTime(0), base::PointInTime(1)));
    // One target from the fixture and one added.
    EXPECT_EQ(scenario.m_targetDemand.m_targets.size(), 2u);
}

TEST(TreeRequestLayout, DatesOutsideRawSeconds) {
    MasterModel model;
    model.setRequest(layoutFixture());
    // Raw seconds are turned off before the cells are read; the golden text above relies on plain
    // numbers.
    RawSeconds const dates(false);
    QModelIndex const job = rowAt(model, model.getRequestModelIndex(), {"Scenario", "Jobs", "#0"});
    // Comparing variants rather than text checks the type of the value and does not depend on a
    // date format. Paths lead to column 0, so the value is taken from the sibling in column 1.
    EXPECT_EQ(rowAt(model, job, {"dueDate"}).siblingAtColumn(1).data(), QVariant(QDateTime::fromSecsSinceEpoch(500)));
    // A duration of 30 seconds comes back as the time 00:00:30.
    EXPECT_EQ(rowAt(model, job, {"Operations", "#0", "processingDuration"}).siblingAtColumn(1).data(),
              QVariant(QTime(0, 0, 30)));
}

}  // namespace
}  // namespace calvora::test
