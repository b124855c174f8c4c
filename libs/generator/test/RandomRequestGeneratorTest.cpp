/*
 * Runs the random request generator over many seeds and settings and checks the requests against
 * the rules they must keep. Most tests start from the default settings, change a few fields and
 * pass the generated request to checkRequest, which goes down through the scenario to each job,
 * its route and its time lags. Settings whose ranges hold a single value make exact results
 * predictable, so later tests compare durations and dates with numbers worked out by hand. The
 * last part passes the generator a callback that it asks whether to go on, and measures how much
 * memory it holds when told to stop.
 */
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/optional/optional_io.hpp>

#include "DefaultConfiguration.h"
#include "base/archive/persistence.h"
#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "base/log/Logging.h"
#include "generator/RandomRequestGenerator.h"
#include "importer/CJSExporter.h"
#include "scheduler/schedule.h"

using generator::RandomRequestGenerator;

namespace {

using base::Duration;
using base::PointInTime;
using Configuration = generator::RandomRequestGeneratorConfiguration;

// Expected both for a reversed range in the settings and for a draw that has no value to choose
// from.
std::string const REVERSED = "RandomRequestGenerator: Maximum must not be smaller than minimum.";

// Keeps the info records of request validation out of the test output.
class QuietLogging : public ::testing::Environment {
public:
    // googletest runs this before the first test. It also owns the registered object and deletes
    // it, which is why the pointer below is not released.
    void SetUp() override { base::log::setup(L"no-such-directory/log.ini"); }
};
::testing::Environment* const quietLogging = ::testing::AddGlobalTestEnvironment(new QuietLogging);

// Turns a request into text, so that two requests can be compared as a whole, including parts that
// have no equality operator.
std::string archive(scheduler::Request const& a_request) {
    std::ostringstream stream;
    base::persistence::saveToStream(a_request, stream);
    return stream.str();
}

// Expects the generation to fail with a std::runtime_error of that text.
void expectFailure(Configuration const& a_configuration, std::string const& a_message, std::uint32_t a_seed = 1) {
    // Used where the text matters and not just the type. An exception that is no
    // std::runtime_error leaves the function and fails the calling test.
    try {
        RandomRequestGenerator::generate(a_configuration, a_seed);
        ADD_FAILURE() << "no exception";
    } catch (std::runtime_error const& exception) {
        EXPECT_EQ(a_message, exception.what());
    }
}

// Both conditions are needed. An operation without resources but with a processing time is real
// work, as in the middle of a chain whose resource was acquired by its first operation.
bool isSeparator(scheduler::Operation const& a_operation) {
    return a_operation.m_resources.empty() && a_operation.m_processingDuration == Duration(0);
}

// The separator operations of a generated job in route order (their index order).
std::vector<unsigned> getSeparators(scheduler::Job const& a_job) {
    // Index order can stand for route order because successors have higher indices than the
    // operation they follow.
    std::vector<unsigned> separators;
    for (unsigned i = 0; i < a_job.m_operations.size(); ++i) {
        if (isSeparator(a_job.m_operations[i])) {
            separators.push_back(i);
        }
    }
    return separators;
}

// Position of the operation in the separator list, or the list's size.
std::size_t positionOf(std::vector<unsigned> const& a_separators, unsigned a_operation) {
    // A result equal to the size means "not a separator"; callers compare with the size before
    // they use the position as an index.
    return static_cast<std::size_t>(std::find(a_separators.begin(), a_separators.end(), a_operation) -
                                    a_separators.begin());
}

// Numbering does not start alike everywhere: resources, targets, batch families and jobs count
// from 1, unavailability periods and setup families from 0. The first batch family is "Family 1",
// the first setup family "Setup Family 0".
void checkIdentifiers(scheduler::Scenario const& a_scenario) {
    for (std::size_t i = 0; i < a_scenario.m_resources.size(); ++i) {
        scheduler::Resource const& resource = a_scenario.m_resources[i];
        EXPECT_EQ("Resource " + std::to_string(i + 1), resource.m_identifier);
        for (std::size_t j = 0; j < resource.m_unavailabilityPeriods.size(); ++j) {
            EXPECT_EQ("UnavailabilityPeriod " + std::to_string(j), resource.m_unavailabilityPeriods[j].m_identifier);
        }
    }
    for (std::size_t i = 0; i < a_scenario.m_targetDemand.m_targets.size(); ++i) {
        EXPECT_EQ("Target " + std::to_string(i + 1), a_scenario.m_targetDemand.m_targets[i].m_identifier);
    }
    for (std::size_t i = 0; i < a_scenario.m_setupFamilies.size(); ++i) {
        EXPECT_EQ("Setup Family " + std::to_string(i), a_scenario.m_setupFamilies[i].m_identifier);
    }
    for (std::size_t i = 0; i < a_scenario.m_batchFamilies.size(); ++i) {
        EXPECT_EQ("Family " + std::to_string(i + 1), a_scenario.m_batchFamilies[i].m_identifier);
    }
    for (std::size_t i = 0; i < a_scenario.m_jobs.size(); ++i) {
        EXPECT_EQ("Job " + std::to_string(i + 1), a_scenario.m_jobs[i].m_identifier);
    }
}

// Stages alternate with separators; between two stages the separator is doubled
// exactly when time lags may be drawn. Every stage of these configurations has a
// chain. Within a stage no batch family opens two chains.
void checkRoute(scheduler::Job const& a_job, std::vector<unsigned> const& a_separators, bool a_doubled) {
    // Protects front and back below, which are undefined on an empty list. A failed ASSERT leaves
    // this helper but not its caller, so the remaining checks of the job still run.
    ASSERT_FALSE(a_separators.empty());
    EXPECT_EQ(0U, a_separators.front());
    EXPECT_EQ(a_job.m_operations.size() - 1, a_separators.back());
    // For two stages of one operation each the separators are 0, 2, 3, 5 with doubling. Step 1 (0
    // to 2) has an operation in between, step 2 (2 to 3) does not, step 3 (3 to 5) does again, so
    // just the even steps are adjacent. Without doubling they are 0, 2, 4, and no two are
    // adjacent.
    for (std::size_t i = 1; i < a_separators.size(); ++i) {
        bool const adjacent = a_separators[i] == a_separators[i - 1] + 1;
        // With doubling: 0, close 1, open 2, close 2, ..., close m.
        bool const expectAdjacent = a_doubled && i % 2 == 0;
        EXPECT_EQ(expectAdjacent, adjacent) << "separator " << a_separators[i];
    }
    // With doubling each stage has an opening and a closing separator, so m stages give 2m. A job
    // without stages keeps a single one and is left out by the size condition.
    if (a_doubled && a_separators.size() > 1) {
        EXPECT_EQ(0U, a_separators.size() % 2);
    }
    // The successors of an opening separator are the first operations of its chains. Closing
    // separators are visited too, but their successor is the next opening separator, which has no
    // batch family and adds nothing to the set.
    for (std::size_t i = 0; i + 1 < a_separators.size(); ++i) {
        std::set<unsigned> families;
        for (unsigned const first : a_job.m_operations[a_separators[i]].m_successorOperations) {
            boost::optional<unsigned> const& family = a_job.m_operations[first].m_batchFamilyIndex;
            if (family) {
                EXPECT_TRUE(families.insert(*family).second) << "family " << *family << " twice in a stage";
            }
        }
    }
}

// Numbers the possible starts of a lag: 0 is the date, p + 1 the separator at position p. A lag
// that ends at position k may start at the date or at positions 0 to k - 2, which makes k
// different starts. For k = 3 these are the date, s(0) and s(1), numbered 0, 1 and 2.
void checkTimeLags(scheduler::Job const& a_job, std::vector<unsigned> const& a_separators,
                   Configuration const& a_configuration) {
    if (a_configuration.m_timeLagProbability == 0.0) {
        EXPECT_TRUE(a_job.m_maximumTimeLags.empty());
        return;
    }
    std::vector<std::set<std::size_t>> startsPerEnd(a_separators.size());
    // The lags of a job have to be sorted by the position of their end; equal ends are allowed,
    // since several lags may end at one separator.
    std::size_t previousEnd = 0;
    boost::optional<PointInTime> startDate;
    for (scheduler::MaximumTimeLag const& lag : a_job.m_maximumTimeLags) {
        std::size_t const k = positionOf(a_separators, lag.m_endOperationIndex);
        ASSERT_LT(k, a_separators.size()) << "ends at no separator";
        ASSERT_GE(k, 1U);
        EXPECT_GE(k, previousEnd) << "ordered by end";
        previousEnd = k;
        // Exactly one of the two starts is set. The branches below dereference the one they find,
        // so the test of this helper stops here if both or neither are present.
        ASSERT_NE(bool(lag.m_startDate), bool(lag.m_startOperationIndex));
        std::size_t start = 0;
        if (lag.m_startDate) {
            if (startDate) {
                EXPECT_EQ(*startDate, *lag.m_startDate) << "one offset per job";
            }
            startDate = lag.m_startDate;
            // The start date is the release date minus the drawn offset, so the largest offset
            // gives the earliest date. It cannot fall before the initiation date, because valid
            // settings keep the largest offset within the smallest release delay.
            EXPECT_GE(*lag.m_startDate, a_job.m_releaseDate - a_configuration.m_timeLagOffset.m_max);
            EXPECT_LE(*lag.m_startDate, a_job.m_releaseDate - a_configuration.m_timeLagOffset.m_min);
            EXPECT_GE(*lag.m_startDate, a_job.m_initiationDate);
        } else {
            std::size_t const position = positionOf(a_separators, *lag.m_startOperationIndex);
            // Position + 1 must stay below k, so the separator directly before the end is no
            // start. Between s(1) and s(2), the close of one stage and the opening of the next,
            // there would be no processing to measure.
            ASSERT_LT(position + 1, k) << "starts at the separator before its end or later";
            start = position + 1;
        }
        EXPECT_TRUE(startsPerEnd[k].insert(start).second) << "two lags from one start to one end";
        EXPECT_LE(lag.m_maximumDuration, lag.m_ultimateDuration);
        EXPECT_GE(lag.m_violationCost, a_configuration.m_timeLagViolationCost.m_min);
    }
    // Starts at 1 because the first separator ends no lag. At probability 1 each later separator
    // must end at least one; below 1 some may end none, so just the upper bound is checked.
    for (std::size_t k = 1; k < a_separators.size(); ++k) {
        EXPECT_LE(startsPerEnd[k].size(), k);
        if (a_configuration.m_timeLagProbability == 1.0) {
            EXPECT_FALSE(startsPerEnd[k].empty()) << "separator " << a_separators[k] << " ends no lag";
        }
    }
    // At position 1 no separator qualifies as a start, since position + 1 < 1 cannot hold. The
    // date is the one start left, and with it a single lag at most.
    if (a_separators.size() > 1) {
        EXPECT_LE(startsPerEnd[1].size(), 1U);
        if (!startsPerEnd[1].empty()) {
            EXPECT_EQ(0U, *startsPerEnd[1].begin()) << "s(1) ends a date-based lag only";
        }
    }
}

void checkJob(scheduler::Job const& a_job, Configuration const& a_configuration) {
    std::vector<unsigned> const separators = getSeparators(a_job);
    checkRoute(a_job, separators, a_configuration.m_timeLagProbability > 0.0);
    checkTimeLags(a_job, separators, a_configuration);

    EXPECT_EQ(a_configuration.m_addDueDates, bool(a_job.m_dueDate));
    if (a_job.m_dueDate) {
        // The delay is the route duration times the drawn factor, rounded to whole seconds. The
        // bounds are rounded in the same way: rounding keeps order, so a factor within its range
        // gives a delay within the rounded bounds, while unrounded bounds could refuse a correct
        // value.
        double const route = a_job.getTheoreticalRouteDuration().getSeconds();
        double const delay = (*a_job.m_dueDate - a_job.m_releaseDate).getSeconds();
        EXPECT_GE(delay, std::round(route * a_configuration.m_dueDateFactor.m_min));
        EXPECT_LE(delay, std::round(route * a_configuration.m_dueDateFactor.m_max));
    }

    // Remembers the contributions of the first operation without a batch family, against which the
    // later ones are compared. It points into the job, which outlives the loop. Operations with a
    // batch family must carry no contributions in this mode and are left out of the comparison.
    std::vector<scheduler::TargetContribution> const* uniform = nullptr;
    for (unsigned i = 1; i < a_job.m_operations.size(); ++i) {
        scheduler::Operation const& operation = a_job.m_operations[i];
        if (isSeparator(operation)) {
            continue;
        }
        // The probability is tested for exactly 1, because at lower values both outcomes are valid
        // and nothing can be said about a single operation. The same holds for batching below.
        if (a_configuration.m_setupProbability == 1.0) {
            for (scheduler::ResourceDemand const& demand : operation.m_resources) {
                EXPECT_TRUE(demand.m_setupFamilyIndex);
            }
        }
        if (a_configuration.m_batchingProbability == 1.0) {
            EXPECT_TRUE(operation.m_batchFamilyIndex);
        }
        if (!a_configuration.m_targetContributionUniformForSameJob) {
            continue;
        }
        if (operation.m_batchFamilyIndex) {
            EXPECT_TRUE(operation.m_targetContributions.empty());
        } else if (uniform == nullptr) {
            uniform = &operation.m_targetContributions;
        } else {
            EXPECT_EQ(*uniform, operation.m_targetContributions);
        }
    }
}

// Applies the request's own validation first and then the stricter rules of the generator, which
// depend on the settings. The horizon check expects an open end, so settings with a finite horizon
// have a test of their own.
void checkRequest(scheduler::Request const& a_request, Configuration const& a_configuration) {
    EXPECT_NO_THROW(a_request.assertValid());
    scheduler::Scenario const& scenario = a_request.m_scenario;
    checkIdentifiers(scenario);

    double weightSum = 0.0;
    for (scheduler::Target const& target : scenario.m_targetDemand.m_targets) {
        weightSum += target.m_weight;
        EXPECT_EQ(0.0, target.m_initialVolume);
    }
    // The weights of the targets are shares that add up to 1, with a small tolerance for rounding.
    // Without targets the sum is 0, which is why that case is skipped.
    if (!scenario.m_targetDemand.m_targets.empty()) {
        EXPECT_NEAR(1.0, weightSum, 1e-7);
    }
    EXPECT_EQ(PointInTime(0), scenario.m_schedulingHorizon.getBegin());
    EXPECT_TRUE(scenario.m_schedulingHorizon.getEnd().isInfinite());
    if (a_configuration.m_setupProbability == 1.0) {
        for (scheduler::Resource const& resource : scenario.m_resources) {
            EXPECT_TRUE(resource.m_initialSetupFamilyIndex);
        }
    }
    for (scheduler::Job const& job : scenario.m_jobs) {
        SCOPED_TRACE(job.m_identifier);
        checkJob(job, a_configuration);
    }
}

// A named change to the default settings. The variants run through the same test, so a change must
// leave the settings valid and every stage with at least one chain.
struct Variant {
    std::string m_name;
    std::function<void(Configuration&)> m_change;
};

void PrintTo(Variant const& a_variant, std::ostream* a_stream) { *a_stream << a_variant.m_name; }

class RandomRequestGeneratorVariants : public ::testing::TestWithParam<Variant> {};

// Many seeds are needed because one request may not contain the rare combinations. The seed is
// part of the trace, so a failure can be repeated with that one seed.
TEST_P(RandomRequestGeneratorVariants, GivesValidRequestsOverManySeeds) {
    Configuration configuration = makeDefaultConfiguration();
    GetParam().m_change(configuration);
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        scheduler::Request const request = RandomRequestGenerator::generate(configuration, seed);
        EXPECT_GE(request.m_scenario.m_jobs.size(), configuration.m_nmbJobs.m_min);
        EXPECT_LE(request.m_scenario.m_jobs.size(), configuration.m_nmbJobs.m_max);
        checkRequest(request, configuration);
        // A failed ASSERT in a helper returns from that helper alone, so the loop has to ask for
        // failures itself. Stopping at the first bad seed keeps the output short.
        if (HasFailure()) {
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    , RandomRequestGeneratorVariants,
    ::testing::Values(Variant{"Default", [](Configuration&) {}},
                      Variant{"DueDates", [](Configuration& c) { c.m_addDueDates = true; }},
                      Variant{"NoTimeLags", [](Configuration& c) { c.m_timeLagProbability = 0.0; }},
                      Variant{"TimeLagProbabilityOne", [](Configuration& c) { c.m_timeLagProbability = 1.0; }},
                      Variant{"Acquisitions",
                              [](Configuration& c) {
                                  // The default chains have one operation, and acquisition is
                                  // refused unless the maximum exceeds one; the length therefore
                                  // changes with the flag.
                                  c.m_acquireResources = true;
                                  c.m_operationChainLength = {2, 3};
                                  c.m_batchingProbability = 0.0;
                              }},
                      Variant{"SetupProbabilityOne", [](Configuration& c) { c.m_setupProbability = 1.0; }},
                      Variant{"BatchingOne", [](Configuration& c) { c.m_batchingProbability = 1.0; }},
                      Variant{"IndividualTargetContributions",
                              [](Configuration& c) { c.m_targetContributionUniformForSameJob = false; }}),
    [](::testing::TestParamInfo<Variant> const& a_info) { return a_info.param.m_name; });

// Everything fixed but the choices, on a route 0 | 1 | 2 3 | 4 | 5 of two stages
// with one chain of one operation of 10 s each.
Configuration makeFixedConfiguration() {
    // Ranges with equal ends leave one value to draw. The job starts at 100 and is released 20 s
    // later at 120; with an offset of 5 s the date-based lags start at 115. Tests that use these
    // settings compare with numbers derived from them, so changing a value here changes their
    // expectations.
    Configuration configuration = makeDefaultConfiguration();
    configuration.m_nmbResources = {3, 3};
    configuration.m_nmbResourcesPerOperation = {1, 1};
    configuration.m_nmbJobs = {1, 1};
    configuration.m_batchingProbability = 0.0;
    configuration.m_nmbBatchFamilies = {0, 0};
    configuration.m_nmbOperationChains = {2, 2};
    configuration.m_nmbParallelOperationChains = {1, 1};
    configuration.m_processingDuration = {Duration(10), Duration(10)};
    configuration.m_jobInitiationDate = {PointInTime(100), PointInTime(100)};
    configuration.m_jobReleaseDate = {Duration(20), Duration(20)};
    configuration.m_timeLagProbability = 1.0;
    // Asks for three lags at each end, as many as the last separator has starts. Earlier ends have
    // fewer and take what they have: 1, 2 and 3, six in total, whatever the seed.
    configuration.m_timeLagsNmbPerOperation = {3, 3};
    configuration.m_timeLagViolationCost = {2.0, 2.0};
    configuration.m_timeLagOffset = {Duration(5), Duration(5)};
    configuration.m_timeLagMaximumFactor = {1.0, 1.0};
    // This factor is the share added to the maximum duration, not a multiple of it: with 0.5 a
    // maximum of 20 s gives an ultimate duration of 30 s.
    configuration.m_timeLagUltimateFactor = {0.5, 0.5};
    return configuration;
}

}  // namespace

// Reproducibility is checked on the full text, so each draw has to come from the seed. Due dates
// are switched on to include their draws in the comparison.
TEST(RandomRequestGenerator, SameSeedGivesTheSameArchiveAndAnotherSeedAnother) {
    Configuration configuration = makeDefaultConfiguration();
    configuration.m_addDueDates = true;
    std::string const first = archive(RandomRequestGenerator::generate(configuration, 12345));
    EXPECT_EQ(first, archive(RandomRequestGenerator::generate(configuration, 12345)));
    EXPECT_NE(first, archive(RandomRequestGenerator::generate(configuration, 12346)));
}

// No seed is passed, so the request differs from run to run and can be checked against rules but
// not against values. The random seed among its parameters stays the configured one and does not
// reveal how the request was drawn.
TEST(RandomRequestGenerator, ClockSeededGenerationGivesAValidRequest) {
    Configuration const configuration = makeDefaultConfiguration();
    scheduler::Request const request = RandomRequestGenerator::generate(configuration);
    checkRequest(request, configuration);
    EXPECT_EQ(configuration.m_parameters.m_randomSeed, request.m_parameters.m_randomSeed);
    EXPECT_EQ(configuration.m_objectiveFunction, request.m_objectiveFunction);
    EXPECT_TRUE(request.m_identifier.empty());
}

// The expected maximum of a lag is the reference of its end minus that of its start, with the date
// at 0. From s(0) to s(3) this is 30 - 5 = 25, from s(1) to s(3) it is 30 - 15 = 15.
TEST(RandomRequestGenerator, TimeLagDurationsFollowTheShortestProcessingTimes) {
    Configuration const configuration = makeFixedConfiguration();
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        scheduler::Request const request = RandomRequestGenerator::generate(configuration, seed);
        ASSERT_EQ(1U, request.m_scenario.m_jobs.size());
        scheduler::Job const& job = request.m_scenario.m_jobs.front();
        ASSERT_EQ(6U, job.m_operations.size());
        ASSERT_EQ((std::vector<unsigned>{0, 2, 3, 5}), getSeparators(job));
        // References: s(0) 5 (offset), s(1) 15, s(2) 15 + 5 slack, s(3) 30.
        // End s(1): date-based only; s(2): date, s(0); s(3): date, s(0), s(1).
        std::map<std::pair<int, unsigned>, int> expectedBases{{{-1, 2}, 15}, {{-1, 3}, 20}, {{0, 3}, 15},
                                                              {{-1, 5}, 30}, {{0, 5}, 25},  {{2, 5}, 15}};
        ASSERT_EQ(6U, job.m_maximumTimeLags.size());
        for (scheduler::MaximumTimeLag const& lag : job.m_maximumTimeLags) {
            // The value -1 stands for a start at the date, as operation indices begin at 0. The
            // keys hold operation indices, not positions, so s(1) appears as 2.
            int const start = lag.m_startOperationIndex ? static_cast<int>(*lag.m_startOperationIndex) : -1;
            auto const expected = expectedBases.find({start, lag.m_endOperationIndex});
            ASSERT_NE(expectedBases.end(), expected) << start << " to " << lag.m_endOperationIndex;
            EXPECT_EQ(Duration(expected->second), lag.m_maximumDuration);
            // Integer division drops the half second: 15 gives 15 + 7 = 22, and 25 gives 25 + 12 =
            // 37. Due dates, by contrast, round a half up.
            EXPECT_EQ(Duration(expected->second + expected->second / 2), lag.m_ultimateDuration);
            EXPECT_EQ(2.0, lag.m_violationCost);
            if (lag.m_startDate) {
                EXPECT_EQ(PointInTime(115), *lag.m_startDate);
            }
            // A found entry is removed, so a second lag with the same start and end is reported as
            // unexpected. Together with the count of six, this shows that each expected lag occurs
            // once.
            expectedBases.erase(expected);
        }
        EXPECT_NO_THROW(request.assertValid());
    }
}

