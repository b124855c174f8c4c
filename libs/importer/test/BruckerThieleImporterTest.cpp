/*
 * Tests the Brucker-Thiele reader on small texts: the scenario it builds, the files it accepts and
 * the messages for bad input. Contents are parsed from memory through readOne or readText, while
 * canRead is tried on fixture files. The texts hold a line with the numbers of machines, jobs and
 * families, a line per job, the initial setup times and then a square matrix of setup times.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "importer/BruckerThieleImporter.h"
#include "importer/LineParser.h"

namespace importer::test {
namespace {

TEST(BruckerThieleImporter, JobsFamiliesAndSetupMatrix) {
    // 2 machines, 2 jobs, 2 families; job 1: (4 s, machine 1, family 1), (3 s, machine 2, family 2)
    scheduler::Request const request = readOne<BruckerThieleImporter>("2 2 2\n2 4 1 1 3 2 2\n1 6 2 1\n1 2\n0 5\n7 0\n");
    scheduler::Scenario const& scenario = request.m_scenario;
    ASSERT_EQ(2u, scenario.m_resources.size());
    // Index 0 is an additional family for the initial state, in which the machine starts.
    EXPECT_EQ(0u, scenario.m_resources[1].m_initialSetupFamilyIndex.value());
    EXPECT_EQ("Resource 2", scenario.m_resources[1].m_identifier);
    ASSERT_EQ(2u, scenario.m_jobs.size());
    scheduler::Job const& job1 = scenario.m_jobs[0];
    EXPECT_EQ("Job 1", job1.m_identifier);
    ASSERT_EQ(2u, job1.m_operations.size());
    // The operations of a job form a chain: the first leads to index 1 and the last leads nowhere.
    EXPECT_EQ(std::vector<unsigned>{1}, job1.m_operations[0].m_successorOperations);
    EXPECT_TRUE(job1.m_operations[1].m_successorOperations.empty());
    // The file's "3 2 2" is 3 s on machine 2 with family 2. The machine number drops to index 1,
    // but the family keeps its number because index 0 is taken by the initial state.
    scheduler::ResourceDemand demand(1, false);
    demand.m_setupFamilyIndex = 2u;
    EXPECT_EQ(demand, job1.m_operations[1].m_resources.at(0));
    EXPECT_EQ(base::Duration(3), job1.m_operations[1].m_processingDuration);
    EXPECT_TRUE(scenario.m_jobs[1].m_operations.at(0).m_successorOperations.empty());

    ASSERT_EQ(3u, scenario.m_setupFamilies.size());
    EXPECT_TRUE(scenario.m_setupFamilies[0].m_setupConstraints.empty());
    // Constraints belong to the family being set up and name the one before it. Matrix rows are
    // the preceding families, so family 1 takes 1 from the initial times "1 2", then 0 and 7 from
    // the first column of "0 5" and "7 0".
    std::vector<scheduler::SetupConstraint> const family1 = {
        {0, base::Duration(1)}, {1, base::Duration(0)}, {2, base::Duration(7)}};
    std::vector<scheduler::SetupConstraint> const family2 = {
        {0, base::Duration(2)}, {1, base::Duration(5)}, {2, base::Duration(0)}};
    EXPECT_EQ(family1, scenario.m_setupFamilies[1].m_setupConstraints);
    EXPECT_EQ(family2, scenario.m_setupFamilies[2].m_setupConstraints);
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), request.m_objectiveFunction.m_makespan);
}

TEST(BruckerThieleImporter, NoFamilies) {
    scheduler::Request const request = readOne<BruckerThieleImporter>("1 1 0\n0\n");
    // The family of the initial state exists even when the file declares none.
    EXPECT_EQ(1u, request.m_scenario.m_setupFamilies.size());
}

TEST(BruckerThieleImporter, AcceptsDatFilesWithTwoBlanksInTheFirstLine) {
    BruckerThieleImporter reader;
    EXPECT_EQ("*.dat", reader.getFileFilter());
    EXPECT_TRUE(reader.canRead(dataPath("bruckerthiele/two-jobs.dat")));
    EXPECT_TRUE(reader.canRead(dataPath("bruckerthiele/crlf.dat")));
    for (char const* name : {"bruckerthiele/two-jobs.DAT", "bruckerthiele/three-blanks.dat",
                             "bruckerthiele/trailing-blank.dat", "bruckerthiele/tab.dat",
                             "bruckerthiele/empty-first-line.dat"}) {
        EXPECT_FALSE(reader.canRead(dataPath(name))) << name;
    }
    EXPECT_TRUE(refusesUnopenedFile(reader, dataPath("bruckerthiele/missing.dat")));
}

TEST(BruckerThieleImporter, Errors) {
    std::vector<std::pair<std::string, std::string>> const cases = {
        {"2 1\n", "Error in line 1: Expected the number of machines, jobs and setup families"},
        {"1 1 1\n2 4 1 1\n", "Error in line 2: Expected the operations of job 1"},
        {"1 1 1\n1 4 1 1\n5\n", "Error in line 3: Expected the setup time from family 1 to family 1"},
        {"1 1 1\n1 4 1 1\n", "Error in line 2: Expected the initial setup time of family 1"},
        {"1 1 1\n1 4 2 1\n0 0\n", "Error in line 2: Machine number 2 is out of range 1 to 1"},
        {"1 1 0\n1 4 1 1\n", "Error in line 2: Setup family 1 is out of range 1 to 0"},
        {"1 1 1\n1 4 1 x\n0 0\n", "Error in line 2: Expected the operations of job 1"},
        // A family count is taken only as far as the file holds setup times.
        {"1 1 70000\n1 4 1 1\n", "Error in line 2: Expected the initial setup time of family 1"},
        {"1 4000000000 1\n1 4 1 1\n", "Error in line 2: Expected the operations of job 2"},
    };
    for (auto const& [text, message] : cases) {
        SCOPED_TRACE(text);
        BruckerThieleImporter reader;
        EXPECT_EQ(message, messageOf<LineParser::Exception>([&] { readText(reader, text); }));
    }
    BruckerThieleImporter reader;
    EXPECT_EQ("Invalid Duration: -2 (line 3: a duration is negative, expected 0 seconds or more)",
              messageOf<base::Duration::OverflowException>([&] { readText(reader, "1 1 1\n1 4 1 1\n0 -2\n"); }));
}

}  // namespace
}  // namespace importer::test
