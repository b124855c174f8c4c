/*
 * Feeds CJS texts to the importer and compares the scheduler request that comes out, or the exact
 * exception message, with expected values. A text goes through readOne into a request, and two
 * small builders produce the operations that a job should then hold. In that operation graph a
 * step becomes an opening separator, one operation per machine that can run it, and a closing
 * separator, and successor indices chain the steps of a job. The tests keep no state between them.
 * The error tables pin wording, line numbers and exception types, so changing a message in the
 * importer means changing it here too.
 */
#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "base/time/Duration.h"
#include "importer/CJSImporter.h"
#include "importer/Collection.h"
#include "importer/LineParser.h"

namespace importer::test {
namespace {

// Builds the expected operation for one machine alternative of a step. Such an operation has a
// single successor, the separator that closes its step. Whole operations are compared with ==, so
// fields not set here are expected at their defaults.
scheduler::Operation operation(unsigned a_machine, int a_duration, unsigned a_batchFamily, unsigned a_family,
                               unsigned a_successor) {
    scheduler::Operation result;
    result.m_processingDuration = base::Duration(a_duration);
    result.m_batchFamilyIndex = a_batchFamily;
    scheduler::ResourceDemand demand(a_machine, false);
    demand.m_setupFamilyIndex = a_family;
    result.m_resources.push_back(demand);
    result.m_successorOperations = {a_successor};
    return result;
}

// Separators carry neither a duration nor a resource. An opening one lists the alternatives of its
// step, a closing one leads to the next step, and the last one of a job has an empty list.
scheduler::Operation separator(std::vector<unsigned> a_successors) {
    scheduler::Operation result;
    result.m_successorOperations = std::move(a_successors);
    return result;
}

TEST(CJSImporter, ReadsTheFixtureIntoTheRequest) {
    // The capture has to exist before the import runs, or the record looked up below would be
    // missed.
    testSupport::LogCapture log;
    scheduler::Request const request = readOne<CJSImporter>(fileText(dataPath("cjs/three-jobs.cjs.input")));
    std::vector<std::string> const records = log.lines();
    // Searching the list lets other records appear beside this one. The 6 is not the number of
    // machine alternatives: jobs 0 and 1 alone have 3 + 5 = 8 of them.
    EXPECT_NE(records.end(), std::find(records.begin(), records.end(), "info importer: Imported 6 operations."));

    request.assertValid();
    EXPECT_EQ("", request.m_identifier);
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), request.m_objectiveFunction.m_totalWeightedTardiness);
    EXPECT_FALSE(request.m_objectiveFunction.m_makespan.isEnabled());
    scheduler::Scenario const& scenario = request.m_scenario;

    // The size is asserted, not just expected, because the indexing that follows would run out of
    // bounds on a shorter list.
    ASSERT_EQ(3u, scenario.m_resources.size());
    EXPECT_EQ("Machine 0", scenario.m_resources[0].m_identifier);
    EXPECT_EQ("Machine 2", scenario.m_resources[2].m_identifier);

    // One batch family per family and machine, with that machine's capacity.
    std::vector<std::pair<std::string, unsigned>> const batchFamilies = {
        {"Family 0, Machine 0", 1}, {"Family 0, Machine 1", 4}, {"Family 1, Machine 2", 2},
        {"Family 2, Machine 1", 4}, {"Family 2, Machine 2", 2}};
    // The order matters as well as the content: operations refer to batch families by position.
    // Family 1 on machine 2, for example, is entry 2, which is the index used by the last
    // alternative of job 0 below.
    ASSERT_EQ(batchFamilies.size(), scenario.m_batchFamilies.size());
    for (std::size_t i = 0; i < batchFamilies.size(); ++i) {
        EXPECT_EQ(batchFamilies[i].first, scenario.m_batchFamilies[i].m_identifier);
        EXPECT_EQ(batchFamilies[i].second, scenario.m_batchFamilies[i].m_maxNmbJobsPerBatch);
        EXPECT_EQ(4294967295u, scenario.m_batchFamilies[i].m_maxNmbItemsPerBatch);
    }

    // Row: following family, column: preceding family; diagonal and zeros kept.
    ASSERT_EQ(3u, scenario.m_setupFamilies.size());
    // Row 0 reads as follows: family 0 needs 0 after itself, 5 after family 1 and 7 after family
    // 2. The matrix is not symmetric, since family 1 after family 0 takes 9, so a transposed
    // import would fail here.
    int const matrix[3][3] = {{0, 5, 7}, {9, 0, 3}, {4, 6, 0}};
    for (unsigned family = 0; family < 3; ++family) {
        EXPECT_EQ("Family " + std::to_string(family), scenario.m_setupFamilies[family].m_identifier);
        std::vector<scheduler::SetupConstraint> expected;
        for (unsigned preceding = 0; preceding < 3; ++preceding) {
            expected.emplace_back(preceding, base::Duration(matrix[family][preceding]));
        }
        EXPECT_EQ(expected, scenario.m_setupFamilies[family].m_setupConstraints) << family;
    }

