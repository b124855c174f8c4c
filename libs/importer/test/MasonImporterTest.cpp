/*
 * Checks MasonImporter against a fixture file whose numbers the expectations are worked out from,
 * and against altered copies of it. The main test reads the file through Collection and follows
 * jobs, machines, batch families and setup families into the finished request, with expectStep
 * comparing one step of a job at a time. The error cases take the fixture text, change one place
 * with fixtureWith or cut it off, and compare the message including its line number. Inserting or
 * removing lines in the fixture therefore shifts many expected messages.
 */
#include <fstream>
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
#include "importer/MasonImporter.h"

namespace importer::test {
namespace {

// If the file cannot be opened, the result is an empty string and no error is raised here.
// fixtureWith then reports that the text it wants to replace is absent.
std::string fixture() {
    std::ifstream file(dataPath("mason/two-jobs.dat").string());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The fixture with the first occurrence of a text replaced.
std::string fixtureWith(std::string const& a_original, std::string const& a_replacement) {
    std::string text = fixture();
    std::string::size_type const position = text.find(a_original);
    // A replacement that finds nothing would leave a valid fixture and make an error case
    // misleading, so the absence is reported with the text searched for. The test goes on with the
    // unchanged fixture. Since the first occurrence is replaced, a_original must be long enough to
    // hit the intended line.
    EXPECT_NE(std::string::npos, position) << a_original;
    if (position != std::string::npos) {
        text.replace(position, a_original.size(), a_replacement);
    }
    return text;
}

// One operation per machine of a step, each with its own demand.
struct Alternative {
    // Index into the scenario's resources, counted from 0 across all tool groups.
    unsigned m_resource;
    // Empty for steps that are not batched.
    boost::optional<unsigned> m_batchFamily;
};

// Checks the separator at index a_separator, the alternatives that follow it directly, and that
// they all lead to the next separator. All alternatives share one duration and one setup family;
// they differ in resource and batch family.
void expectStep(scheduler::Job const& a_job, unsigned a_separator, std::vector<Alternative> const& a_alternatives,
                int a_duration, boost::optional<unsigned> a_setupFamily) {
    // Keeps the highest index read below, a_separator plus the number of alternatives, inside the
    // operation list. A failed ASSERT leaves just this function, so the calling test continues
    // with its next step.
    ASSERT_LT(a_separator + a_alternatives.size() + 1, a_job.m_operations.size() + 1);
    unsigned const closing = a_separator + static_cast<unsigned>(a_alternatives.size()) + 1;
    std::vector<unsigned> starts;
    for (unsigned i = 0; i < a_alternatives.size(); ++i) {
        starts.push_back(a_separator + 1 + i);
        scheduler::Operation const& operation = a_job.m_operations[a_separator + 1 + i];
        EXPECT_EQ(base::Duration(a_duration), operation.m_processingDuration);
        EXPECT_EQ(a_alternatives[i].m_batchFamily, operation.m_batchFamilyIndex);
        // Comparing a complete demand in a list of one also rules out further resources and
        // unexpected values in the other fields of the demand.
        scheduler::ResourceDemand demand(a_alternatives[i].m_resource, false);
        demand.m_setupFamilyIndex = a_setupFamily;
        EXPECT_EQ(std::vector<scheduler::ResourceDemand>{demand}, operation.m_resources);
        EXPECT_EQ(std::vector<unsigned>{closing}, operation.m_successorOperations);
    }
    // The separator must lead to exactly the alternatives listed, in their order, so a missing or
    // additional branch is noticed here.
    EXPECT_EQ(starts, a_job.m_operations[a_separator].m_successorOperations);
}

TEST(MasonImporter, ReadsTheFixtureIntoAValidRequest) {
    testSupport::LogCapture log;
    // Reading through Collection also covers the choice of the importer by path. Further down the
    // same content is given to a MasonImporter directly.
    std::vector<scheduler::Request> const requests = Collection::instance().getRequests(dataPath("mason/two-jobs.dat"));
    ASSERT_EQ(1u, requests.size());
    scheduler::Request const& request = requests[0];
    request.assertValid();
    std::vector<std::string> const records = log.lines();
    // The log is searched for this one record and not compared whole, so other records do not
    // matter.
    EXPECT_NE(records.end(), std::find(records.begin(), records.end(),
                                       "info importer: Patching processing durations to include setup times."));
    EXPECT_EQ(scheduler::CriterionImpact(0, 1.0), request.m_objectiveFunction.m_totalWeightedTardiness);
    EXPECT_FALSE(request.m_objectiveFunction.m_makespan.isEnabled());
    scheduler::Scenario const& scenario = request.m_scenario;

    std::vector<std::string> const resources = {"ToolGroup 1 Machine 1", "ToolGroup 1 Machine 2",
                                                "ToolGroup 1 Machine 3", "ToolGroup 2 Machine 1",
                                                "ToolGroup 2 Machine 2", "ToolGroup 3 Machine 1"};
    ASSERT_EQ(resources.size(), scenario.m_resources.size());
    for (std::size_t i = 0; i < resources.size(); ++i) {
        EXPECT_EQ(resources[i], scenario.m_resources[i].m_identifier);
        // Machines start in setup family 0. The steps below use operation numbers from 2 upwards
        // as setup families, so the initial family differs from theirs.
        EXPECT_EQ(0u, scenario.m_resources[i].m_initialSetupFamilyIndex.value());
    }
    // Per machine of the batching groups 2 and 3, one family per recipe.
    ASSERT_EQ(9u, scenario.m_batchFamilies.size());
    // Families are ordered by machine and then by recipe: i / 3 is the batching machine and i % 3
    // the recipe counted from 0. The recipes allow 4, 6 and 8 jobs, which gives 4 + 2 * (i % 3)
    // for all three machines.
    for (std::size_t i = 0; i < 9; ++i) {
        unsigned const maxBatchSize = 4 + 2 * (i % 3);
        EXPECT_EQ(maxBatchSize, scenario.m_batchFamilies[i].m_maxNmbJobsPerBatch);
        EXPECT_EQ(maxBatchSize, scenario.m_batchFamilies[i].m_maxNmbItemsPerBatch);
    }
    // Setup families are indexed by operation number. The fixture's numbers run from 1 to 9, and
    // family 0 comes on top, which makes ten.
    EXPECT_EQ(10u, scenario.m_setupFamilies.size());

    ASSERT_EQ(2u, scenario.m_jobs.size());
    scheduler::Job const& job1 = scenario.m_jobs[0];
    EXPECT_EQ("Job 1", job1.m_identifier);
    EXPECT_EQ(2.0, job1.m_weight);
    EXPECT_EQ(base::PointInTime(5), job1.m_releaseDate);
    EXPECT_EQ(base::PointInTime(5), job1.m_initiationDate);
    EXPECT_EQ(base::PointInTime(1000), job1.m_dueDate.value());
    // Operation numbers 2, 3 and 4: on the three machines of group 1, lengthened
    // by the largest setup of row 2; the batching steps take their recipe's
    // duration and are never lengthened (row 3 holds 40).
    ASSERT_EQ(10u, job1.m_operations.size());
    // Operation 2 takes 10, and the largest entry in its setup row is 15, so its duration becomes
    // 25 on all three machines. The setup family is the operation number, 2.
    expectStep(job1, 0, {{0, {}}, {1, {}}, {2, {}}}, 10 + 15, 2u);
    // Operation 3 uses recipe 2, whose duration is 200. Its family index is three times the
    // position of the batching machine plus the recipe counted from 0: 0 * 3 + 1 = 1 on resource 3
    // and 1 * 3 + 1 = 4 on resource 4.
    expectStep(job1, 4, {{3, 1u}, {4, 4u}}, 200, {});
    // Resource 5 is the third batching machine, so recipe 1 gives family 2 * 3 + 0 = 6. In job 2
    // the same machine with recipe 3 gives 2 * 3 + 2 = 8.
    expectStep(job1, 7, {{5, 6u}}, 100, {});
    EXPECT_TRUE(job1.m_operations[9].m_successorOperations.empty());

    // Operation numbers 6, 7 and 8; rows 6 and 7 add 7 and 0 (the 99 of row 7
    // is beyond the seven columns).
    scheduler::Job const& job2 = scenario.m_jobs[1];
    EXPECT_EQ("Job 2", job2.m_identifier);
    EXPECT_EQ(base::PointInTime(2000), job2.m_dueDate.value());
    // Three steps with 3, 3 and 1 alternatives make 7 operations, and 4 separators around them
    // bring the total to 11. The second step therefore starts at separator 4 and the third at
    // separator 8.
    ASSERT_EQ(11u, job2.m_operations.size());
    expectStep(job2, 0, {{0, {}}, {1, {}}, {2, {}}}, 20 + 7, 6u);
    expectStep(job2, 4, {{0, {}}, {1, {}}, {2, {}}}, 30, 7u);
    expectStep(job2, 8, {{5, 8u}}, 300, {});

    // Line ends written on Windows read the same.
    EXPECT_EQ(request, Collection::instance().getRequests(dataPath("mason/crlf.dat")).at(0));
    std::ifstream crlf(dataPath("mason/crlf.dat").string());
    MasonImporter reader;
    // Bypasses Collection, so that the reader itself is shown to cope with the carriage returns.
    EXPECT_EQ(request, reader.getRequests(crlf, "crlf.dat").at(0));
}

TEST(MasonImporter, ListHelpers) {
    // The input alternates between an index counted from 1 and its value. Indices 1 and 3 carry 5
    // and 7, and the gap at 2 is filled with 0. An index at the end without a value still extends
    // the list, with 0 in its place. Index 0 lies before the list and throws.
    EXPECT_EQ(std::vector<int>({5, 0, 7}), MasonImporter::removeExplicitIndices({1, 5, 3, 7}));
    EXPECT_EQ(std::vector<int>({5, 0, 0}), MasonImporter::removeExplicitIndices({1, 5, 3}));
    EXPECT_THROW(MasonImporter::removeExplicitIndices({0, 5}), std::out_of_range);
    // The subtraction applies to all values alike, so -1 becomes -2 and is not held at a lower
    // bound.
    EXPECT_EQ(std::vector<int>({0, 4, -2}), MasonImporter::reduceAllByOne({1, 5, -1}));

    LineParser parser(std::cin);
    // The words are taken from this stream and not from the parser. The colon and the equals sign
    // may stand apart, and afterwards the stream must be placed directly behind the assignment, so
    // that the next extraction yields the first value, 1.
    std::istringstream spaced("param d : = 1 2");
    EXPECT_NO_THROW(MasonImporter::expect(parser, spaced, "d"));
    int value = 0;
    spaced >> value;
    EXPECT_EQ(1, value);
}

TEST(MasonImporter, AcceptsDatFilesThatBeginWithTheJobSet) {
    MasonImporter const reader;
    EXPECT_EQ("*.dat", reader.getFileFilter());
    EXPECT_TRUE(reader.canRead(dataPath("mason/two-jobs.dat")));
    EXPECT_TRUE(reader.canRead(dataPath("mason/crlf.dat")));
    // Another format uses the same extension, even the same file name, so the name cannot decide
    // alone and canRead has to look into the file as well.
    for (char const* name : {"mason/two-jobs.DAT", "mason/param-first.dat", "mason/no-blank.dat",
                             "bruckerthiele/two-jobs.dat"}) {
        EXPECT_FALSE(reader.canRead(dataPath(name))) << name;
    }
    // A file that cannot be opened raises an exception and is not answered with false, as its
    // content cannot be judged.
    EXPECT_TRUE(refusesUnopenedFile(reader, dataPath("mason/missing.dat")));
}

TEST(MasonImporter, Errors) {
    std::vector<std::pair<std::string, std::string>> const cases = {
        {fixtureWith("set N", "sett N"), "Error in line 1: Unknown beginning of line: sett"},
        {fixtureWith("param d :=", "param d ="), "Error in line 2: Unexpected end of stream."},
        {fixtureWith("param d :=", "param dd :="), "Error in line 2: Unexpected name dd, expected: d"},
        {fixtureWith("param r :=", "param r :-"), "Error in line 3: Expected assignment (=), found: -"},
        {fixtureWith("param r := 1 5 2 0 ;", "param r :"), "Error in line 3: Expected assignment (=), found: :"},
        {fixtureWith("param w := 1 2", "param w := 1 9999999999"), "Error in line 4: Value 9999999999 of w is out of "
                                                                   "range"},
        {fixtureWith("param setup:", "param setups:"), "Error in line 24: Expected setup:, found setups:"},
        {fixtureWith("param setup:", "set setup:"), "Error in line 24: Expected param, found set"},
        {fixture().substr(0, fixture().find("param BN_recipe")), "Error in line 20: Unknown beginning of line: "},
        {fixture().substr(0, fixture().find("6 7\n")), "Error in line 30: Expected row 6 of 7 of the setup table"},
        // Numbers outside the lists they refer to.
        {fixtureWith("N := 1 2", "N := 1 3"), "Error in line 1: Job number 3 is outside 1 to 2"},
        {fixtureWith("N := 1 2", "N := 1 1"), "Error in line 1: Job number 1 is listed twice"},
        {fixtureWith("d := 1 1000", "d := 3 1000"), "Error in line 2: Index 3 of d is outside 1 to 2 (the number of "
                                                   "jobs)"},
        {fixtureWith("d := 1 1000", "d := 0 1000"), "Error in line 2: Index 0 of d is outside 1 to 2 (the number of "
                                                   "jobs)"},
        {fixtureWith("d := 1 1000 2 2000", "d := 1 1000"), "Error in line 2: d has no value for job 2"},
        {fixtureWith("o := 1 1 2 1", "o := 1 1 2 0"), "Error in line 9: Tool group 0 of operation 2 is below 1"},
        {fixtureWith("o := 1 1 2 1", "o := 1 1 2 4"), "Error in line 22: m_k has no value for tool group 4"},
        {fixtureWith("m_k := 1 3", "m_k := 1 -3"), "Error in line 22: m_k of tool group 1 is negative: -3"},
        {fixtureWith("S := 3 4 8", "S := 3 4 10"), "Error in line 14: Operation number 10 of S is outside 1 to 9"},
        {fixtureWith("recipe_number := 3 2", "recipe_number := 3 5"), "Error in line 15: Recipe 5 of operation 3 is "
                                                                      "outside 1 to 3"},
        {fixtureWith("num_recipe := 3", "num_recipe := 2"), "Error in line 16: num_recipe is 2 but b_max has 3 "
                                                            "values"},
        {fixtureWith("num_recipe := 3", "num_recipe :="), "Error in line 16: num_recipe has no value"},
        {fixtureWith("b_max := 1 4", "b_max := 1 -4"), "Error in line 13: b_max of recipe 1 is negative: -4"},
        {fixtureWith("delta := 1 100 2 200 3 300", "delta := 1 100 2 200"), "Error in line 17: delta has no value "
                                                                           "for recipe 3"},
        // "V" must increase along "N", the first at least 2.
        {fixtureWith("V := 1 5 2 9", "V := 1 5 2 5"), "Error in line 5: V of job 2 is 5, expected at least 6"},
        {fixtureWith("V := 1 5 2 9", "V := 1 1 2 9"), "Error in line 5: V of job 1 is 1, expected at least 2"},
        {fixtureWith("N := 1 2", "N := 2 1"), "Error in line 5: V of job 1 is 5, expected at least 10"},
    };
    for (auto const& [text, message] : cases) {
        // The exception leaves readOne before its check for one request. The expected message
        // labels a failing case, since the text is a whole fixture.
        EXPECT_EQ(message, messageOf<LineParser::Exception>([&] { readOne<MasonImporter>(text); })) << message;
    }

    // Counts that nothing in the file backs cannot exceed the readers' limit.
    for (auto const& [original, replacement] :
         std::vector<std::pair<std::string, std::string>>{{"m_k := 1 3", "m_k := 1 999999999"},
                                                          {"m_k := 1 3", "m_k := 99999999 3"},
                                                          {"b_max := 1 4", "b_max := 88888888 4"}}) {
        // The indices are as critical as the values: a list reaches up to its highest index, so a
        // single large index for m_k or b_max would size it just as a large machine count would.
        std::string const message =
            messageOf<LineParser::Exception>([&] { readOne<MasonImporter>(fixtureWith(original, replacement)); });
        // The three messages differ in their beginning, so just the shared part about the limit is
        // compared.
        EXPECT_NE(std::string::npos, message.find("exceeds the limit of 100000")) << message;
    }

    // Batch families for every batching machine and recipe are refused above the
    // limit before any machine is built.
    EXPECT_EQ("instance: 40001 batching machines and 3 recipes need 120003 batch families, more than the limit of "
              "100000",
              messageOf<base::Exception>(
                  [] { readOne<MasonImporter>(fixtureWith("m_k := 1 3 2 2", "m_k := 1 3 2 40000")); }));

    // These three inputs are refused as negative durations, and the exception type is that of
    // Duration. The row label of the setup table goes through the same check as the times, which
    // is why its message speaks of seconds too.
    EXPECT_EQ("Invalid Duration: -10 (line 8: a value of p is negative, expected 0 seconds or more)",
              messageOf<base::Duration::OverflowException>(
                  [] { readOne<MasonImporter>(fixtureWith("p := 1 0 2 10", "p := 1 0 2 -10")); }));
    EXPECT_EQ("Invalid Duration: -5 (line 26: a setup time is negative, expected 0 seconds or more)",
              messageOf<base::Duration::OverflowException>(
                  [] { readOne<MasonImporter>(fixtureWith("2 0 5 15", "2 0 -5 15")); }));
    EXPECT_EQ("Invalid Duration: -2 (line 26: a row label of the setup table is negative, expected 0 seconds or more)",
              messageOf<base::Duration::OverflowException>(
                  [] { readOne<MasonImporter>(fixtureWith("2 0 5 15", "-2 0 5 15")); }));

    std::istringstream failed;
    failed.setstate(std::ios::failbit);
    MasonImporter reader;
    EXPECT_EQ("Error in line 0: The input cannot be read",
              messageOf<LineParser::Exception>([&] { reader.getRequests(failed, "a.dat"); }));
}

}  // namespace
}  // namespace importer::test