// With time lags each stage ends with a separator of its own, and lags end
// there too: the CJS format, which holds lags to the start of a step only,
// cannot hold them, and the export names the first such lag.
TEST(RandomRequestGenerator, TimeLagsToTheEndOfAStageAreRefusedByTheCJSExportNamingTheLag) {
    // Operation 2 is the separator that closes the first stage, and the first lag ends there
    // because lags are sorted by their end.
    scheduler::Request const request = RandomRequestGenerator::generate(makeFixedConfiguration(), 0);
    scheduler::MaximumTimeLag const& first = request.m_scenario.m_jobs.at(0).m_maximumTimeLags.at(0);
    ASSERT_EQ(2U, first.m_endOperationIndex);
    try {
        importer::CJSExporter const exporter(request.m_scenario);
        FAIL() << "exported";
    } catch (importer::CJSExporter::Exception const& exception) {
        // The message counts lags and jobs from 1, as a reader would, but gives the operation
        // index as stored, from 0.
        EXPECT_STREQ("Cannot find end operation index of time lag 1 of job 1 ('Job 1'): its endOperationIndex 2 "
                     "starts no route step that the CJS format can hold",
                     exception.what());
    }
}

// An operation of infinite duration on every route: the route is infinitely
// long. With one stage the only lag starts at the date and ends behind it, so
// its durations are infinite, and so is the due date; with two stages a lag
// that starts behind it has no finite base.
TEST(RandomRequestGenerator, InfiniteProcessingDurationsMakeTheRouteInfinite) {
    // With one stage the job has three operations: separator, work, separator. The last separator
    // is the one possible end and the date the one possible start, so the start is the finite 115
    // and just the duration is infinite.
    Configuration configuration = makeFixedConfiguration();
    configuration.m_processingDuration = {Duration::infinity(), Duration::infinity()};
    configuration.m_addDueDates = true;
    configuration.m_dueDateFactor = {1.0, 1.0};

    configuration.m_nmbOperationChains = {1, 1};
    scheduler::Job const job = RandomRequestGenerator::generate(configuration, 3).m_scenario.m_jobs.front();
    ASSERT_EQ(3U, job.m_operations.size());
    ASSERT_TRUE(job.m_dueDate);
    EXPECT_TRUE(job.m_dueDate->isInfinite());
    ASSERT_EQ(1U, job.m_maximumTimeLags.size());
    scheduler::MaximumTimeLag const& lag = job.m_maximumTimeLags.front();
    EXPECT_EQ(boost::optional<PointInTime>(PointInTime(115)), lag.m_startDate);
    EXPECT_EQ(2U, lag.m_endOperationIndex);
    EXPECT_TRUE(lag.m_maximumDuration.isInfinite());
    EXPECT_TRUE(lag.m_ultimateDuration.isInfinite());

    // With two stages the lag from s(1) to s(3) lies between two infinite references, which have
    // no difference. Since as many lags are requested as there are starts, this one is chosen for
    // any seed, and the failure does not depend on the seed 3.
    configuration.m_nmbOperationChains = {2, 2};
    try {
        RandomRequestGenerator::generate(configuration, 3);
        ADD_FAILURE() << "no exception";
    } catch (Duration::OverflowException const& exception) {
        EXPECT_STREQ("Duration caused an overflow", exception.what());
    }
}