    ASSERT_EQ(3u, scenario.m_jobs.size());
    scheduler::Job const& job0 = scenario.m_jobs[0];
    EXPECT_EQ("Job 0", job0.m_identifier);
    EXPECT_EQ(base::PointInTime(0), job0.m_releaseDate);
    EXPECT_EQ(base::PointInTime(500), job0.m_dueDate.value());
    EXPECT_EQ(2.0, job0.m_weight);
    // Step 0 can run on two machines and takes indices 0 to 3: opening separator, two
    // alternatives, closing separator. Step 1 has one machine and takes indices 4 to 6. Both
    // alternatives of step 0 lead to 3, which leads on to 4.
    std::vector<scheduler::Operation> const operations0 = {
        separator({1, 2}), operation(0, 30, 0, 0, 3), operation(1, 40, 1, 0, 3), separator({4}),
        separator({5}),    operation(2, 25, 2, 1, 6), separator({})};
    EXPECT_EQ(operations0, job0.m_operations);
    ASSERT_EQ(1u, job0.m_maximumTimeLags.size());
    scheduler::MaximumTimeLag const& lag0 = job0.m_maximumTimeLags[0];
    // A lag starts either at a date or at an operation, and the one not used stays unset. This lag
    // starts at an operation, that of job 1 at a date.
    EXPECT_FALSE(lag0.m_startDate);
    EXPECT_EQ(0u, lag0.m_startOperationIndex.value());
    // Step indices of the file become operation indices. Step 0 fills 0 to 3, so 4 is the opening
    // separator of step 1, not its machine operation at 5.
    EXPECT_EQ(4u, lag0.m_endOperationIndex);
    EXPECT_EQ(base::Duration(100), lag0.m_maximumDuration);
    EXPECT_EQ(base::Duration(200), lag0.m_ultimateDuration);
    EXPECT_EQ(5.0, lag0.m_violationCost);

    // A due date of 0 is kept while another job has a later one.
    scheduler::Job const& job1 = scenario.m_jobs[1];
    EXPECT_EQ(base::PointInTime(0), job1.m_dueDate.value());
    EXPECT_EQ(base::PointInTime(10), job1.m_releaseDate);
    EXPECT_EQ(base::PointInTime(0), job1.m_initiationDate);
    // The 11 operations are three steps with 1, 2 and 2 alternatives plus two separators each: 3 +
    // 4 + 4. The steps therefore open at 0, 3 and 7, which explains the successors {4, 5} of
    // operation 3 and the lag that ends at 7.
    ASSERT_EQ(11u, job1.m_operations.size());
    EXPECT_EQ(std::vector<unsigned>({4, 5}), job1.m_operations[3].m_successorOperations);
    ASSERT_EQ(1u, job1.m_maximumTimeLags.size());
    // The lag counts from 0, which is the initiation date of the job and not its release date of
    // 10.
    EXPECT_EQ(base::PointInTime(0), job1.m_maximumTimeLags[0].m_startDate.value());
    EXPECT_FALSE(job1.m_maximumTimeLags[0].m_startOperationIndex);
    EXPECT_EQ(7u, job1.m_maximumTimeLags[0].m_endOperationIndex);
    EXPECT_EQ(2.0, job1.m_maximumTimeLags[0].m_violationCost);
}

// The text in order: counts of jobs, machines, families and time lags, setup flag and objective; a
// line per job with release date, due date, weight, number of steps and the family of each step;
// the machine capacities; a line per family with its number of machines and pairs of machine and
// duration. So "2 0 3 1 4" means two machines: machine 0 takes 3 and machine 1 takes 4.
TEST(CJSImporter, WithoutSetupBlock) {
    // Family 0 on machines 0 (capacity 1) and 1 (capacity 4); family 1 has no machine.
    scheduler::Request const request = readOne<CJSImporter>("2 2 2 0 0 m\n0 0 1 0\n0 0 1 2 0 1\n1 4\n2 0 3 1 4\n0\n");
    scheduler::Scenario const& scenario = request.m_scenario;
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), request.m_objectiveFunction.m_makespan);
    // Setup families exist even with the setup flag at 0, one per family, but without a name or
    // constraints, so the family indices in the resource demands still point at an entry.
    ASSERT_EQ(2u, scenario.m_setupFamilies.size());
    EXPECT_EQ("", scenario.m_setupFamilies[0].m_identifier);
    EXPECT_TRUE(scenario.m_setupFamilies[0].m_setupConstraints.empty());
    // Every due date 0: all are removed.
    EXPECT_FALSE(scenario.m_jobs[0].m_dueDate);
    EXPECT_FALSE(scenario.m_jobs[1].m_dueDate);
    // A job without steps is the single separator 0.
    EXPECT_EQ(std::vector<scheduler::Operation>{separator({})}, scenario.m_jobs[0].m_operations);
    // A step of a family without machines: its start separator leads to its closing one.
    std::vector<scheduler::Operation> const operations = {separator({1, 2}), operation(0, 3, 0, 0, 3),
                                                          operation(1, 4, 1, 0, 3),  separator({4}),
                                                          separator({5}),           separator({})};
    // Step 0 fills indices 0 to 3. Step 1 belongs to the family without machines and shrinks to
    // its two separators, 4 and 5, so the chain through the job stays connected.
    EXPECT_EQ(operations, scenario.m_jobs[1].m_operations);
    EXPECT_EQ(1u, scenario.m_batchFamilies[0].m_maxNmbJobsPerBatch);
    EXPECT_EQ(4u, scenario.m_batchFamilies[1].m_maxNmbJobsPerBatch);
}

