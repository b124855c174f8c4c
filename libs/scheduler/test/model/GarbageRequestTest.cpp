// Random malformed requests: validation either passes or raises
// InvalidRequestException, and a request that passes is safe for the route
// functions. Documents with spoiled numbers load or raise. Nothing may hang or
// touch memory outside the lists (the sanitizer build checks the latter).
#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "RequestFixtures.h"
#include "base/archive/persistence.h"
#include "scheduler/model/InvalidRequestException.h"

namespace schedulerTest {
namespace {

// Builds small requests in which limits, indices and dates are often wrong. The single random
// engine is the only state, and each draw advances it, so adding, removing or reordering one draw
// changes whatever is generated afterwards for the same seed.
class Garbage {
public:
    explicit Garbage(unsigned a_seed) : m_random(a_seed) {}

    scheduler::Request makeRequest() {
        scheduler::Request request;
        scheduler::Scenario& scenario = request.m_scenario;
        // One request in twenty gets its own horizon. It may begin before time zero, and with a
        // drawn length of 0 it is empty.
        if (chance(0.05)) {
            int const begin = number(-3, 20);
            scenario.m_schedulingHorizon = Interval(PointInTime(begin), PointInTime(begin + number(0, 2)));
        }
        scenario.m_resources.resize(number(0, 3));
        for (scheduler::Resource& resource : scenario.m_resources) {
            // At most two setup families are created below, so an index of 2 or 3 is out of range
            // whatever their number; 0 and 1 depend on the draw.
            resource.m_initialSetupFamilyIndex = maybeIndex(3);
            for (int k = number(0, 3); k > 0; --k) {
                int const begin = number(0, 30);
                // Periods are drawn independently of each other, so they can overlap, come
                // unsorted or have zero length.
                resource.m_unavailabilityPeriods.push_back(makePeriod(begin, begin + number(0, 8), "P"));
            }
        }
        scenario.m_batchFamilies.resize(number(0, 2));
        for (scheduler::BatchFamily& family : scenario.m_batchFamilies) {
            // Zero is among the possible limits, which gives a batch that may hold no job or no
            // item.
            family.m_maxNmbJobsPerBatch = static_cast<unsigned>(number(0, 3));
            family.m_maxNmbItemsPerBatch = static_cast<unsigned>(number(0, 3));
        }
        scenario.m_setupFamilies.resize(number(0, 2));
        for (scheduler::SetupFamily& family : scenario.m_setupFamilies) {
            for (int k = number(0, 2); k > 0; --k) {
                family.m_setupConstraints.emplace_back(static_cast<unsigned>(number(0, 2)), Duration(number(0, 5)));
            }
        }
        scenario.m_targetDemand.m_targets.resize(number(0, 2));
        for (scheduler::Target& target : scenario.m_targetDemand.m_targets) {
            // The regular weights add up to 1, for example 0.5 each for two targets. One in five
            // is replaced by -1.0, which spoils both the sign and the sum. The division is never
            // by zero because the loop body needs at least one target.
            target.m_weight = chance(0.8) ? 1.0 / static_cast<double>(scenario.m_targetDemand.m_targets.size()) : -1.0;
        }
        scenario.m_jobs.resize(number(0, 4));
        for (scheduler::Job& job : scenario.m_jobs) {
            fillJob(job);
        }
        if (chance(0.1)) {
            // The default objective already ranks the makespan at 0, so rank 0 shares its level,
            // rank 1 follows it and rank 2 leaves a gap.
            request.m_objectiveFunction.m_totalScore = scheduler::CriterionImpact(static_cast<unsigned>(number(0, 2)), 1.0);
        }
        if (chance(0.05)) {
            request.m_parameters.m_hillClimbingParameters.m_historyLength = 0;
        }
        return request;
    }

