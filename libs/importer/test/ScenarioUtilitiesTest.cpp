/*
 * Tests the helpers that importers apply to a scenario or an objective: parsing a criteria string,
 * dropping resources without demand, and giving default names. The parser is driven by a table
 * whose rows hold either the expected ranks or the kind of failure. The resource tests build small
 * scenarios with scenarioWithDemands, change them in place and read them back through
 * identifiersOf and demandsOf, so that the surviving resources and the renumbered demands are
 * compared separately.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "importer/scenarioUtilities.h"
#include "scheduler/model/InvalidRequestException.h"

namespace importer::test {
namespace {

using scheduler::ObjectiveFunction;
using Criterion = scheduler::CriterionImpact ObjectiveFunction::*;

// Criteria are given as pointers to members, so a row can list the fields that must be ranked and
// the loop can check that the remaining ones were left alone.
struct ObjectiveCase {
    std::string text;
    std::vector<std::pair<Criterion, unsigned>> ranks;  // every other criterion unranked with weight 0
    std::string error;                    // "parse", "invalid" or empty
};

TEST(GetObjectiveFunctionFromString, Table) {
    // The rank is the position among the criteria found, whatever their case: "M-TWC" gives
    // makespan 0 and completion time 1. An empty part between two dashes takes no rank, so
    // "m--twt" yields 0 and 1, while a dash at either end is a parse error.
    std::vector<ObjectiveCase> const cases = {
        {"twt", {{&ObjectiveFunction::m_totalWeightedTardiness, 0}}, ""},
        {"M-TWC", {{&ObjectiveFunction::m_makespan, 0}, {&ObjectiveFunction::m_totalWeightedCompletionTime, 1}}, ""},
        {"tvs-tve-m",
         {{&ObjectiveFunction::m_timeLagViolationSeverity, 0},
          {&ObjectiveFunction::m_timeLagViolationExceedance, 1},
          {&ObjectiveFunction::m_makespan, 2}},
         ""},
        {"MakeSpan", {{&ObjectiveFunction::m_makespan, 0}}, ""},
        {"m--twt", {{&ObjectiveFunction::m_makespan, 0}, {&ObjectiveFunction::m_totalWeightedTardiness, 1}}, ""},
        {"", {}, "parse"},
        {"-m", {}, "parse"},
        {"m-", {}, "parse"},
        {"x", {}, "parse"},
        {"m twt", {}, "parse"},
        {"m-makespan", {}, "invalid"},
    };
    // A criterion missing from this list would go unchecked, both when it is expected and when it
    // is set by mistake.
    std::vector<Criterion> const allCriteria = {
        &ObjectiveFunction::m_makespan,
        &ObjectiveFunction::m_weightedWaitingRatio,
        &ObjectiveFunction::m_totalWeightedCompletionTime,
        &ObjectiveFunction::m_totalWeightedTardiness,
        &ObjectiveFunction::m_maximumLateness,
        &ObjectiveFunction::m_nmbTimeLagViolations,
        &ObjectiveFunction::m_timeLagViolationSeverity,
        &ObjectiveFunction::m_timeLagViolationExceedance,
        &ObjectiveFunction::m_totalScore,
        &ObjectiveFunction::m_overallTargetSatisfaction,
    };
    for (ObjectiveCase const& objectiveCase : cases) {
        SCOPED_TRACE("text: \"" + objectiveCase.text + "\"");
        if (objectiveCase.error == "parse") {
            EXPECT_EQ("Parse error in getObjectiveFunctionFromString",
                      messageOf<base::Exception>([&] { getObjectiveFunctionFromString(objectiveCase.text); }));
            continue;
        }
        // "m-makespan" parses, but both words name the same criterion, and that duplicate is
        // reported with a different exception type than a parse error.
        if (objectiveCase.error == "invalid") {
            EXPECT_THROW(getObjectiveFunctionFromString(objectiveCase.text), scheduler::InvalidRequestException);
            continue;
        }
        ObjectiveFunction const objective = getObjectiveFunctionFromString(objectiveCase.text);
        for (Criterion criterion : allCriteria) {
            // Not found means that the row expects this criterion to be unranked; otherwise the
            // entry supplies the rank, and the weight must be 1.
            auto const expected =
                std::find_if(objectiveCase.ranks.begin(), objectiveCase.ranks.end(),
                             [criterion](auto const& a_entry) { return a_entry.first == criterion; });
            scheduler::CriterionImpact const& impact = objective.*criterion;
            if (expected == objectiveCase.ranks.end()) {
                EXPECT_EQ(scheduler::INVALID_INDEX, impact.m_rank);
                EXPECT_EQ(0.0, impact.m_weight);
            } else {
                EXPECT_EQ(expected->second, impact.m_rank);
                EXPECT_EQ(1.0, impact.m_weight);
            }
        }
    }
}

// Builds resources R0, R1 and so on, plus one job with one operation per demand. Demands are not
// checked against the number of resources, which the out-of-range case relies on.
scheduler::Scenario scenarioWithDemands(unsigned a_nmbResources, std::vector<unsigned> const& a_demands) {
    scheduler::Scenario scenario;
    for (unsigned index = 0; index < a_nmbResources; ++index) {
        scenario.m_resources.emplace_back();
        scenario.m_resources.back().m_identifier = "R" + std::to_string(index);
        // The date equals the original index, so a resource can still be recognised by its data
        // after it has moved.
        scenario.m_resources.back().m_availabilityDate = base::PointInTime(static_cast<int>(index));
    }
    scheduler::Job job;
    for (unsigned demand : a_demands) {
        scheduler::Operation operation;
        operation.m_resources.emplace_back(demand, false);
        job.m_operations.push_back(operation);
    }
    // The job is added even when there are no demands, so a caller that wants no jobs has to clear
    // the list.
    scenario.m_jobs.push_back(job);
    return scenario;
}

std::vector<std::string> identifiersOf(scheduler::Scenario const& a_scenario) {
    std::vector<std::string> result;
    for (scheduler::Resource const& resource : a_scenario.m_resources) {
        result.push_back(resource.m_identifier);
    }
    return result;
}

std::vector<unsigned> demandsOf(scheduler::Scenario const& a_scenario) {
    std::vector<unsigned> result;
    for (scheduler::Operation const& operation : a_scenario.m_jobs.at(0).m_operations) {
        result.push_back(operation.m_resources.at(0).m_resourceIndex);
    }
    return result;
}

TEST(RemoveUnreferencedResources, KeepsDemandedResourcesInOrderAndRenumbers) {
    scheduler::Scenario scenario = scenarioWithDemands(5, {3, 1, 3});
    removeUnreferencedResources(scenario);
    EXPECT_EQ((std::vector<std::string>{"R1", "R3"}), identifiersOf(scenario));
    EXPECT_EQ(base::PointInTime(3), scenario.m_resources[1].m_availabilityDate);
    // R1 and R3 move to indexes 0 and 1, so the demands 3, 1, 3 become 1, 0, 1.
    EXPECT_EQ((std::vector<unsigned>{1, 0, 1}), demandsOf(scenario));
}

TEST(RemoveUnreferencedResources, EdgeCases) {
    scheduler::Scenario allDemanded = scenarioWithDemands(3, {2, 0, 1});
    scheduler::Scenario const before = allDemanded;
    removeUnreferencedResources(allDemanded);
    // Demands in the order 2, 0, 1 must not reorder the resources: with each one referenced, the
    // whole scenario stays equal to its copy.
    EXPECT_TRUE(before == allDemanded);

    scheduler::Scenario withoutJobs = scenarioWithDemands(3, {});
    withoutJobs.m_jobs.clear();
    removeUnreferencedResources(withoutJobs);
    EXPECT_TRUE(withoutJobs.m_resources.empty());

    // An index beyond the list counts as referenced and stays out of range.
    scheduler::Scenario outOfRange = scenarioWithDemands(3, {7, 1});
    removeUnreferencedResources(outOfRange);
    EXPECT_EQ((std::vector<std::string>{"R1"}), identifiersOf(outOfRange));
    // The referenced indexes 1 and 7 are renumbered to 0 and 1. One resource is left, so index 1
    // still points past the end.
    EXPECT_EQ((std::vector<unsigned>{1, 0}), demandsOf(outOfRange));
}

TEST(SetDefaultIdentifiers, NamesResourcesAndJobsByNumber) {
    scheduler::Scenario scenario = scenarioWithDemands(3, {});
    // The helper supplies one job; the second is needed to see the job numbers advance.
    scenario.m_jobs.resize(2);
    setDefaultIdentifiers(scenario, "Job", "Resource", 1);
    EXPECT_EQ((std::vector<std::string>{"Resource 1", "Resource 2", "Resource 3"}), identifiersOf(scenario));
    EXPECT_EQ("Job 1", scenario.m_jobs[0].m_identifier);
    EXPECT_EQ("Job 2", scenario.m_jobs[1].m_identifier);

    // A second call replaces the names given by the first. The last argument is the number of the
    // first item, so with 0 the job at index 1 becomes "Job 1".
    setDefaultIdentifiers(scenario, "Job", "Machine", 0);
    EXPECT_EQ("Machine 0", scenario.m_resources[0].m_identifier);
    EXPECT_EQ("Job 1", scenario.m_jobs[1].m_identifier);
}

}  // namespace
}  // namespace importer::test