// The same instance with CR LF line ends must give an equal request, both from the importer
// directly and through the registry, which picks the reader from the path.
TEST(CJSImporter, FoldsWindowsLineEnds) {
    scheduler::Request const request = readOne<CJSImporter>(fileText(dataPath("cjs/three-jobs.cjs.input")));
    EXPECT_EQ(request, readOne<CJSImporter>(fileText(dataPath("cjs/crlf.cjs.input"))));
    std::vector<scheduler::Request> const viaRegistry =
        Collection::instance().getRequests(dataPath("cjs/crlf.cjs.input"));
    ASSERT_EQ(1u, viaRegistry.size());
    EXPECT_EQ(request, viaRegistry[0]);
}

TEST(CJSImporter, AcceptsCjsInputFilesOnly) {
    CJSImporter const reader;
    EXPECT_EQ("*.cjs.input", reader.getFileFilter());
    EXPECT_TRUE(reader.canRead("dir/a.cjs.input"));
    // Matching is case-sensitive and needs the whole ending with its leading dot, which is why the
    // bare name "cjs.input" is refused.
    for (char const* name : {"a.CJS.input", "a.cjs.txt", "a.input", "a.cjs.Input", "cjs.input"}) {
        EXPECT_FALSE(reader.canRead(name)) << name;
    }
}

