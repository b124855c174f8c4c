/*
 * Runs whole fabs from XML files through reading, translation and scheduling. A hand-made fixture
 * is checked in detail against the warnings listed in its own README and against expected jobs,
 * operation counts and families, while a generated fab checks a larger and regular case. Both are
 * run once with the simplified and once with the detailed model, and both end in the same two
 * helpers, which check the operation keys and the resulting schedule.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "scheduler/schedule.h"
#include "zqAdapter/TransformationImpl.h"
#include "zqAdapter/read.h"
#include "zqGenerator/FabGenerator.h"

using namespace zqAdapter;
using Strings = std::vector<std::string>;
using Model = Parameters::Model;
namespace fs = boost::filesystem;

namespace {

fs::path const fabDir = fs::path(TEST_DATA_DIR) / "fab";

using zqTest::ThrowingAssertions;

// The numbered warning lines of the fixture's README, with the fixture's path.
Strings readmeWarnings() {
    // If the README cannot be opened, the loop reads nothing and the list stays empty; the
    // caller's check for seven entries then fails.
    std::ifstream readme((fabDir / "README.md").string());
    Strings warnings;
    std::string line;
    bool inSection = false;
    while (std::getline(readme, line)) {
        if (line.rfind("## ", 0) == 0) {
            // Every second-level heading switches the section on or off, so numbered lists
            // elsewhere in the README are not taken for warnings.
            inSection = line.find("Warnings of the import") != std::string::npos;
        } else if (inSection && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            // Drops the list number: "3. Some text" becomes "Some text".
            std::string warning = line.substr(line.find(". ") + 2);
            std::size_t const at = warning.find("\"fab/");
            if (at != std::string::npos) {
                // Replaces the three letters after the quote by the real directory, so
                // "fab/lots.xml" turns into the full path that the warnings contain. Only the
                // first such path of a line is replaced.
                warning.replace(at + 1, 3, fabDir.string());
            }
            warnings.push_back(warning);
        }
    }
    return warnings;
}

void expectScheduledAndValid(scheduler::Request const& a_request) {
    ThrowingAssertions const assertions;
    scheduler::Response const response = scheduler::schedule(a_request);
    EXPECT_EQ(scheduler::ResponseType::Final, response.m_type);
    EXPECT_NO_THROW(response.assertValid(a_request.m_scenario));
}

// The assignment runs parallel to the request: the outer index is the job, the inner one the
// operation. The sizes are asserted before indexing, since a shorter list would be read past its
// end. A failed assertion leaves this helper only, and the calling test goes on.
void expectOneKeyPerOperation(TransformationImpl const& a_impl) {
    auto const& jobs = a_impl.getSchedulerRequest().m_scenario.m_jobs;
    auto const& assignment = a_impl.getOperationAssignment();
    ASSERT_EQ(jobs.size(), assignment.size());
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        ASSERT_EQ(jobs[j].m_operations.size(), assignment[j].size()) << jobs[j].m_identifier;
        for (auto const& key : assignment[j]) {
            EXPECT_EQ(jobs[j].m_identifier, key.m_lotRouteStepID.m_lotID);
        }
    }
}

struct FabCase {
    char const* name;
    Model model;
    // One count per job, in the order L1, L2, L3, L5, L6 in which the test expects the jobs.
    std::vector<std::size_t> nmbOperations;
    Strings batchFamilies;
    bool warnsAboutBatching;  // the README's first warning
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be shown
// as raw bytes.
void PrintTo(FabCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqFab : public testing::TestWithParam<FabCase> {};

TEST_P(ZqFab, TranslatesToAValidRequestThatSchedules) {
    Parameters parameters;
    parameters.model = GetParam().model;
    // Reading happens before the log is captured, so the comparison below covers the warnings of
    // the translation alone.
    Request request = read(fabDir);
    testSupport::LogCapture const log;
    TransformationImpl const impl(parameters, std::move(request));
    Strings expected = readmeWarnings();
    // Checked before the first entry is erased: erasing from an empty list is undefined, and a
    // README that lost a line would otherwise shorten the expectation unnoticed.
    ASSERT_EQ(7u, expected.size());
    if (!GetParam().warnsAboutBatching) {
        // Leaves six warnings for the model without batching. The comparison covers their order as
        // well as their text.
        expected.erase(expected.begin());
    }
    EXPECT_EQ(expected, zqTest::warnings(log));

    scheduler::Request const& built = impl.getSchedulerRequest();
    EXPECT_NO_THROW(built.assertValid());
    auto const& scenario = built.m_scenario;
    Strings jobs;
    std::vector<std::size_t> nmbOperations;
    for (auto const& job : scenario.m_jobs) {
        jobs.push_back(job.m_identifier);
        nmbOperations.push_back(job.m_operations.size());
    }
    EXPECT_EQ((Strings{"L1", "L2", "L3", "L5", "L6"}), jobs);
    EXPECT_EQ(GetParam().nmbOperations, nmbOperations);
    Strings families;
    for (auto const& family : scenario.m_batchFamilies) {
        families.push_back(family.m_identifier);
    }
    EXPECT_EQ(GetParam().batchFamilies, families);
    // Setup families and resources do not depend on the model, so these numbers hold for both
    // cases, unlike the operation counts and batch families above.
    ASSERT_EQ(2u, scenario.m_setupFamilies.size());
    EXPECT_EQ("H1 - g1", scenario.m_setupFamilies[0].m_identifier);
    EXPECT_EQ(8u, scenario.m_resources.size());
    // Q1 binds L1, L2, L3 from their own S10 and L5 from its recorded start.
    EXPECT_EQ(1u, scenario.m_jobs[0].m_maximumTimeLags.size());
    EXPECT_EQ(1u, scenario.m_jobs[3].m_maximumTimeLags.size());
    // The lag of L5 counts from a stored date, because its start lies before the schedule and no
    // operation of the job can stand for it.
    EXPECT_TRUE(scenario.m_jobs[3].m_maximumTimeLags[0].m_startDate);
    EXPECT_TRUE(scenario.m_jobs[4].m_maximumTimeLags.empty());
    expectOneKeyPerOperation(impl);
    expectScheduledAndValid(built);
}

// The detailed model splits steps more finely, giving L1 22 operations instead of 14, and has no
// batch families.
INSTANTIATE_TEST_SUITE_P(Models, ZqFab,
                         testing::Values(FabCase{"SimplifiedWithBatching",
                                                 Model::SimplifiedWithBatching,
                                                 {14, 13, 13, 7, 13},
                                                 {"FC BC1", "FT BT1", "FW WB1"},
                                                 true},
                                         FabCase{"DetailedWithoutBatching",
                                                 Model::DetailedWithoutBatching,
                                                 {22, 21, 21, 13, 18},
                                                 {},
                                                 false}),
                         zqTest::CaseName());

class ZqGeneratedFab : public testing::TestWithParam<Model> {};

TEST_P(ZqGeneratedFab, FiftyLotsOfFiveStepsTranslateAndSchedule) {
    zqTest::TemporaryDirectory const temporary("zqGenerated-");
    fs::path const directory = temporary.path() / "fab";
    zqGenerator::FabGenerator::Settings settings;
    // Of the 50 lots, the 4th, 24th and 44th are held, which leaves the 47 jobs expected below.
    settings.nmbLots = 50;
    settings.nmbSteps = 5;
    zqGenerator::FabGenerator::generate(directory, settings);
    Parameters parameters;
    parameters.model = GetParam();
    Request request = read(directory);
    // The files are deleted before the translation, which shows that the request holds all it
    // needs and does not go back to them.
    fs::remove_all(directory);
    testSupport::LogCapture const log;
    TransformationImpl const impl(parameters, std::move(request));
    EXPECT_TRUE(zqTest::warnings(log).empty());
    // Held lots (every twentieth from the fourth) are not imported.
    EXPECT_EQ(47u, impl.getSchedulerRequest().m_scenario.m_jobs.size());
    expectOneKeyPerOperation(impl);
    expectScheduledAndValid(impl.getSchedulerRequest());
}

INSTANTIATE_TEST_SUITE_P(Models, ZqGeneratedFab,
                         testing::Values(Model::SimplifiedWithBatching, Model::DetailedWithoutBatching),
                         [](testing::TestParamInfo<Model> const& a_info) {
                             // The name comes from the model's stream output, which must give
                             // letters, digits or underscores and differ between models, as
                             // GoogleTest requires of test names.
                             std::ostringstream name;
                             name << a_info.param;
                             return name.str();
                         });

}  // namespace