TEST(RandomRequestGenerator, DueDateRoundsHalfAwayFromZero) {
    Configuration configuration = makeFixedConfiguration();
    configuration.m_addDueDates = true;
    configuration.m_processingDuration = {Duration(5), Duration(5)};
    configuration.m_dueDateFactor = {1.25, 1.25};  // route 10 s: 12.5 s
    scheduler::Job const job = RandomRequestGenerator::generate(configuration, 3).m_scenario.m_jobs.front();
    ASSERT_TRUE(job.m_dueDate);
    // The release date is 120 and the 12.5 s become 13. Rounding halves to the even number would
    // give 12 and a due date of 132, so the test tells the two rules apart.
    EXPECT_EQ(PointInTime(120 + 13), *job.m_dueDate);
}

// A chain drawn with length 0 must not leave a gap in the route: each operation still has to be
// reached from the first. checkRequest is not used, because its route check expects a chain in
// every stage.
TEST(RandomRequestGenerator, EmptyChainsOpenNothing) {
    Configuration configuration = makeDefaultConfiguration();
    configuration.m_operationChainLength = {0, 2};
    configuration.m_batchingProbability = 0.0;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        scheduler::Request const request = RandomRequestGenerator::generate(configuration, seed);
        EXPECT_NO_THROW(request.assertValid());
        for (scheduler::Job const& job : request.m_scenario.m_jobs) {
            // One pass is enough because successors have higher indices, which the ASSERT below
            // confirms. When the loop comes to an operation, each possible predecessor has already
            // marked its successors.
            std::vector<bool> reached(job.m_operations.size(), false);
            reached[0] = true;
            for (unsigned i = 0; i < job.m_operations.size(); ++i) {
                if (!reached[i]) {
                    ADD_FAILURE() << job.m_identifier << ": operation " << i << " is not reached from operation 0";
                    return;
                }
                for (unsigned const successor : job.m_operations[i].m_successorOperations) {
                    ASSERT_GT(successor, i);
                    reached[successor] = true;
                }
            }
        }
    }
}