TEST(CJSImporter, Errors) {
    std::string const header = "1 1 1 1 0 twt\n0 0 1 2 0 0\n1\n1 0 5\n";
    std::vector<std::pair<std::string, std::string>> const lineErrors = {
        {"", "Error in line 0: Failed to read from stream. Expected the number of jobs, found the end of the input."},
        {"2 1 1 0 0 twt\n0 0 1 1 0\n", "Error in line 2: Failed to read from stream. Expected the release date of a "
                                       "job, found the end of the input."},
        {"1 1 1 0 0 twt\n0 x 1 1 0\n", "Error in line 2: Failed to read from stream. Expected the due date of a job, "
                                       "found \"x\"."},
        {"1 1 1 0 0 twt\n0 0 1.5 1 0\n", "Error in line 2: Failed to read from stream. Expected the weight of a job, "
                                         "found \"1.5\"."},
        {"1 1 1 0 0 twt\n0 0 1 -1 0\n", "Error in line 2: Failed to read from stream. Expected the number of steps "
                                        "of a job, found \"-1\"."},
        {"1 1 1 0 0 twt\n0 0 1 1 0\n1\n1 0 INF\n", "Error in line 4: Failed to read from stream. Expected the "
                                                  "processing duration of a family, found \"INF\"."},
        {"1 1 1 0 1 twt\n0 0 1 1 0\n1\n1 0 5\n", "Error in line 4: Failed to read from stream. Expected a setup "
                                                 "duration, found the end of the input."},
        {header + "0 0 1 10 20\n", "Error in line 5: Failed to read from stream. Expected the violation cost of a "
                                   "time lag, found the end of the input."},
        // A count far beyond the file fails at its end instead of sizing a list.
        {"4000000000 1 1 0 0 twt\n0 0 1 0\n", "Error in line 2: Failed to read from stream. Expected the release "
                                              "date of a job, found the end of the input."},
        // Machines and families outside the header's counts, named where they stand.
        {"1 2 1 0 0 twt\n0 0 1 1 0\n1 1\n2 1 5 2 5\n", "Error in line 4: Machine 2 of operation family 0 is not "
                                                      "below the 2 machines of the header"},
        {"2 1 2 0 0 twt\n0 0 1 0\n0 0 1 2 1 2\n1\n1 0 5\n1 0 5\n",
         "Error in line 3: Operation family 2 of step 1 of job 1 is not below the 2 families of the header"},
    };
    for (auto const& [text, message] : lineErrors) {
        EXPECT_EQ(message, messageOf<LineParser::Exception>([&] { readOne<CJSImporter>(text); })) << text;
    }

    // A lag line holds job, start step, end step, two durations and a cost. The job has steps 0
    // and 1, so 2 is the first index out of range. In "1 -2 1" both job and start step are wrong
    // and the job is reported, as the valid steps depend on it.
    std::vector<std::pair<std::string, std::string>> const cjsErrors = {
        {"1 1 1 0 2 twt\n", "Error while reading cjs file, value for 'withSetupTimes' too large. (line 1: the setup "
                            "flag is 2, expected 0 or 1)"},
        {header + "1 0 1 10 20 1\n", "Invalid job index (line 5: time lag 0 names job 1, expected a job below 1)"},
        {header + "0 -2 1 10 20 1\n",
         "Invalid initial operation index (line 5: time lag 0 starts at step -2, expected -1 or a step of its job)"},
        {header + "1 -2 1 10 20 1\n", "Invalid job index (line 5: time lag 0 names job 1, expected a job below 1)"},
        {header + "0 2 1 10 20 1\n", "Invalid initial step index 2 of time lag 0: job 0 has 2 steps (line 5)"},
        {header + "0 0 2 10 20 1\n", "Invalid end step index 2 of time lag 0: job 0 has 2 steps (line 5)"},
    };
    for (auto const& [text, message] : cjsErrors) {
        EXPECT_EQ(message, messageOf<CJSImporter::Exception>([&] { readOne<CJSImporter>(text); })) << text;
    }

    // A negative number parses, so it fails as a Duration overflow with the position appended.
    // "INF" in the same place, tested above, is already a parser error.
    EXPECT_EQ("Invalid Duration: -5 (line 4: the processing duration of a family is negative, expected 0 seconds or "
              "more)",
              messageOf<base::Duration::OverflowException>(
                  [] { readOne<CJSImporter>("1 1 1 0 0 twt\n0 0 1 1 0\n1\n1 0 -5\n"); }));
    EXPECT_EQ("Parse error in getObjectiveFunctionFromString (line 1: objective \"x\", expected the criteria m, "
              "makespan, twt, twc, tvs or tve joined by '-')",
              messageOf<base::Exception>([] { readOne<CJSImporter>("0 0 0 0 0 x\n"); }));

    // A stream whose file did not open.
    std::istringstream failed;
    failed.setstate(std::ios::failbit);
    CJSImporter reader;
    EXPECT_EQ("Error in line 0: The input cannot be read",
              messageOf<LineParser::Exception>([&] { reader.getRequests(failed, "a.cjs.input"); }));
}

TEST(CJSImporter, AlternativesBeyondTheLimitAreRefusedBeforeTheyAreBuilt) {
    // 100 steps of a family that 1001 machines can run: 100,100 operations.
    std::string text = "1 1001 1 0 0 TWT\n0 0 1 100";
    for (int step = 0; step < 100; ++step) {
        text += " 0";
    }
    text += "\n";
    for (int machine = 0; machine < 1001; ++machine) {
        text += "1\n";
    }
    // The single family line lists 1001 pairs of machine and duration 1. Each of the 100 steps
    // names this family, so a short text asks for 100 * 1001 = 100100 alternatives, just 100 over
    // the limit.
    text += "1001";
    for (int machine = 0; machine < 1001; ++machine) {
        text += " " + std::to_string(machine) + " 1";
    }
    text += "\n";
    CJSImporter reader;
    EXPECT_EQ("big.cjs.input: The steps of the 1 jobs have 100100 alternative machines, more than the limit of "
              "100000",
              messageOf<base::Exception>([&] { readText(reader, text, "big.cjs.input"); }));
}

TEST(CJSImporter, TimeConstraintStreamOperators) {
    CJSImporter::TimeConstraint constraint;
    std::istringstream("3 -1 2 10 20 7") >> constraint;
    EXPECT_EQ(3u, constraint.m_jobIndex);
    // The start step is signed because -1 is a valid value meaning that the lag does not start at
    // a step. Job and end step are unsigned.
    EXPECT_EQ(-1, constraint.m_initialStepIndex);
    EXPECT_EQ(2u, constraint.m_endStepIndex);
    EXPECT_EQ(base::Duration(20), constraint.m_ultimateDuration);
    EXPECT_EQ(7u, constraint.m_violationCost);
    // An infinite duration is written as the word INF. The other five fields must come out as they
    // were read, in the same order.
    constraint.m_maximumDuration = base::Duration::infinity();
    std::ostringstream text;
    text << constraint;
    EXPECT_EQ("3 -1 2 INF 20 7", text.str());
}

}  // namespace
}  // namespace importer::test
