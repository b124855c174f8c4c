/*
 * Pins down how semicolon-separated job lines become a scheduling request and which message bad
 * input gives. Two sources feed a request: the file name fixes the number of machines and their
 * batch capacity, and the lines supply families, jobs and times. Fixture files are read through
 * the shared Collection, while short inline texts go straight to the reader through readOne.
 * Decimal times end up as whole seconds, so the limits of that conversion are tested as well.
 */
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "base/time/Duration.h"
#include "importer/Collection.h"
#include "importer/LineParser.h"
#include "importer/MoenchImporter.h"

namespace importer::test {
namespace {

TEST(MoenchImporter, ReadsTheFixtureIntoAValidRequest) {
    std::vector<scheduler::Request> const requests =
        Collection::instance().getRequests(dataPath("moench/test_data_100.txt"));
    ASSERT_EQ(1u, requests.size());
    scheduler::Request const& request = requests[0];
    request.assertValid();
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), request.m_objectiveFunction.m_totalWeightedTardiness);
    EXPECT_FALSE(request.m_objectiveFunction.m_makespan.isEnabled());
    EXPECT_EQ(0.99999, request.m_parameters.m_simulatedAnnealingParameters.m_coolingFactor);
    scheduler::Scenario const& scenario = request.m_scenario;

    // Instance 100: four machines with batch capacity 8.
    ASSERT_EQ(4u, scenario.m_resources.size());
    EXPECT_EQ("Resource 1", scenario.m_resources[0].m_identifier);
    EXPECT_EQ("Resource 4", scenario.m_resources[3].m_identifier);
    EXPECT_TRUE(scenario.m_setupFamilies.empty());
    // Families are numbered as they first appear: fB 0, fA 1.
    ASSERT_EQ(8u, scenario.m_batchFamilies.size());
    // There is one batch family per pair of job family and machine, 2 * 4 here, at index family *
    // 4 + machine. Index 5 is 1 * 4 + 1, so family fA on the second machine, Resource 2.
    EXPECT_EQ("Family fB (Resource 1)", scenario.m_batchFamilies[0].m_identifier);
    EXPECT_EQ("Family fA (Resource 2)", scenario.m_batchFamilies[5].m_identifier);
    for (scheduler::BatchFamily const& batchFamily : scenario.m_batchFamilies) {
        EXPECT_EQ(8u, batchFamily.m_maxNmbItemsPerBatch);
        // This is the largest 32-bit unsigned value, so the 8 items limit a batch, not its number
        // of jobs.
        EXPECT_EQ(4294967295u, batchFamily.m_maxNmbJobsPerBatch);
    }

    ASSERT_EQ(3u, scenario.m_jobs.size());
    scheduler::Job const& job1 = scenario.m_jobs[0];
    EXPECT_EQ("Job j1", job1.m_identifier);
    EXPECT_EQ(base::PointInTime(1500), job1.m_dueDate.value());
    EXPECT_EQ(2.5, job1.m_weight);
    EXPECT_EQ(base::PointInTime(0), job1.m_releaseDate);
    // Operation 0 needs no machine and leads to one alternative per machine; the four alternatives
    // meet again in operation 5, which makes 1 + 4 + 1 operations.
    ASSERT_EQ(6u, job1.m_operations.size());
    EXPECT_EQ(std::vector<unsigned>({1, 2, 3, 4}), job1.m_operations[0].m_successorOperations);
    EXPECT_TRUE(job1.m_operations[0].m_resources.empty());
    for (unsigned machine = 1; machine <= 4; ++machine) {
        scheduler::Operation const& operation = job1.m_operations[machine];
        EXPECT_EQ(base::Duration(250), operation.m_processingDuration);
        EXPECT_EQ(std::vector<scheduler::ResourceDemand>{scheduler::ResourceDemand(machine - 1, false)},
                  operation.m_resources);
        // Job 1 is in family 0, so 0 * 4 + (machine - 1) equals the resource index. Operation
        // numbers run one ahead of resource indices because operation 0 takes no machine.
        EXPECT_EQ(machine - 1, operation.m_batchFamilyIndex.value());
        EXPECT_EQ(std::vector<unsigned>{5}, operation.m_successorOperations);
    }
    EXPECT_TRUE(job1.m_operations[5].m_successorOperations.empty());