// The last operation of the chain already demands the acquired resource. That demand must become
// the release without losing its setup family and without a second entry for the same resource.
TEST(RandomRequestGenerator, AcquisitionKeepsASetupFamilyDemandAsTheRelease) {
    Configuration configuration = makeFixedConfiguration();
    // With a single resource the first and the last operation are bound to demand the same one,
    // and with a single setup family the expected index is 0.
    configuration.m_nmbResources = {1, 1};
    configuration.m_nmbSetupFamilies = {1, 1};
    configuration.m_setupProbability = 1.0;
    configuration.m_acquireResources = true;
    configuration.m_operationChainLength = {2, 2};
    configuration.m_timeLagProbability = 0.0;
    scheduler::Request const request = RandomRequestGenerator::generate(configuration, 7);
    scheduler::Job const& job = request.m_scenario.m_jobs.front();
    // Without time lags the separators are not doubled: two stages of two operations and three
    // separators at 0, 3 and 6 make seven. Operations 1 and 2 are the first chain.
    ASSERT_EQ(7U, job.m_operations.size());
    std::vector<scheduler::ResourceDemand> const& first = job.m_operations[1].m_resources;
    std::vector<scheduler::ResourceDemand> const& last = job.m_operations[2].m_resources;
    ASSERT_EQ(1U, first.size());
    EXPECT_TRUE(first.front().m_acquire);
    EXPECT_EQ(boost::optional<unsigned>(0), first.front().m_setupFamilyIndex);
    ASSERT_EQ(1U, last.size());
    EXPECT_FALSE(last.front().m_acquire);
    EXPECT_EQ(boost::optional<unsigned>(0), last.front().m_setupFamilyIndex);
    EXPECT_NO_THROW(request.assertValid());
}

