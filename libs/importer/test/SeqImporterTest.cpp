/*
 * Tests the importer that turns a line-based file of jobs, machines, qualifications, masks and
 * setup families into a scheduling request. Each job becomes a graph of operations in which
 * separators without demands enclose the alternatives of a step. Masks are appended to the
 * machines as further resources, and their changes are expressed through one extra setup family
 * per machine, so several expected indexes are offsets past the machines or the file's own
 * families. The remaining tests cover the limit on those extra families, the raw record operator,
 * the file name filter and the exact error texts with their line numbers.
 */
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "base/time/Duration.h"
#include "importer/Collection.h"
#include "importer/LineParser.h"
#include "importer/SeqImporter.h"

namespace importer::test {
namespace {

// An empty a_setupFamily means that the demand asks for no setup, which is what -1 in the file
// turns into.
scheduler::ResourceDemand demand(unsigned a_resource, boost::optional<unsigned> a_setupFamily) {
    scheduler::ResourceDemand result(a_resource, false);
    result.m_setupFamilyIndex = a_setupFamily;
    return result;
}

// One processing alternative: it has a single successor, the separator that closes its step, given
// as an index into the same job's operations.
scheduler::Operation operation(int a_duration, std::vector<scheduler::ResourceDemand> a_demands,
                               unsigned a_successor) {
    scheduler::Operation result;
    result.m_processingDuration = base::Duration(a_duration);
    result.m_resources = std::move(a_demands);
    result.m_successorOperations = {a_successor};
    return result;
}

// A separator has no resource demands and keeps the default duration. It fans out to the
// alternatives of the next step and gathers those of the previous one; with no successors it ends
// the job.
scheduler::Operation separator(std::vector<unsigned> a_successors) {
    scheduler::Operation result;
    result.m_successorOperations = std::move(a_successors);
    return result;
}

TEST(SeqImporter, ReadsTheFixtureIntoAValidRequest) {
    std::vector<scheduler::Request> const requests =
        Collection::instance().getRequests(dataPath("seq/masks.seq.input"));
    // The checks below index into the result, so a wrong count has to stop the test here.
    ASSERT_EQ(1u, requests.size());
    scheduler::Request const& request = requests[0];
    request.assertValid();
    // The first criterion in the file's objective gets rank 0 and the next rank 1, each with
    // weight 1.
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), request.m_objectiveFunction.m_totalWeightedTardiness);
    EXPECT_EQ(scheduler::CriterionImpact(1, 1.0), request.m_objectiveFunction.m_makespan);
    scheduler::Scenario const& scenario = request.m_scenario;

    // Machines with their availability dates, then the masks at their machines.
    std::vector<std::string> const resourceNames = {"Machine 0", "Machine 1", "Machine 2", "Mask 0", "Mask 1"};
    ASSERT_EQ(resourceNames.size(), scenario.m_resources.size());
    for (std::size_t i = 0; i < resourceNames.size(); ++i) {
        EXPECT_EQ(resourceNames[i], scenario.m_resources[i].m_identifier);
    }
    EXPECT_EQ(base::PointInTime(20), scenario.m_resources[2].m_availabilityDate);
    EXPECT_FALSE(scenario.m_resources[2].m_initialSetupFamilyIndex);
    // Machine families follow the two families of the file, so machine m has family 2 + m. The
    // values 3 and 4 therefore place mask 0 at machine 1 and mask 1 at machine 2 at the start.
    EXPECT_EQ(3u, scenario.m_resources[3].m_initialSetupFamilyIndex.value());
    EXPECT_EQ(4u, scenario.m_resources[4].m_initialSetupFamilyIndex.value());
    EXPECT_TRUE(scenario.m_batchFamilies.empty());

    // The file's families by preceding family, then one family per machine with
    // the mask change duration between different machines.
    using Constraints = std::vector<scheduler::SetupConstraint>;
    std::vector<std::pair<std::string, Constraints>> const setupFamilies = {
        {"Family 0", {{0, base::Duration(0)}, {1, base::Duration(7)}}},
        {"Family 1", {{0, base::Duration(5)}, {1, base::Duration(0)}}},
        {"Machine 0", {{2, base::Duration(0)}, {3, base::Duration(30)}, {4, base::Duration(30)}}},
        {"Machine 1", {{2, base::Duration(30)}, {3, base::Duration(0)}, {4, base::Duration(30)}}},
        {"Machine 2", {{2, base::Duration(30)}, {3, base::Duration(30)}, {4, base::Duration(0)}}}};
    ASSERT_EQ(setupFamilies.size(), scenario.m_setupFamilies.size());
    for (std::size_t i = 0; i < setupFamilies.size(); ++i) {
        EXPECT_EQ(setupFamilies[i].first, scenario.m_setupFamilies[i].m_identifier);
        // A constraint pairs the preceding family with the setup time: going from family 1 to
        // family 0 takes 7, the other way 5. Machine families list no constraint for the file's
        // families, and the other way round.
        EXPECT_EQ(setupFamilies[i].second, scenario.m_setupFamilies[i].m_setupConstraints) << i;
    }