    scheduler::Job const& job2 = scenario.m_jobs[1];
    EXPECT_EQ(base::PointInTime(100), job2.m_releaseDate);
    EXPECT_EQ(base::PointInTime(100), job2.m_initiationDate);
    EXPECT_EQ(base::Duration(500), job2.m_operations[1].m_processingDuration);
    // Job 2 is in family 1 and operation 3 stands for the third machine: 1 * 4 + 2 = 6.
    EXPECT_EQ(6u, job2.m_operations[3].m_batchFamilyIndex.value());
    EXPECT_EQ(base::PointInTime(4000), scenario.m_jobs[2].m_dueDate.value());

    // Windows line ends; instance 3 has three machines with capacity 4.
    scheduler::Request const crlf = Collection::instance().getRequests(dataPath("moench/test_data_3.txt")).at(0);
    EXPECT_EQ(3u, crlf.m_scenario.m_resources.size());
    EXPECT_EQ(4u, crlf.m_scenario.m_batchFamilies.at(0).m_maxNmbItemsPerBatch);
    EXPECT_EQ(scenario.m_jobs[2].m_dueDate, crlf.m_scenario.m_jobs.at(2).m_dueDate);
}

TEST(MoenchImporter, TheFileNameSelectsMachinesAndCapacity) {
    struct Case {
        std::string m_instance;
        unsigned m_nmbMachines;
        unsigned m_capacity;
    };
    // The pairs 26/27, 53/54 and 134/135 lie on both sides of a change in machines or capacity.
    // Text without leading digits, x1, gives the same result as number 0, and 54b the same as 54.
    // A number too large for the integer types lands in the last group, like 999.
    std::vector<Case> const cases = {{"0", 3, 4},   {"26", 3, 4},  {"27", 3, 8},  {"53", 3, 8},
                                     {"54", 4, 4},  {"100", 4, 8}, {"108", 5, 4}, {"134", 5, 4},
                                     {"135", 5, 8}, {"140", 5, 8}, {"999", 5, 8}, {"x1", 3, 4},
                                     {"54b", 4, 4}, {"99999999999999999999", 5, 8}};
    for (Case const& c : cases) {
        scheduler::Scenario const scenario = readOne<MoenchImporter>("f;j;1;1;1;0;\n", "test_data_" + c.m_instance + ".txt").m_scenario;
        EXPECT_EQ(c.m_nmbMachines, scenario.m_resources.size()) << c.m_instance;
        EXPECT_EQ(c.m_capacity, scenario.m_batchFamilies.at(0).m_maxNmbItemsPerBatch) << c.m_instance;
    }

    for (auto const& [name, message] : std::vector<std::pair<std::string, std::string>>{
             {"test_data.txt", "Unexcpected filename"},
             {"test_data_.txt", "Unexcpected filename"},
             {"data_test_123.txt", "Filename is expected to start with 'test_data_'"},
             {"test_data_12.csv", "Filename is expected to end with '.txt'"}}) {
        EXPECT_EQ(message, messageOf<std::logic_error>([&] { readOne<MoenchImporter>("f;j;1;1;1;0;\n", name); })) << name;
    }
    // The name is checked before the stream is looked at.
    std::istringstream failed;
    failed.setstate(std::ios::failbit);
    MoenchImporter reader;
    EXPECT_EQ("Unexcpected filename", messageOf<std::logic_error>([&] { reader.getRequests(failed, "a.txt"); }));
    EXPECT_EQ("Error in line 0: The input cannot be read",
              messageOf<LineParser::Exception>([&] { reader.getRequests(failed, "test_data_1.txt"); }));
}