// Operations that need no resource still get an acquisition around the chain. The first operation
// takes the resource, the middle one lists nothing, and the last one releases what the first took.
TEST(RandomRequestGenerator, AcquisitionWithoutDemandsDrawsTheResource) {
    Configuration configuration = makeFixedConfiguration();
    configuration.m_nmbResourcesPerOperation = {0, 0};
    configuration.m_acquireResources = true;
    configuration.m_operationChainLength = {3, 3};
    configuration.m_timeLagProbability = 0.0;
    scheduler::Request const request = RandomRequestGenerator::generate(configuration, 7);
    scheduler::Job const& job = request.m_scenario.m_jobs.front();
    // Two stages of three operations plus separators at 0, 4 and 8 make nine, so the chains begin
    // at 1 and 5.
    ASSERT_EQ(9U, job.m_operations.size());
    for (unsigned const firstIndex : {1U, 5U}) {
        std::vector<scheduler::ResourceDemand> const& first = job.m_operations[firstIndex].m_resources;
        ASSERT_EQ(1U, first.size());
        EXPECT_TRUE(first.front().m_acquire);
        EXPECT_FALSE(first.front().m_setupFamilyIndex);
        EXPECT_TRUE(job.m_operations[firstIndex + 1].m_resources.empty());
        // The resource is one of three and depends on the seed, so the expected release is built
        // from the index found in the first operation. Comparing the whole list also rules out
        // further demands.
        EXPECT_EQ(
            (std::vector<scheduler::ResourceDemand>{scheduler::ResourceDemand(first.front().m_resourceIndex, false)}),
            job.m_operations[firstIndex + 2].m_resources);
    }
}