    bool chance(double a_probability) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < a_probability; }
    // Both bounds are included, and a_min must not exceed a_max, as the distribution requires.
    int number(int a_min, int a_max) { return std::uniform_int_distribution<int>(a_min, a_max)(m_random); }

private:
    // An upper bound of 2 yields no index half the time, otherwise 0, 1 or 2.
    boost::optional<unsigned> maybeIndex(int a_max) {
        return chance(0.5) ? boost::none : boost::optional<unsigned>(static_cast<unsigned>(number(0, a_max)));
    }

    void fillJob(scheduler::Job& a_job) {
        a_job.m_identifier = "J";
        a_job.m_releaseDate = PointInTime(number(-1, 5));
        a_job.m_initiationDate = PointInTime(number(-1, 5));
        a_job.m_nmbItems = static_cast<unsigned>(number(1, 3));
        int const nmbOperations = number(0, 8);
        a_job.m_operations.resize(nmbOperations);
        for (int i = 0; i < nmbOperations; ++i) {
            scheduler::Operation& operation = a_job.m_operations[i];
            // Values are large on purpose: three operations near the upper bound already add up to
            // about 3,000,000,000, more than a signed 32-bit integer holds. This feeds the
            // overflow case in the route duration.
            operation.m_processingDuration = chance(0.03) ? Duration::infinity() : Duration(number(0, 1000000000));
            // Mostly forward edges, some cycles, self loops and references out of range.
            if (i + 1 < nmbOperations) {
                operation.m_successorOperations.push_back(static_cast<unsigned>(i + 1));
            }
            for (int k = number(0, 2); k > 0; --k) {
                // With four operations and i = 1, the first range is 2 to 4 and the second 0 to 5,
                // while valid indices end at 3. The draw can also repeat the edge to i + 1 added
                // above.
                operation.m_successorOperations.push_back(
                    static_cast<unsigned>(chance(0.7) ? number(i + 1, nmbOperations) : number(0, nmbOperations + 1)));
            }
            for (int k = number(0, 2); k > 0; --k) {
                // Demands are drawn without regard to other operations, so an acquired resource is
                // matched by a later release only by chance.
                operation.m_resources.push_back(makeDemand(static_cast<unsigned>(number(0, 3)), chance(0.3), maybeIndex(2)));
            }
            // The two draws combine: about one operation in ten ends up with a batch family index,
            // and index 2 is beyond the at most two families.
            operation.m_batchFamilyIndex = chance(0.2) ? maybeIndex(2) : boost::none;
            if (chance(0.1)) {
                operation.m_targetContributions.emplace_back(static_cast<unsigned>(number(0, 2)), number(-1, 2));
            }
        }
        for (int k = chance(0.3) ? number(1, 2) : 0; k > 0; --k) {
            scheduler::MaximumTimeLag lag;
            // A lag starts either at a date or at an operation; the member not chosen keeps its
            // default. A start index equal to nmbOperations is one past the end, and a job without
            // operations still gets here.
            if (chance(0.5)) {
                lag.m_startDate = PointInTime(number(-1, 6));
            } else {
                lag.m_startOperationIndex = static_cast<unsigned>(number(0, nmbOperations));
            }
            lag.m_endOperationIndex = static_cast<unsigned>(number(0, nmbOperations + 1));
            lag.m_maximumDuration = Duration(number(0, 10));
            // Drawn independently of the maximum, so the ultimate duration may be the shorter one,
            // for example 0 against 10.
            lag.m_ultimateDuration = Duration(number(0, 20));
            a_job.m_maximumTimeLags.push_back(lag);
        }
    }

