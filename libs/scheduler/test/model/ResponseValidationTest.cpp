/*
 * Runs Response::assertValid on the small fixture request with responses that are valid, broken in
 * one place, or inconsistent with the request. A test picks one of two reactions to a failed
 * check: connecting AssertionFailedException turns the first failure into an exception, while
 * recordFailures() stores the expression and lets validation run on. The first suits tests that
 * ask which check fires, the second those that ask whether the remaining checks cope with bad
 * data. Both rest on static assertion state, which the fixture switches on before each test and
 * resets afterwards.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "ResponseFixtures.h"

namespace scheduler::test {
namespace {

// Assertions on; failed checks are either thrown or recorded, per test.
class ResponseValidation : public ::testing::Test {
protected:
    void SetUp() override { base::AssertionChecker::enable(); }
    // GoogleTest calls this even after a failed or throwing test body, so neither slot leaks into
    // the next test. The recorder has to go because its slot captures this and would otherwise
    // point to a destroyed fixture. Tests that never connected it hold an empty connection, for
    // which disconnect() does nothing.
    void TearDown() override {
        m_recorder.disconnect();
        base::AssertionFailedException::disconnect();
        base::AssertionChecker::disable();
    }

    // Records the expression text of every failed check; validation goes on.
    void recordFailures() {
        m_recorder = base::AssertionChecker::assertionFailed.connect(
            [this](const char* a_expression, const char*, long) { m_failures.emplace_back(a_expression); });
    }
    // Compares the whole text, so an expected expression must be spelled exactly as the check
    // reports it, spaces included.
    bool recorded(std::string const& a_expression) const {
        for (std::string const& failure : m_failures) {
            if (failure == a_expression) {
                return true;
            }
        }
        return false;
    }

    // Holds copies of the texts in the order the checks failed; repeated failures stay in as
    // duplicates.
    std::vector<std::string> m_failures;
    boost::signals2::connection m_recorder;
};

TEST_F(ResponseValidation, AcceptsConsistentSchedule) {
    base::AssertionFailedException::connect();
    Request const request = smallRequest();
    // Validates the request on its own first, so a mistake in the fixture request is not mistaken
    // for a bad response.
    ASSERT_NO_THROW(request.assertValid());
    EXPECT_NO_THROW(validResponse().assertValid(request));
}

TEST_F(ResponseValidation, ChecksNothingWhileAssertionsAreOff) {
    // Undoes SetUp(). The recorder is connected nevertheless, so a check that still ran would show
    // up in m_failures.
    base::AssertionChecker::disable();
    recordFailures();
    Response broken = validResponse();
    broken.m_type = ResponseType::Invalid;
    broken.m_jobs.clear();
    // Leaves nine empty jobs against the four of the request, and the operation added below has an
    // index that no job contains.
    broken.m_jobs.resize(9);
    broken.m_jobs[0].m_operations.push_back(scheduled(INVALID_INDEX, 5, 10));
    broken.assertValid(smallRequest());
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(ResponseValidation, IncompleteResponseMayBeBetterThanUtopia) {
    base::AssertionFailedException::connect();
    Response response = validResponse();
    // A makespan of 300 beats the utopia value of 400. With the type Final the same change is a
    // fault, see BetterThanUtopia in the table below.
    response.m_indicators.m_makespan = base::PointInTime(300);
    response.m_type = ResponseType::Incomplete;
    EXPECT_NO_THROW(response.assertValid(smallRequest()));
}

// The time arithmetic inside the checks raises whatever slots are connected.
TEST_F(ResponseValidation, ReleaseBeforeAcquisitionEndsRaisesIntervalOverflow) {
    recordFailures();
    Response response = validResponse();
    // The carrier is acquired by operation 1, which runs until 100, but its release now starts at
    // 50. Only the recorder is connected, so a failed check cannot be the source of the exception.
    response.m_jobs[0].m_operations[4] = scheduled(4, 50, 60);
    // Raised while the acquiring operation looks for its release, before the
    // release operation itself is checked.
    EXPECT_THROW(response.assertValid(smallRequest()), base::Interval::OverflowException);
}

// A job whose operations behind an acquisition are left out (they would
// start only at infinity) keeps the resource for good: no other job may use
// it later.
TEST_F(ResponseValidation, AnAcquisitionThatEndsItsJobHoldsTheResourceForGood) {
    base::AssertionFailedException::connect();
    Response response = validResponse();
    // Only the start and the acquiring operation remain. Cutting behind operation 3 instead, as
    // AcquiredResourceNeverReleased does, is an error, because the job then goes on after the
    // acquisition without releasing.
    response.m_jobs[0].m_operations.resize(2);  // J0 holds the carrier from 100 on
    // Without operation 2 of J0 nothing in family A precedes J1, so a listed change from A to B
    // would no longer match the schedule.
    response.m_setupIntervals.clear();          // J1 alone on the setup resource
    try {
        response.assertValid(smallRequest());
        FAIL() << "J3 uses the carrier at 450";
    } catch (base::AssertionFailedException const& e) {
        EXPECT_NE(std::string(e.what()).find("isCompatible(it->m_batchFamilyIndex, next->m_batchFamilyIndex)"),
                  std::string::npos)
            << e.what();
    }
    // Cuts J3 back to its start operation. With its use of the carrier at 450 gone, the same
    // response has to pass, which shows that the open hold itself is accepted.
    response.m_jobs[3].m_operations.resize(1);
    EXPECT_NO_THROW(response.assertValid(smallRequest()));
}

struct Fault {
    // Also becomes the suffix of the test name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::function<void(Response&)> inject;
    const char* expression;
};

// GoogleTest finds this by argument-dependent lookup and shows the name instead of the raw bytes
// of the struct.
void PrintTo(Fault const& a_fault, std::ostream* a_stream) { *a_stream << a_fault.name; }

// Takes the parameter through the interface class, so the inherited SetUp() and TearDown() apply
// to every fault.
class ResponseValidationFault : public ResponseValidation, public ::testing::WithParamInterface<Fault> {};

// Each faulty response fails with the text of the first broken check.
TEST_P(ResponseValidationFault, IsCaughtWithItsExpression) {
    base::AssertionFailedException::connect();
    Request const request = smallRequest();
    Response response = validResponse();
    GetParam().inject(response);
    try {
        response.assertValid(request);
        FAIL() << "no check failed";
    } catch (base::AssertionFailedException const& e) {
        // The text before and after the expression anchors both of its ends, so a longer
        // expression that merely contains the expected one does not match.
        std::string const expected = std::string("Assertion failed: ") + GetParam().expression + " in ";
        EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
}

// The list is indexed by position, not by m_originalIndex; the two agree in the valid response
// until a fault removes or renumbers an entry.
std::vector<ScheduledOperation>& ops(Response& a_response, unsigned a_job) { return a_response.m_jobs[a_job].m_operations; }

// Times are picked so that the intended check breaks first. SetupTooShort starts J1 at 170,
// although family A ends at 150 and the change takes 30, so 180 is the earliest start.
// UsesResourceWhileAcquired places J3 at [200,250), just after the maintenance but before the
// carrier is released at 300. BatchOverCapacity brings J2 into [200,300) as the third job of a
// batch limited to two. BatchMembersAtDifferentTimes shifts J1 to [210,310), which overlaps J0's
// [200,300) without equalling it.
INSTANTIATE_TEST_SUITE_P(
    Table, ResponseValidationFault,
    ::testing::Values(
        Fault{"InvalidType", [](Response& r) { r.m_type = ResponseType::Invalid; }, "m_type != ResponseType::Invalid"},
        Fault{"CompletedWithoutEveryConstruction", [](Response& r) { r.m_statistics.m_nmbConstructedSolutions = 0; },
              "!m_statistics.m_completedComputation || m_statistics.m_nmbConstructedSolutions == "
              "a_request.m_parameters.m_nmbInitialSolutions"},
        Fault{"BetterThanUtopia", [](Response& r) { r.m_indicators.m_makespan = base::PointInTime(300); },
              "m_type == ResponseType::Incomplete || !a_request.m_objectiveFunction.isBetter(m_indicators, "
              "m_utopiaIndicators)"},
        Fault{"MissingJob", [](Response& r) { r.m_jobs.pop_back(); }, "a_scenario.m_jobs.size() == m_jobs.size()"},
        Fault{"UnknownOperation", [](Response& r) { ops(r, 2)[1].m_originalIndex = 7; },
              "scheduledOp.m_originalIndex < job.m_operations.size()"},
        Fault{"BeforeHorizon", [](Response& r) { ops(r, 0)[0] = scheduled(0, -10, -10); },
              "scheduledOp.m_processingInterval.getBegin() >= horizonStartDate"},
        Fault{"BeforePredecessorEnds", [](Response& r) { ops(r, 0)[2] = scheduled(2, 90, 140); },
              "scheduledOp.m_processingInterval.getBegin() >= currentStartDate"},
        Fault{"WrongDuration", [](Response& r) { ops(r, 2)[1] = scheduled(1, 400, 450); },
              "op.m_processingDuration == scheduledOp.m_processingInterval.getDuration()"},
        Fault{"LeavesTheRoute", [](Response& r) { ops(r, 2).erase(ops(r, 2).begin() + 1); },
              "contains(so, scheduledOp.m_originalIndex)"},
        Fault{"DuringUnavailability", [](Response& r) { ops(r, 3)[1] = scheduled(1, 150, 200); },
              "!up.m_interval.overlapsProperly(scheduledOp.m_processingInterval)"},
        Fault{"OverlapOnResource", [](Response& r) { ops(r, 3)[1] = scheduled(1, 420, 470); },
              "isCompatible(it->m_batchFamilyIndex, next->m_batchFamilyIndex)"},
        Fault{"UsesResourceWhileAcquired", [](Response& r) { ops(r, 3)[1] = scheduled(1, 200, 250); },
              "isCompatible(it->m_batchFamilyIndex, next->m_batchFamilyIndex)"},
        Fault{"BatchMembersAtDifferentTimes", [](Response& r) { ops(r, 1)[2] = scheduled(2, 210, 310); },
              "it->m_interval == next->m_interval"},
        Fault{"BatchOverCapacity", [](Response& r) { ops(r, 2)[1] = scheduled(1, 200, 300); },
              "currentBatchCapacity <= "
              "Capacity::createBatchFamilyCapacity(a_scenario.m_batchFamilies[it->m_batchFamilyIndex.get()])"},
        Fault{"SetupTooShort", [](Response& r) { ops(r, 1)[1] = scheduled(1, 170, 190); },
              "trailingIt->m_interval.getEnd() + foundIt->m_setupDuration <= it->m_interval.getBegin()"},
        Fault{"SetupMissing", [](Response& r) { r.m_setupIntervals.clear(); },
              "m_setupIntervals.size() == setupIntervals.size()"},
        Fault{"SetupMisplaced", [](Response& r) { r.m_setupIntervals[0].m_interval = interval(140, 170); },
              "m_setupIntervals == setupIntervals"},
        Fault{"AcquiredResourceNeverReleased", [](Response& r) { ops(r, 0).resize(4); },
              "No release operation found for resource 3 (aquired by operation 1 of job 0)"},
        Fault{"MissingTargetSatisfaction", [](Response& r) { r.m_targetSatisfactions.clear(); },
              "m_targetSatisfactions.size() == a_scenario.m_targetDemand.m_targets.size()"},
        Fault{"NegativeScheduledVolume", [](Response& r) { r.m_targetSatisfactions[0].m_scheduledVolume = -1.0; },
              "m_targetSatisfactions[i].m_scheduledVolume >= 0.0"}),
    [](::testing::TestParamInfo<Fault> const& a_info) { return std::string(a_info.param.name); });

// Failures that are only recorded let validation go on; it must then skip
// every entry a failed check found missing instead of reading past a list.
struct Hostile {
    const char* name;
    // Receives the request as well, since several cases break the indices there and leave the
    // response alone.
    std::function<void(Request&, Response&)> inject;
    // Each of these must be recorded; further failures are allowed, as one bad entry can break
    // several checks.
    std::vector<const char*> expressions;
};

void PrintTo(Hostile const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ResponseValidationHostile : public ResponseValidation, public ::testing::WithParamInterface<Hostile> {};

TEST_P(ResponseValidationHostile, ReadsOnlyInsideTheLists) {
    recordFailures();
    Request request = smallRequest();
    Response response = validResponse();
    GetParam().inject(request, response);
    // Runs without a handler: an exception escaping from here fails the test. The request is
    // deliberately not validated first, because some cases make it invalid.
    response.assertValid(request);
    for (const char* expression : GetParam().expressions) {
        EXPECT_TRUE(recorded(expression)) << expression;
    }
}

// The last two cases disturb the batch of J0 and J1 in [200,300): one makes the oven available
// only from 250, the other takes the batch family from J0's operation while J1's keeps it. Both
// must end in the compatibility check. MoreScheduledJobs fills the list up to nine with copies of
// job 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ResponseValidationHostile,
    ::testing::Values(
        Hostile{"FewerScheduledJobs", [](Request&, Response& r) { r.m_jobs.resize(1); },
                {"a_scenario.m_jobs.size() == m_jobs.size()"}},
        Hostile{"MoreScheduledJobs", [](Request&, Response& r) { r.m_jobs.resize(9, r.m_jobs[0]); },
                {"a_scenario.m_jobs.size() == m_jobs.size()"}},
        Hostile{"NoScheduledJobs", [](Request&, Response& r) { r = Response(); },
                {"m_type != ResponseType::Invalid", "a_scenario.m_jobs.size() == m_jobs.size()"}},
        Hostile{"OperationIndexBeyondJob",
                [](Request&, Response& r) {
                    // Hits the acquiring operation and its release together, with the largest
                    // index and with a merely too large one. The next case spoils only the
                    // release, so there the search from operation 1 runs and comes back empty.
                    ops(r, 0)[1].m_originalIndex = INVALID_INDEX;
                    ops(r, 0)[4].m_originalIndex = 4000;
                },
                {"scheduledOp.m_originalIndex < job.m_operations.size()"}},
        Hostile{"ReleaseOperationIndexBeyondJob", [](Request&, Response& r) { ops(r, 0)[4].m_originalIndex = 4000; },
                {"scheduledOp.m_originalIndex < job.m_operations.size()",
                 "No release operation found for resource 3 (aquired by operation 1 of job 0)"}},
        Hostile{"ResourceIndexBeyondResources",
                [](Request& q, Response&) { q.m_scenario.m_jobs[1].m_operations[3].m_resources[0].m_resourceIndex = 99; },
                {"r.m_resourceIndex < a_scenario.m_resources.size()"}},
        Hostile{"SetupFamilyBeyondFamilies",
                [](Request& q, Response&) {
                    // Only families 0 and 1 exist. No setup into family 7 can be looked up, yet
                    // the response still lists one, hence the second expected failure about the
                    // counts.
                    q.m_scenario.m_jobs[1].m_operations[1].m_resources[0].m_setupFamilyIndex = 7u;
                },
                {"it->m_setupFamilyIndex.get() < a_scenario.m_setupFamilies.size()",
                 "m_setupIntervals.size() == setupIntervals.size()"}},
        Hostile{"BatchFamilyBeyondFamilies",
                [](Request& q, Response&) {
                    // Both batch members move to the same unknown family, so they still fit each
                    // other and the lookup in the list of one family is what fails.
                    q.m_scenario.m_jobs[0].m_operations[3].m_batchFamilyIndex = 5u;
                    q.m_scenario.m_jobs[1].m_operations[2].m_batchFamilyIndex = 5u;
                },
                {"it->m_batchFamilyIndex.get() < a_scenario.m_batchFamilies.size()"}},
        Hostile{"BatchMemberBeforeAvailability",
                [](Request& q, Response&) { q.m_scenario.m_resources[R_OVEN].m_availabilityDate = base::PointInTime(250); },
                {"isCompatible(it->m_batchFamilyIndex, next->m_batchFamilyIndex)"}},
        Hostile{"BatchMemberNextToPlainOperation",
                [](Request& q, Response&) { q.m_scenario.m_jobs[0].m_operations[3].m_batchFamilyIndex = boost::none; },
                {"isCompatible(it->m_batchFamilyIndex, next->m_batchFamilyIndex)"}}),
    [](::testing::TestParamInfo<Hostile> const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace scheduler::test