// An empty job range is valid. The lower bounds are the minima of the default ranges: 8 resources
// and 5 each of targets, setup families and batch families.
TEST(RandomRequestGenerator, WithoutJobsTheShopIsStillGenerated) {
    Configuration configuration = makeDefaultConfiguration();
    configuration.m_nmbJobs = {0, 0};
    scheduler::Request const request = RandomRequestGenerator::generate(configuration, 5);
    EXPECT_TRUE(request.m_scenario.m_jobs.empty());
    EXPECT_GE(request.m_scenario.m_resources.size(), 8U);
    EXPECT_GE(request.m_scenario.m_targetDemand.m_targets.size(), 5U);
    EXPECT_GE(request.m_scenario.m_setupFamilies.size(), 5U);
    EXPECT_GE(request.m_scenario.m_batchFamilies.size(), 5U);
}

// The first and the last separator are the same operation here. A lag needs an end after the first
// separator, so none is made even at probability 1.
TEST(RandomRequestGenerator, AJobWithoutStagesIsOneSeparatorWithoutTimeLags) {
    Configuration configuration = makeDefaultConfiguration();
    configuration.m_nmbOperationChains = {0, 0};
    configuration.m_timeLagProbability = 1.0;
    scheduler::Request const request = RandomRequestGenerator::generate(configuration, 5);
    ASSERT_FALSE(request.m_scenario.m_jobs.empty());
    for (scheduler::Job const& job : request.m_scenario.m_jobs) {
        ASSERT_EQ(1U, job.m_operations.size());
        EXPECT_TRUE(job.m_operations.front().m_successorOperations.empty());
        EXPECT_TRUE(job.m_maximumTimeLags.empty());
    }
    EXPECT_NO_THROW(request.assertValid());
}