TEST(MoenchImporter, AcceptsTxtFilesWithSevenFields) {
    MoenchImporter const reader;
    EXPECT_EQ("*.txt", reader.getFileFilter());
    EXPECT_TRUE(reader.canRead(dataPath("moench/test_data_100.txt")));
    EXPECT_TRUE(reader.canRead(dataPath("moench/test_data_3.txt")));
    EXPECT_TRUE(reader.canRead(dataPath("moench/other-name-100.txt")));
    for (char const* name : {"moench/test_data_7.txt", "moench/test_data_100.TXT", "taillard/two-by-two.txt"}) {
        EXPECT_FALSE(reader.canRead(dataPath(name))) << name;
    }
    EXPECT_TRUE(refusesUnopenedFile(reader, dataPath("moench/missing.txt")));
    // Accepted by its content, rejected by its name.
    EXPECT_EQ("Filename is expected to start with 'test_data_'",
              messageOf<std::logic_error>(
                  [] { Collection::instance().getRequests(dataPath("moench/other-name-100.txt")); }));
}

TEST(MoenchImporter, ScalingAndErrors) {
    // The values fit scaling by 1000, adding a half and cutting toward zero: 0.4 + 0.5 gives 0,
    // and -2 + 0.5 = -1.5 gives -1. The upper limit is the largest 32-bit signed integer;
    // 2147483648 is one above it and throws.
    EXPECT_EQ(2500, MoenchImporter::round(2.5));
    EXPECT_EQ(0, MoenchImporter::round(0.0004));
    EXPECT_EQ(0, MoenchImporter::round(-0.0004));
    EXPECT_EQ(-1, MoenchImporter::round(-0.002));
    EXPECT_EQ(2147483647, MoenchImporter::round(2147483.647));
    EXPECT_THROW(MoenchImporter::round(2147483.648), std::out_of_range);

    // The sign is judged after scaling: -0.0004 becomes 0 and is accepted, while -0.002 below
    // becomes -1 and is refused. A blank before a number is accepted too.
    scheduler::Job const almostZero = readOne<MoenchImporter>("f;j; 1;1;-0.0004;0;\n", "test_data_0.txt").m_scenario.m_jobs.at(0);
    EXPECT_EQ(base::Duration(0), almostZero.m_operations.at(1).m_processingDuration);
    EXPECT_EQ("Invalid Duration: -1 (line 1: field 4 (processing time) \"-0.002\" scaled by 1000 is negative, "
              "expected 0 seconds or more)",
              messageOf<base::Duration::OverflowException>(
                  [] { readOne<MoenchImporter>("f;j;1;1;-0.002;0;\n", "test_data_0.txt"); }));

    // Messages count fields from 0 and lines from 1. Six fields suffice, so in the third case the
    // first line passes without its last semicolon and the second is reported. An empty line at
    // the end counts as a job line with 0 fields. The ready time 3e6 scales to 3000000000, above
    // the limit of 2147483647.
    std::vector<std::pair<std::string, std::string>> const cases = {
        {"", "Error in line 1: Expected a job line, found an empty input"},
        {"f;j;1;1;1\n", "Error in line 1: Expected at least 6 fields separated by ';', found 5"},
        {"f;j;1;1;1;0\nf;j;1;1\n", "Error in line 2: Expected at least 6 fields separated by ';', found 4"},
        {"f;j;1;1;1;0;\n\n", "Error in line 2: Expected at least 6 fields separated by ';', found 0"},
        {"f;j;x;1;1;0;\n", "Error in line 1: Field 2 (due date) is not a number: \"x\""},
        {"f;j;1;1;;0;\n", "Error in line 1: Field 4 (processing time) is not a number: \"\""},
        {"f;j;1;w;1;0;\n", "Error in line 1: Field 3 (weight) is not a number: \"w\""},
        {"f;j;1;1;1;3e6;\n", "Error in line 1: Field 5 (ready time) does not fit whole seconds: 3e+06"},
    };
    for (auto const& [text, message] : cases) {
        EXPECT_EQ(message, messageOf<LineParser::Exception>([&] { readOne<MoenchImporter>(text, "test_data_0.txt"); })) << text;
    }
}

}  // namespace
}  // namespace importer::test
