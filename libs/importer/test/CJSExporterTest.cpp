/*
 * Checks the CJS exporter by the text it writes, by what the CJS reader makes of that text, and by
 * the messages of its refusals. Scenarios come from fixtures or from makeJob and makeScenario, and
 * exported turns them into text; a scenario that cannot be expressed is refused by the
 * constructor, before save. The file tests require save to replace a file completely or leave it
 * as it was. The expected texts hold a line of counts, the objective, a line per job, a capacity
 * per machine, a line per machine family, then setup rows and time lags if there are any.
 */
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "importer/CJSExporter.h"
#include "importer/CJSImporter.h"
#include "importer/Collection.h"
#include "importer/OperationAppender.h"
#include "scheduler/model/InvalidRequestException.h"
#include "testSupport/FileSizeLimit.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/ThrowingAssertions.h"

namespace importer::test {
namespace {

std::string exported(scheduler::Scenario const& a_scenario) {
    std::ostringstream text;
    CJSExporter(a_scenario).save(text);
    return text.str();
}

// at(0) raises when the reader returns no request, so a test fails instead of reading past the
// end.
scheduler::Request readCJS(std::string const& a_text) {
    CJSImporter reader;
    return readText(reader, a_text).at(0);
}

// An alternative of a step: machine, duration, batch family, setup family.
struct Alternative {
    unsigned m_machine;
    int m_duration;
    // Both families are optional: {} in the test data leaves one unset, which is not the same as
    // family 0.
    boost::optional<unsigned> m_batchFamily;
    boost::optional<unsigned> m_setupFamily;
};

// A job whose steps are groups of single-operation alternatives.
scheduler::Job makeJob(std::vector<std::vector<Alternative>> const& a_steps, double a_weight = 1.0) {
    scheduler::Job job;
    job.m_weight = a_weight;
    // The appender puts separator operations around each step, and they take indices too. With one
    // alternative per step, step 0 is 0 (opening), 1 (work) and 2 (closing), so step 1 opens at 3.
    // The time lags in the tests below rely on these numbers.
    OperationAppender appender(job.m_operations);
    appender.separate();
    for (std::size_t step = 0; step < a_steps.size(); ++step) {
        // The first step was opened before the loop; a later one needs an opening separator of its
        // own after the closing one before it.
        if (step > 0) {
            appender.separate();
        }
        for (Alternative const& alternative : a_steps[step]) {
            scheduler::Operation operation;
            operation.m_processingDuration = base::Duration(alternative.m_duration);
            operation.m_batchFamilyIndex = alternative.m_batchFamily;
            scheduler::ResourceDemand demand(alternative.m_machine, false);
            demand.m_setupFamilyIndex = alternative.m_setupFamily;
            operation.m_resources.push_back(demand);
            // Starting a component for each operation makes it an alternative beside the others of
            // its step, not a successor of the one before.
            appender.initializeMovableComponent();
            appender.append(std::move(operation));
        }
        appender.separate();
    }
    return job;
}

scheduler::Scenario makeScenario(unsigned a_nmbResources, std::vector<scheduler::Job> a_jobs) {
    scheduler::Scenario scenario;
    // Demands refer to these resources by index, so a valid scenario needs more of them than the
    // highest machine used.
    scenario.m_resources.resize(a_nmbResources);
    scenario.m_jobs = std::move(a_jobs);
    return scenario;
}

TEST(CJSExporter, ExportsTheReadFixtureAndRoundTrips) {
    scheduler::Request const request = readCJS(fileText(dataPath("cjs/three-jobs.cjs.input")));
    testSupport::ThrowingAssertions const checks;
    // The one-machine family comes first; the families keep their machines,
    // capacities, setups (permuted with the families) and the time lags.
    std::string const expected =
        "3 3 3 2 1\nTWT\n"
        "0 500 2 2 1 0\n10 0 1 3 0 2 1\n20 800 3 1 2\n"
        "1\n4\n2\n"
        "1 2 25\n2 0 30 1 40\n2 1 50 2 45\n"
        "0 9 3\n5 0 7\n6 4 0\n"
        "0 0 1 100 200 5\n1 -1 2 300 400 2\n";
    // The job line "20 800 3 1 2" means release 20, due date 800, weight 3 and one step, of family
    // 2. The family line "2 0 30 1 40" holds two machines: 0 with duration 30 and 1 with duration
    // 40.
    std::string const text = exported(request.m_scenario);
    EXPECT_EQ(expected, text);
    // Reading the export and exporting again has to change nothing, so the order of the families
    // is stable after the first pass.
    EXPECT_EQ(text, exported(readCJS(text).m_scenario));
}

TEST(CJSExporter, WorkedCases) {
    // The weights come out as whole numbers: 0.4 and -3 are both written as 1, and 2.5 as 3. A due
    // date that is not set is written as 0, as in "3 0 3 1 0".
    scheduler::Job weighted04 = makeJob({{{0, 5, {}, {}}}}, 0.4);
    weighted04.m_dueDate = base::PointInTime(70);
    scheduler::Job weighted25 = makeJob({{{0, 5, {}, {}}}}, 2.5);
    weighted25.m_releaseDate = base::PointInTime(3);
    scheduler::Job const negative = makeJob({{{0, 5, {}, {}}}}, -3.0);

    // Alternatives on machines 5 and 2 are written machine 2 first; two equal
    // alternatives on machine 1 that differ only in their setup family are one.
    scheduler::Scenario sorting = makeScenario(
        6, {makeJob({{{5, 9, {}, {}}, {2, 8, {}, {}}}}), makeJob({{{1, 4, {}, 0u}, {1, 4, {}, 1u}}}),
            makeJob({{{3, 1, {}, {}}}, {{2, 8, {}, {}}, {5, 9, {}, {}}}})});
    // The demands name setup families 0 and 1, so both have to exist. In the text, machine 3 with
    // duration 1 becomes family 0, machine 1 with duration 4 family 1, and the pair family 2; the
    // jobs therefore list families 2, 1 and "0 2".
    sorting.m_setupFamilies.resize(2);

    // Machine 1 has batch families of capacities 8 and 3, the others none; steps
    // that differ only in their batch family are families of their own.
    scheduler::Scenario capacities = makeScenario(3, {makeJob({{{1, 6, 0u, {}}}}), makeJob({{{1, 6, 1u, {}}}})});
    capacities.m_batchFamilies.resize(2);
    // A machine has a single capacity line, which takes the larger value: 8 for machine 1.
    // Machines without a batch family get 1.
    capacities.m_batchFamilies[0].m_maxNmbJobsPerBatch = 8;
    capacities.m_batchFamilies[1].m_maxNmbJobsPerBatch = 3;

    // A lag from time 0 to step 1, and one from step 0 to step 1 with cost 2.9.
    scheduler::Job lagged = makeJob({{{0, 5, {}, {}}}, {{0, 6, {}, {}}}});
    scheduler::MaximumTimeLag fromZero;
    fromZero.m_startDate = base::PointInTime(0);
    // Index 3 is the separator that opens step 1, since step 0 takes 0 to 2. The lag is written as
    // "0 -1 1 10 INF 1": job 0, -1 for a start at time 0, step 1, then the two durations, the
    // infinite one as INF, and the cost.
    fromZero.m_endOperationIndex = 3;
    fromZero.m_maximumDuration = base::Duration(10);
    fromZero.m_ultimateDuration = base::Duration::infinity();
    scheduler::MaximumTimeLag betweenSteps;
    betweenSteps.m_startOperationIndex = 0;
    betweenSteps.m_endOperationIndex = 3;
    betweenSteps.m_maximumDuration = base::Duration(1);
    betweenSteps.m_ultimateDuration = base::Duration(2);
    // The cost is cut to 2, giving "0 0 1 1 2 2", whereas the weight 2.5 above is written as 3.
    betweenSteps.m_violationCost = 2.9;
    lagged.m_maximumTimeLags = {fromZero, betweenSteps};

    // Setups between the families follow from the setup families of their demands.
    scheduler::Scenario setups =
        makeScenario(1, {makeJob({{{0, 5, {}, 0u}}, {{0, 6, {}, 1u}}})});
    setups.m_setupFamilies.resize(2);
    // Setup family 1 needs 12 after family 0. This gives the rows "0 0" and "12 0": the row is the
    // family being set up, the column the one before it, and a pair without a constraint is 0.
    setups.m_setupFamilies[1].m_setupConstraints = {{0, base::Duration(12)}};

    // The exporter is given a scenario without an objective, and the second line is TWT in each
    // text. An empty scenario still lists a capacity for each of its machines.
    std::vector<std::pair<scheduler::Scenario, std::string>> const cases = {
        {makeScenario(2, {}), "0 2 0 0 0\nTWT\n1\n1\n"},
        {makeScenario(1, {weighted04, weighted25, negative}),
         "3 1 1 0 0\nTWT\n0 70 1 1 0\n3 0 3 1 0\n0 0 1 1 0\n1\n1 0 5\n"},
        {sorting, "3 6 3 0 0\nTWT\n0 0 1 1 2\n0 0 1 1 1\n0 0 1 2 0 2\n1\n1\n1\n1\n1\n1\n"
                  "1 3 1\n1 1 4\n2 2 8 5 9\n"},
        {capacities, "2 3 2 0 0\nTWT\n0 0 1 1 0\n0 0 1 1 1\n1\n8\n1\n1 1 6\n1 1 6\n"},
        {makeScenario(1, {lagged}), "1 1 2 2 0\nTWT\n0 0 1 2 0 1\n1\n1 0 5\n1 0 6\n0 -1 1 10 INF 1\n0 0 1 1 2 2\n"},
        {setups, "1 1 2 0 1\nTWT\n0 0 1 2 0 1\n1\n1 0 5\n1 0 6\n0 0\n12 0\n"},
    };
    testSupport::ThrowingAssertions const checks;
    for (auto const& [scenario, text] : cases) {
        EXPECT_EQ(text, exported(scenario));
    }
}

TEST(CJSExporter, RejectsTimeLagsItCannotExpress) {
    scheduler::Job fromTen = makeJob({{{0, 5, {}, {}}}});
    fromTen.m_releaseDate = base::PointInTime(10);
    fromTen.m_maximumTimeLags.resize(1);
    fromTen.m_maximumTimeLags[0].m_startDate = base::PointInTime(10);
    fromTen.m_maximumTimeLags[0].m_endOperationIndex = 0;
    // The job number here is the index from 0, so the second job is job 1, while the lag is
    // counted from 1.
    EXPECT_EQ("Expected start date of time lag to be zero at job 1: its time lag 1 starts at 1970-01-01T00:00:10.000",
              messageOf<CJSExporter::Exception>([&] { CJSExporter(makeScenario(1, {makeJob({}), fromTen})); }));

    // The closing separator of the last step opens no step. A refused lag is
    // named by its position in its job, and the job as the planner finds it.
    scheduler::Job toEnd = makeJob({{{0, 5, {}, {}}}});
    toEnd.m_maximumTimeLags.resize(1);
    toEnd.m_maximumTimeLags[0].m_startOperationIndex = 0;
    toEnd.m_maximumTimeLags[0].m_endOperationIndex = 2;
    EXPECT_EQ("Cannot find end operation index of time lag 1 of job 1: its endOperationIndex 2 starts no route step "
              "that the CJS format can hold",
              messageOf<CJSExporter::Exception>([&] { CJSExporter(makeScenario(1, {toEnd})); }));

    // Nor does the closing separator of an earlier step (2), whose successor
    // is the next step's start separator (3).
    scheduler::Job fromStepEnd = makeJob({{{0, 5, {}, {}}}, {{0, 6, {}, {}}}});
    fromStepEnd.m_identifier = "L 7";
    // The first lag can be expressed and passes, so the message has to name the second. The empty
    // job in front shows that this message counts jobs from 1.
    fromStepEnd.m_maximumTimeLags.resize(2);
    fromStepEnd.m_maximumTimeLags[0].m_startOperationIndex = 0;
    fromStepEnd.m_maximumTimeLags[0].m_endOperationIndex = 3;
    fromStepEnd.m_maximumTimeLags[1].m_startOperationIndex = 2;
    fromStepEnd.m_maximumTimeLags[1].m_endOperationIndex = 3;
    EXPECT_EQ("Cannot find end operation index of time lag 2 of job 2 ('L 7'): its startOperationIndex 2 starts no "
              "route step that the CJS format can hold",
              messageOf<CJSExporter::Exception>([&] { CJSExporter(makeScenario(1, {makeJob({}), fromStepEnd})); }));

    // The demand names machine 0 in a scenario without machines. This breaks the scheduler's own
    // rules, hence its exception type and not the exporter's.
    scheduler::Scenario invalid = makeScenario(0, {makeJob({{{0, 5, {}, {}}}})});
    EXPECT_THROW(CJSExporter{invalid}, scheduler::InvalidRequestException);
}

TEST(CJSExporter, Separators) {
    scheduler::Job const job = makeJob({{{0, 5, {}, {}}, {1, 5, {}, {}}}, {}, {{0, 4, {}, {}}}});
    // 0 sep (1, 2), 1, 2, 3 sep (4); the step without alternatives: 4 sep (5),
    // 5 sep (6); 6 sep (7), 7, 8 closing separator. Only 0 and 6 open a step.
    std::vector<bool> starts;
    // A separator opens a step only when it leads to work: 3, 4 and 5 lead to further separators,
    // and 8 leads nowhere. The job is passed along because the successors are indices into its
    // operations.
    for (scheduler::Operation const& operation : job.m_operations) {
        starts.push_back(CJSExporter::isStartSeparator(job, operation));
    }
    EXPECT_EQ(std::vector<bool>({true, false, false, false, false, false, true, false, false}), starts);
    // A default operation has neither a demand nor a batch family and counts as a separator; the
    // next checks show that either one makes it work.
    EXPECT_TRUE(CJSExporter::isSeparator(scheduler::Operation()));
    EXPECT_FALSE(CJSExporter::isSeparator(job.m_operations[1]));
    scheduler::Operation batchOnly;
    batchOnly.m_batchFamilyIndex = 0u;
    EXPECT_FALSE(CJSExporter::isSeparator(batchOnly));

    std::vector<scheduler::Operation> const one = {job.m_operations[7]};
    std::vector<scheduler::Operation> const two = {job.m_operations[1], job.m_operations[2]};
    EXPECT_TRUE(CJSExporter::cmpOps(one, two));
    EXPECT_FALSE(CJSExporter::cmpOps(two, one));
    // Sorting needs a strict order, in which a list never comes before itself.
    EXPECT_FALSE(CJSExporter::cmpOps(two, two));
    std::vector<scheduler::Operation> duplicates = {job.m_operations[2], job.m_operations[1], job.m_operations[2]};
    // The input has machines 1, 0 and 1. One duplicate goes, and machine 0 comes first although it
    // stood second.
    CJSExporter::makeUnique(duplicates);
    ASSERT_EQ(2u, duplicates.size());
    EXPECT_EQ(0u, duplicates[0].m_resources[0].m_resourceIndex);
    EXPECT_TRUE(CJSExporter(makeScenario(2, {job})).isValid());
}

using testSupport::FileSizeLimit;

// directory_iterator gives no particular order. The callers expect a single entry, so the names
// are not sorted; a test with more files would have to do that.
std::vector<std::string> directoryEntries(boost::filesystem::path const& a_directory) {
    std::vector<std::string> entries;
    for (boost::filesystem::directory_iterator it(a_directory), end; it != end; ++it) {
        entries.push_back(it->path().filename().string());
    }
    return entries;
}

TEST(CJSExporter, SavesToFiles) {
    scheduler::Request const request = readCJS(fileText(dataPath("cjs/three-jobs.cjs.input")));
    CJSExporter const exporter(request.m_scenario);
    testSupport::TemporaryDirectory const directory("cjs-");
    boost::filesystem::path const path = directory.path() / "export.cjs.input";
    {
        // The inner block closes the stream, so the old content is in the file before save runs.
        std::ofstream stale(path.string());
        stale << "older and much longer content than the export, to be replaced\n";
    }
    exporter.save(path.wstring());
    EXPECT_EQ(exported(request.m_scenario), fileText(path));
    // Nothing but the target may remain, so a temporary file left behind by save would show up
    // here.
    EXPECT_EQ(std::vector<std::string>{"export.cjs.input"}, directoryEntries(directory.path()));
    // The path has to be gone before it is used as a missing directory. If it were still a regular
    // file, the system's reason would be "Not a directory" and the last check would fail.
    boost::filesystem::remove(path);

    std::wstring const missingDirectory = (path / "no" / "such.cjs.input").wstring();
    std::string const message = messageOf<CJSExporter::Exception>([&] { exporter.save(missingDirectory); });
    std::string const front = "Cannot open " + (path / "no" / "such.cjs.input").string() + " for writing: ";
    // rfind from position 0 can match only at the very start, which makes this a prefix test. The
    // next search begins after the prefix, so the reason has to follow the path.
    EXPECT_EQ(0u, message.rfind(front, 0)) << message;
    EXPECT_NE(std::string::npos, message.find("No such file or directory", front.size())) << message;
}

TEST(CJSExporter, AFailedWriteKeepsTheOldFileWholeAndGivesTheReason) {
    scheduler::Request const request = readCJS(fileText(dataPath("cjs/three-jobs.cjs.input")));
    CJSExporter const exporter(request.m_scenario);
    testSupport::TemporaryDirectory const directory("cjs-");
    boost::filesystem::path const path = directory.path() / "export.cjs.input";
    std::string const old = "an earlier export, to be kept whole\n";
    {
        std::ofstream stale(path.string());
        stale << old;
    }
    // Declared outside the block so that the message outlives the limit, which ends before the
    // checks read files or report anything.
    std::string message;
    {
        // Room for a part of the new text only, as on a file system that fills up.
        FileSizeLimit const limit(16);
        message = messageOf<CJSExporter::Exception>([&] { exporter.save(path.wstring()); });
    }
    // "File too large" is the system's text for a write beyond the file size limit.
    EXPECT_EQ("Failed to write " + path.string() + ": File too large", message);
    EXPECT_EQ(old, fileText(path));
    // The failed attempt must leave no partial file beside the old one.
    EXPECT_EQ(std::vector<std::string>{"export.cjs.input"}, directoryEntries(directory.path()));
}

TEST(CJSExporter, RefusesJobsWhoseOperationsFormNoStep) {
    // Readers of chains without separators: every job would be written
    // without work, and read back as an empty instance.
    for (char const* const instance : {"taillard/two-by-two.txt", "jobshop-crlf/jobshop.txt"}) {
        // No reader is named: the collection finds one for each fixture from its path.
        std::vector<scheduler::Request> const requests = Collection::instance().getRequests(dataPath(instance));
        // An assertion that ends the test, because requests[0] is read next.
        ASSERT_FALSE(requests.empty()) << instance;
        EXPECT_EQ("Job 1 ('Job 1') has operations but no route steps that the CJS format can hold",
                  messageOf<CJSExporter::Exception>([&] { CJSExporter{requests[0].m_scenario}; }))
            << instance;
    }
    // One such job among jobs with steps is named by its position counted
    // from 1, and by its identifier when it has one.
    scheduler::Job chain;
    // Two work operations linked directly to each other: no separator leads to them, so no step is
    // found.
    chain.m_operations.resize(2);
    chain.m_operations[0].m_processingDuration = base::Duration(3);
    chain.m_operations[0].m_resources.emplace_back(0, false);
    chain.m_operations[0].m_successorOperations = {1};
    chain.m_operations[1].m_processingDuration = base::Duration(4);
    chain.m_operations[1].m_resources.emplace_back(0, false);
    scheduler::Job const stepped = makeJob({{{0, 5, {}, {}}}});
    EXPECT_EQ("Job 3 has operations but no route steps that the CJS format can hold",
              messageOf<CJSExporter::Exception>([&] { CJSExporter(makeScenario(1, {stepped, stepped, chain})); }));
    // Jobs from makeJob have no identifier, so the quoted name appears in the message only once it
    // is set here.
    chain.m_identifier = "L 17";
    EXPECT_EQ("Job 2 ('L 17') has operations but no route steps that the CJS format can hold",
              messageOf<CJSExporter::Exception>([&] { CJSExporter(makeScenario(1, {stepped, chain})); }));
    // Jobs of separators only have nothing to lose and are written without steps.
    EXPECT_EQ("2 1 1 0 0\nTWT\n0 0 1 1 0\n0 0 1 0\n1\n1 0 5\n", exported(makeScenario(1, {stepped, makeJob({})})));
}

}  // namespace
}  // namespace importer::test