// The horizon runs from 0, so the drawn duration is also its end.
TEST(RandomRequestGenerator, FiniteHorizonEndsAtTheDrawnDuration) {
    Configuration configuration = makeDefaultConfiguration();
    configuration.m_horizonDuration = {Duration(5000), Duration(5000)};
    scheduler::Request const request = RandomRequestGenerator::generate(configuration, 5);
    EXPECT_EQ(PointInTime(0), request.m_scenario.m_schedulingHorizon.getBegin());
    EXPECT_EQ(PointInTime(5000), request.m_scenario.m_schedulingHorizon.getEnd());
}

// Each case starts again from the defaults, so one bad setting is at work at a time. Most of them
// show up when a value is drawn and have to pass through the generator with their text unchanged.
TEST(RandomRequestGenerator, FailuresOfTheDrawsReachTheCaller) {
    Configuration configuration = makeDefaultConfiguration();
    configuration.m_nmbSetupFamilies = {0, 0};
    configuration.m_setupProbability = 1.0;
    expectFailure(configuration, REVERSED);

    configuration = makeDefaultConfiguration();
    // Three targets per operation cannot be chosen from two, and this is reported like a reversed
    // range.
    configuration.m_nmbTargets = {2, 2};
    configuration.m_nmbTargetsPerOperation = {3, 3};
    expectFailure(configuration, REVERSED);

    configuration = makeDefaultConfiguration();
    // The maximum is above 2,147,483,647. Read as a signed 32-bit number, 3,000,000,000 is
    // -1,294,967,296, below the minimum of 0. Validation accepts the count, so the failure comes
    // from the draw.
    configuration.m_nmbJobs = {0, 3000000000U};
    expectFailure(configuration, REVERSED);

    configuration = makeDefaultConfiguration();
    // Negative dates can be stored and loaded, but a range that starts below 0 cannot be drawn
    // from.
    configuration.m_jobInitiationDate = {PointInTime(-10), PointInTime(10)};
    expectFailure(configuration, "RandomRequestGenerator: Minimum must not be negative.");

    configuration = makeDefaultConfiguration();
    // Validation does not look at the score range, so the reversed order is found at the first
    // draw from it. The job range below is checked by validation and gives the same text.
    configuration.m_operationScore = {4.0, 1.0};
    expectFailure(configuration, REVERSED);

    configuration = makeDefaultConfiguration();
    configuration.m_nmbJobs = {3, 1};
    expectFailure(configuration, REVERSED);
}

// A period that starts after an infinite gap has no finite begin. The failure comes from the
// interval and keeps its own type, so the type is tested and not the text.
TEST(RandomRequestGenerator, InfiniteGapBeforeAnUnavailabilityFails) {
    Configuration configuration = makeDefaultConfiguration();
    configuration.m_durationBetweenUnavailabilities = {Duration::infinity(), Duration::infinity()};
    EXPECT_THROW(RandomRequestGenerator::generate(configuration, 1), base::Interval::OverflowException);
}