    ASSERT_EQ(3u, scenario.m_jobs.size());
    scheduler::Job const& job0 = scenario.m_jobs[0];
    EXPECT_EQ("Job 0", job0.m_identifier);
    EXPECT_EQ(base::PointInTime(100), job0.m_releaseDate);
    EXPECT_EQ(base::PointInTime(100), job0.m_initiationDate);
    EXPECT_EQ(base::PointInTime(500), job0.m_dueDate.value());
    EXPECT_EQ(2u, job0.m_nmbItems);
    EXPECT_EQ(0.5, job0.m_weight);
    // Step 0 on machines 1 (with mask 1) and 2; step 3 on machine 0 with mask 0.
    std::vector<scheduler::Operation> const operations0 = {
        separator({1, 2}), operation(35, {demand(1, 1u), demand(4, 3u)}, 3), operation(40, {demand(2, 0u)}, 3),
        separator({4}),    operation(20, {demand(0, {}), demand(3, 2u)}, 5), separator({})};
    // Operation 0 opens step 0 with alternatives 1 and 2, separator 3 joins them and opens step 3,
    // and 5 ends the job. In demand(4, 3u), resource 4 is mask 1 after three machines, and family
    // 3 is machine 1, so using the mask there requires it to be set up for that machine.
    EXPECT_EQ(operations0, job0.m_operations);

    // Step numbers 0 and 2 are consecutive steps; -1 leaves no due date, 0 is kept.
    scheduler::Job const& job1 = scenario.m_jobs[1];
    std::vector<scheduler::Operation> const operations1 = {separator({1}), operation(10, {demand(0, 1u)}, 2),
                                                           separator({3}), operation(15, {demand(2, {})}, 4),
                                                           separator({})};
    // Each step has one alternative here, yet the separators remain: two steps give five
    // operations.
    EXPECT_EQ(operations1, job1.m_operations);
    EXPECT_FALSE(job1.m_dueDate);
    EXPECT_EQ(1.25, job1.m_weight);
    EXPECT_EQ(base::PointInTime(0), scenario.m_jobs[2].m_dueDate.value());
}

TEST(SeqImporter, AlternativesOnOneMachineAndNoFileFamilies) {
    // Two records of the same job, step and machine are two alternatives.
    scheduler::Request const request = readOne<SeqImporter>("1 2 2 0 0 0 0 M\n0 0 -1 1 1\n0 0\n0 0 1 4 -1 -1\n0 0 1 6 -1 -1\n");
    scheduler::Scenario const& scenario = request.m_scenario;
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), request.m_objectiveFunction.m_makespan);
    // The opening separator, two alternatives and the closing separator make four; merging the
    // records would leave three.
    ASSERT_EQ(4u, scenario.m_jobs[0].m_operations.size());
    EXPECT_EQ(std::vector<unsigned>({1, 2}), scenario.m_jobs[0].m_operations[0].m_successorOperations);
    // Without masks nothing refers to the machine families, so they are not built.
    EXPECT_TRUE(scenario.m_setupFamilies.empty());
}

TEST(SeqImporter, MaskChangesBeyondTheLimitAreRefusedBeforeTheyAreBuilt) {
    // With a mask, n machines need n x n mask change constraints.
    auto const file = [](int a_nmbMachines) {
        // The file has one job and one qualification that uses mask 0, which is what makes the
        // machine families necessary. It has no setup families of its own.
        std::string text = "1 " + std::to_string(a_nmbMachines) + " 1 1 0 5 0 M\n0 0 -1 1 1\n";
        // The third line holds one availability value per machine, so it has to grow with the
        // count in the first line.
        for (int machine = 0; machine < a_nmbMachines; ++machine) {
            text += "0 ";
        }
        return text + "\n0 0 0 4 0 -1\n0\n";
    };
    SeqImporter reader;
    // 317 x 317 = 100489 is the first square above the limit of 100000, while 316 x 316 = 99856
    // still fits, so the two checks pin both sides of the boundary.
    EXPECT_EQ("limits.seq.input: Mask changes between 317 machines need 100489 setup constraints, more than the "
              "limit of 100000",
              messageOf<base::Exception>([&] { readText(reader, file(317), "limits.seq.input"); }));
    // The file brings no families, so the count is exactly one per machine.
    EXPECT_EQ(316u, readText(reader, file(316)).at(0).m_scenario.m_setupFamilies.size());
}

// The operator reads six numbers in a fixed order and does no range check: machine -1 is stored as
// it stands here, while a whole file with that value is refused in the Errors test.
TEST(SeqImporter, QualificationInputOperator) {
    SeqImporter::Qualification qualification;
    std::istringstream("4 7 -1 30 2 -1") >> qualification;
    EXPECT_EQ(4u, qualification.m_jobIndex);
    EXPECT_EQ(7u, qualification.m_stepNumber);
    EXPECT_EQ(-1, qualification.m_machineIndex);
    EXPECT_EQ(30, qualification.m_processingDuration);
    EXPECT_EQ(2, qualification.m_maskIndex);
    EXPECT_EQ(-1, qualification.m_setupFamilyIndex);
}