    std::mt19937 m_random;
};

// Each round is counted once, as valid or invalid. An exception of another type from validation is
// not caught and fails the test.
TEST(GarbageRequests, ValidateOrRaiseAndValidRoutesAreSafe) {
    Garbage garbage(20240611);
    int nmbValid = 0;
    int nmbInvalid = 0;
    for (int round = 0; round < 4000; ++round) {
        scheduler::Request const request = garbage.makeRequest();
        try {
            request.assertValid();
            ++nmbValid;
        } catch (scheduler::InvalidRequestException const&) {
            ++nmbInvalid;
            // The route functions below rely on a validated request, so a rejected one must not
            // reach them.
            continue;
        }
        for (scheduler::Job const& job : request.m_scenario.m_jobs) {
            try {
                (void)job.getTheoreticalRouteDuration();
            } catch (base::Duration::OverflowException const&) {
                // Long routes may exceed the duration range; that is reported, not wrapped.
            }
            (void)job.getMaximumTotalScore();
            for (unsigned i = 0; i < job.m_operations.size(); ++i) {
                std::vector<scheduler::ResourceDemand> const& demands = job.m_operations[i].m_resources;
                for (unsigned d = 0; d < demands.size(); ++d) {
                    // Only an acquiring demand has a release to look up. In a valid job it must
                    // lie at a higher operation index and name the same resource.
                    if (demands[d].m_acquire) {
                        scheduler::Job::ResourceDemandHandler const release =
                            job.getResourceRelease(scheduler::Job::ResourceDemandHandler(i, d));
                        EXPECT_GT(release.m_operationIndex, i);
                        EXPECT_EQ(job.getResourceDemand(release).m_resourceIndex, demands[d].m_resourceIndex);
                    }
                }
            }
        }
    }
    // The generator must exercise both outcomes.
    EXPECT_GT(nmbValid, 50);
    // Most defects are drawn independently, so valid requests are the rarer outcome and have the
    // lower threshold. Changing a probability or the seed shifts both counts.
    EXPECT_GT(nmbInvalid, 1000);
}

TEST(GarbageRequests, SpoiledDocumentsLoadOrRaise) {
    Garbage garbage(99);
    std::string const document = [] {
        std::ostringstream text;
        base::persistence::saveToStream(makeRichRequest(), text);
        return text.str();
    }();
    int nmbLoaded = 0;
    for (int round = 0; round < 300; ++round) {
        // Each round starts from the intact document, so damage does not pile up beyond the one to
        // three changes made here.
        std::string spoiled = document;
        // Negate, enlarge or cut numbers, swap digits for letters. Enlarging stays
        // modest: the archive library allocates a stored element count up front.
        for (int k = garbage.number(1, 3); k > 0; --k) {
            // Searches forward from a random position, so the hit can be in the middle of a
            // number. Behind the last digit nothing is found and the change is skipped. The
            // document must not be empty, or the upper bound would be -1.
            std::size_t const at = spoiled.find_first_of("0123456789", garbage.number(0, static_cast<int>(spoiled.size()) - 1));
            if (at == std::string::npos) {
                continue;
            }
            switch (garbage.number(0, 3)) {
                case 0:
                    // In front of 12 this gives -12, but a hit on the 3 of 1234 gives 12-34.
                    spoiled.insert(at, "-");
                    break;
                case 1:
                    spoiled.insert(at, "9");
                    break;
                case 2:
                    spoiled[at] = 'x';
                    break;
                // Erases at most the rest of the digit run: a draw of 4 on 12 removes two digits
                // and leaves the number empty. If the digits reach the end of the text, npos - at
                // is still huge and the drawn count applies.
                default:
                    // Only digits: a mangled tag would make the archive library read
                    // past its expected element name.
                    spoiled.erase(at, std::min<std::size_t>(garbage.number(1, 4),
                                                            spoiled.find_first_not_of("0123456789", at) - at));
            }
        }
        scheduler::Request request;
        std::istringstream stream(spoiled);
        try {
            base::persistence::loadFromStream(stream, request);
        } catch (std::exception const&) {
            // A failed load must leave the target as it was, with no partly read members. The
            // request is created anew in each round, so the comparison is with the default state.
            EXPECT_TRUE(request == scheduler::Request());
            continue;
        }
        ++nmbLoaded;
        // A document that loads may still describe an invalid request. Both outcomes are accepted,
        // but only InvalidRequestException may signal the second.
        try {
            request.assertValid();
        } catch (scheduler::InvalidRequestException const&) {
        }
    }
    // Without this the test would also pass if the loader rejected each document.
    EXPECT_GT(nmbLoaded, 0);
}

}  // namespace
}  // namespace schedulerTest