// Shows that generated requests can be scheduled and not just validated. With list scheduling and
// both improvement steps off, the response depends on the construction alone, which keeps the test
// short.
TEST(RandomRequestGenerator, ListScheduledRequestsGiveValidFinalResponses) {
    Configuration configuration = makeDefaultConfiguration();
    configuration.m_addDueDates = true;
    configuration.m_parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
    configuration.m_parameters.m_performHillClimbing = false;
    configuration.m_parameters.m_performSimulatedAnnealing = false;
    // Switched on before the first request is generated, so that it covers generation as well as
    // scheduling, and off again after the loop. The checks inside are EXPECTs, which let the loop
    // finish and the last line be reached after a failed check.
    base::AssertionChecker::enable();
    base::AssertionFailedException::connect();
    for (std::uint32_t seed : {1U, 2U, 3U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        scheduler::Request const request = RandomRequestGenerator::generate(configuration, seed);
        scheduler::Response const response = scheduler::schedule(request);
        EXPECT_EQ(scheduler::ResponseType::Final, response.m_type);
        EXPECT_EQ(request.m_scenario.m_jobs.size(), response.m_jobs.size());
        EXPECT_NO_THROW(response.assertValid(request));
    }
    base::AssertionChecker::disable();
}

// --- stopping

namespace {

// One of everything the generator makes, the rest none.
Configuration makeMinimalConfiguration() {
    // Keeps the work for everything else tiny, so that the thousandth question falls into the one
    // count that a case makes large. No batch families are needed because batching has probability
    // 0, and this also admits a case with very many parallel chains.
    Configuration configuration = makeDefaultConfiguration();
    configuration.m_nmbResources = {1, 1};
    configuration.m_nmbResourcesPerOperation = {1, 1};
    configuration.m_nmbJobs = {1, 1};
    configuration.m_batchingProbability = 0.0;
    configuration.m_nmbBatchFamilies = {0, 0};
    configuration.m_setupProbability = 0.0;
    configuration.m_nmbSetupFamilies = {0, 0};
    configuration.m_nmbOperationChains = {1, 1};
    configuration.m_nmbParallelOperationChains = {1, 1};
    configuration.m_operationChainLength = {1, 1};
    configuration.m_nmbUnavailabilityPeriods = {0, 0};
    configuration.m_timeLagProbability = 0.0;
    configuration.m_nmbTargets = {0, 0};
    configuration.m_nmbTargetsPerOperation = {0, 0};
    return configuration;
}

// Bytes the allocator has handed out and not got back (not counted under a
// sanitizer, whose allocator is its own).
std::size_t bytesInUse() { return ::mallinfo2().uordblks; }

// One count made huge, and the number of the question at which the generation is told to stop.
// That number has to lie beyond the questions asked for the small parts, or the stop would not
// test the large count.
struct LargeCount {
    std::string m_name;
    std::function<void(Configuration&)> m_change;
    // The question answered no: one asked while the large count's items are made.
    std::size_t m_stopAt = 1000;
};

void PrintTo(LargeCount const& a_case, std::ostream* a_stream) { *a_stream << a_case.m_name; }

class RandomRequestGeneratorStop : public ::testing::TestWithParam<LargeCount> {};

}  // namespace

// Whichever count is large (10^8 items, gigabytes and minutes of work), the
// generation asks whether to go on item by item: stopped at a question asked
// while it makes them, it raises GenerationStopped at once, having made little.
TEST_P(RandomRequestGeneratorStop, EndsAtTheFirstQuestionAnsweredNoHavingMadeLittle) {
    Configuration configuration = makeMinimalConfiguration();
    GetParam().m_change(configuration);
    std::size_t const stopAt = GetParam().m_stopAt;
    std::size_t const before = bytesInUse();
    std::size_t nmbQuestions = 0;
    std::size_t grown = 0;
    // Captures by reference, so the counters reach the test even if the generator copies the
    // callable. It answers yes to the questions before stopAt and no from then on.
    auto const shouldContinue = [&]() {
        ++nmbQuestions;
        if (nmbQuestions < stopAt) {
            return true;
        }
        // Measured at the moment of the refusal: once the exception unwinds the stack, the
        // half-made request is freed and the growth can no longer be seen. The comparison comes
        // first because the difference of two unsigned numbers would wrap if memory in use had
        // fallen.
        grown = bytesInUse() > before ? bytesInUse() - before : 0;
        return false;
    };
    EXPECT_THROW(RandomRequestGenerator::generate(configuration, 7, shouldContinue), generator::GenerationStopped);
    // Equality says two things: the generation got as far as this question, and it asked none
    // after the refusal.
    EXPECT_EQ(nmbQuestions, stopAt);
    // The limit is 64 MiB, 67,108,864 bytes, which is less than one byte for each of 10^8 items.
    // Request parts made before the stop fit in easily, a finished large list does not.
    EXPECT_LT(grown, std::size_t(64) << 20);
}

// Setup times need a smaller count because they belong to pairs of families: 20,000 times 20,000
// makes 4 * 10^8. The other direct counts use 10^8 items each.
INSTANTIATE_TEST_SUITE_P(
    , RandomRequestGeneratorStop,
    ::testing::Values(
        LargeCount{"UnavailabilityPeriods", [](Configuration& c) { c.m_nmbUnavailabilityPeriods = {100000000, 100000000}; }},
        LargeCount{"Targets", [](Configuration& c) { c.m_nmbTargets = {100000000, 100000000}; }},
        LargeCount{"SetupTimes", [](Configuration& c) { c.m_nmbSetupFamilies = {20000, 20000}; }},
        LargeCount{"BatchFamilies", [](Configuration& c) { c.m_nmbBatchFamilies = {100000000, 100000000}; }},
        LargeCount{"Jobs", [](Configuration& c) { c.m_nmbJobs = {100000000, 100000000}; }},
        LargeCount{"Stages", [](Configuration& c) { c.m_nmbOperationChains = {100000000, 100000000}; }},
        LargeCount{"ParallelChains", [](Configuration& c) { c.m_nmbParallelOperationChains = {100000000, 100000000}; }},
        LargeCount{"ChainLength", [](Configuration& c) { c.m_operationChainLength = {100000000, 100000000}; }},
        // 40,000 separators, each the end of as many time lags as there are
        // separators before it: 8 * 10^8 lags after 80,000 questions of the route.
        LargeCount{"TimeLags",
                   [](Configuration& c) {
                       c.m_nmbOperationChains = {20000, 20000};
                       // Overrides the probability 0 of the minimal settings, which also doubles
                       // the separators: 20,000 stages give 40,000 of them.
                       c.m_timeLagProbability = 1.0;
                       // More than any separator has starts, so each end takes all it has: 1 + 2 +
                       // ... + 39,999 = 799,980,000 lags. The stop at question 100,000 lies behind
                       // the 80,000 of the route and so within the lags.
                       c.m_timeLagsNmbPerOperation = {100000000, 100000000};
                   },
                   100000}),
    [](::testing::TestParamInfo<LargeCount> const& a_info) { return a_info.param.m_name; });

// The question draws nothing: answered yes throughout, the request is the one
// of a generation never asked.
TEST(RandomRequestGeneratorAsked, AQuestionAnsweredYesChangesNothing) {
    // Due dates and a time lag probability between 0 and 1 bring in draws that a stray draw by the
    // question would shift, so the compared texts would differ.
    Configuration configuration = makeDefaultConfiguration();
    configuration.m_addDueDates = true;
    configuration.m_timeLagProbability = 0.5;
    std::size_t nmbQuestions = 0;
    // The counter is raised before it is compared, so the answer is yes from the first question
    // on. The last check makes sure that questions were asked; otherwise equal texts would prove
    // nothing.
    std::string const asked =
        archive(RandomRequestGenerator::generate(configuration, 99, [&nmbQuestions]() { return ++nmbQuestions > 0; }));
    EXPECT_EQ(asked, archive(RandomRequestGenerator::generate(configuration, 99)));
    EXPECT_GT(nmbQuestions, 0u);
}