// The comparison is case-sensitive in both parts of the extension, and another importer's ".input"
// file is not taken.
TEST(SeqImporter, AcceptsSeqInputFilesOnly) {
    SeqImporter const reader;
    EXPECT_EQ("*.seq.input", reader.getFileFilter());
    EXPECT_TRUE(reader.canRead("b.seq.input"));
    for (char const* name : {"b.SEQ.input", "b.seq", "b.seq.INPUT", "b.cjs.input"}) {
        EXPECT_FALSE(reader.canRead(name)) << name;
    }
}

TEST(SeqImporter, Errors) {
    // One job, machine, qualification, mask and setup family.
    auto const file = [](std::string const& a_qualification, std::string const& a_rest = "0\n0\n") {
        return "1 1 1 1 1 0 0 m\n0 0 -1 1 1\n0\n" + a_qualification + "\n" + a_rest;
    };
    // The unmodified file must be valid, or the failures below could come from something other
    // than the field each row changes.
    EXPECT_NO_THROW(readOne<SeqImporter>(file("0 0 0 5 0 0")).assertValid());
    std::vector<std::pair<std::string, std::string>> const lineErrors = {
        {"", "Error in line 0: Failed to read from stream. Expected the number of jobs, found the end of the input."},
        {"1 1 1 1 1 0 0 m\n0 0 -1 1 x\n", "Error in line 2: Failed to read from stream. Expected the weight of a "
                                         "job, found \"x\"."},
        {file("0 0 0 5 0 y"), "Error in line 4: Failed to read from stream. Expected the setup family of a "
                              "qualification, found \"y\"."},
        {file("1 0 0 5 0 0"), "Error in line 4: Job 1 of a qualification is not below the number of jobs 1"},
        {file("0 0 1 5 0 0"), "Error in line 4: Machine 1 of a qualification is outside 0 to 0"},
        {file("0 0 -1 5 0 0"), "Error in line 4: Machine -1 of a qualification is outside 0 to 0"},
        {file("0 0 0 5 1 0"), "Error in line 4: Mask 1 of a qualification is neither -1 nor below the number of "
                              "masks 1"},
        {file("0 0 0 5 0 -2"), "Error in line 4: Setup family -2 of a qualification is neither -1 nor below the "
                               "number of setup families 1"},
        {file("0 1 0 5 0 0"), "Error in line 4: The first step of job 0 is 1, expected 0"},
        // The file ends within the mask block or the setup matrix.
        {file("0 0 0 5 0 0", ""), "Error in line 4: Failed to read from stream. Expected the location of a mask, "
                                  "found the end of the input."},
        {file("0 0 0 5 0 0", "0\n"), "Error in line 5: Failed to read from stream. Expected a setup duration, "
                                     "found the end of the input."},
        {"4000000000 1 1 1 1 0 0 m\n0 0 -1 1 1\n", "Error in line 2: Failed to read from stream. Expected the "
                                                   "number that opens a job, found the end of the input."},
    };
    for (auto const& [text, message] : lineErrors) {
        EXPECT_EQ(message, messageOf<LineParser::Exception>([&] { readOne<SeqImporter>(text); })) << text;
    }
    // A bad location, a negative duration and an unknown objective raise other exception types
    // than the table's, with the line and the expectation added in parentheses after the original
    // message.
    EXPECT_EQ("Invalid location for mask 0 (line 5: the mask stands at machine 1, expected a machine below 1)",
              messageOf<base::Exception>([&] { readOne<SeqImporter>(file("0 0 0 5 0 0", "1\n0\n")); }));
    EXPECT_EQ("Invalid Duration: -5 (line 4: the processing duration of a qualification is negative, expected 0 "
              "seconds or more)",
              messageOf<base::Duration::OverflowException>([&] { readOne<SeqImporter>(file("0 0 0 -5 0 0")); }));
    EXPECT_EQ("Invalid Duration: -3 (line 6: a setup duration is negative, expected 0 seconds or more)",
              messageOf<base::Duration::OverflowException>(
                  [&] { readOne<SeqImporter>(file("0 0 0 5 0 0", "0\n-3\n")); }));
    EXPECT_EQ("Parse error in getObjectiveFunctionFromString (line 1: objective \"x\", expected the criteria m, "
              "makespan, twt, twc, tvs or tve joined by '-')",
              messageOf<base::Exception>([] { readOne<SeqImporter>("0 0 0 0 0 0 0 x\n"); }));

    std::istringstream failed;
    failed.setstate(std::ios::failbit);
    SeqImporter reader;
    EXPECT_EQ("Error in line 0: The input cannot be read",
              messageOf<LineParser::Exception>([&] { reader.getRequests(failed, "b.seq.input"); }));
}

}  // namespace
}  // namespace importer::test
