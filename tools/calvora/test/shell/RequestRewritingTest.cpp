/*
 * These tests run the shell's request tools against small generated job shops and compare results,
 * status texts, written files and log records with exact expectations. The reduction tests hand a
 * failing request and a view of recording callbacks to the reducer, which takes jobs away while
 * the request keeps failing. The fixture's working directory and its event counter are shared
 * state: the counter also decides when a stop is asked for. The remaining tests cover the deadline
 * callback, the check of a response against its request, and the clean-up functions that drop
 * resources and operations and renumber what refers to them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/optional/optional_io.hpp>

#include "ComputationFixtures.h"
#include "base/archive/persistence.h"
#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "calvora/shell/TimeLimitedCallback.h"
#include "calvora/shell/requestRewriting.h"
#include "calvora/shell/responseFit.h"
#include "generator/RandomRequestGenerator.h"
#include "generator/RandomRequestGeneratorConfiguration.h"
#include "scheduler/schedule.h"
#include "testSupport/LogCapture.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/WorkingDirectory.h"

using calvora::TimeLimitedCallback;

namespace {

using scheduler::ResponseType;
using namespace std::chrono_literals;

// The deadline lies on the monotonic clock: the callbacks read no other, so a
// step of the wall clock cannot move it.
TEST(CalvoraTimeLimitedCallback, DeadlineFollowsTheMonotonicClock) {
    // Both assertions hold at compile time, so exchanging the clock type for one that can be set
    // back breaks the build and not just a run.
    static_assert(std::is_same_v<calvora::MonotonicClock::result_type, std::chrono::steady_clock::time_point>);
    static_assert(std::chrono::steady_clock::is_steady);
    calvora::test::ManualClock clock;
    clock.setMilliSeconds(250);
    // The deadline is fixed at construction from the clock's reading: 250 + 1000 = 1250 ms. That
    // instant itself already counts as expired, so 1249 goes on and 1250 stops.
    TimeLimitedCallback const callbacks(1000ms, clock.clock());
    // The last row turns the clock back from 100000 to 1249 and expects the computation to go on
    // again: the answer is worked out anew at each question and an earlier "stop" is not
    // remembered.
    for (auto const& [at, goesOn] : std::vector<std::pair<std::int64_t, bool>>{
             {250, true}, {1249, true}, {1250, false}, {100000, false}, {1249, true}}) {
        clock.setMilliSeconds(at);
        EXPECT_EQ(callbacks.shouldContinueComputation(), goesOn) << at << " ms";
    }
}

// A limit of zero expires at the instant of construction, because the deadline is exclusive.
// Running out of time stops the computation but must not suppress responses, or the engine could
// not hand over what it has.
TEST(CalvoraTimeLimitedCallback, ZeroMilliSecondsStopsAtOnceAndWantsEveryType) {
    TimeLimitedCallback callbacks(0ms);
    EXPECT_FALSE(callbacks.shouldContinueComputation());
    for (int type = 0; type <= 6; ++type) {
        EXPECT_TRUE(callbacks.shouldEmit(static_cast<ResponseType>(type))) << type;
    }
    // Nothing is checked after this call; handing over a response past the deadline merely has to
    // pass without an exception.
    scheduler::Response ignored;
    callbacks.set(std::move(ignored));

    // the engine stops at its first question, without raising
    scheduler::Response const response = scheduler::schedule(calvora::test::jobShop(3, 3), callbacks);
    EXPECT_EQ(response.m_type, ResponseType::Incomplete);

    // The counterpart to the zero limit: with an hour left, the same question is answered with yes
    // on the real clock.
    TimeLimitedCallback const hour(std::chrono::hours(1));
    EXPECT_TRUE(hour.shouldContinueComputation());
}

// Runs in a temporary working directory, where the reducer writes its file.
class CalvoraReduction : public ::testing::Test {
protected:
    // Each callback captures the fixture and records into its members, so tests can compare the
    // sequence of calls. A test may replace single callbacks before it calls the reducer; the
    // recording by the replaced one then stops.
    CalvoraReduction() {
        m_view.showRequest = [this](scheduler::Request const& a_request) { m_shownRequests.push_back(a_request); };
        m_view.showResponse = [this](scheduler::Response const& a_response) {
            m_shownResponses.push_back(a_response);
        };
        m_view.showStatus = [this](std::string const& a_text) { m_statusTexts.push_back(a_text); };
        m_view.processEvents = [this] { ++m_nmbProcessEvents; };
    }
    // Keeps the order of the jobs, so a comparison also notices jobs that were swapped and not
    // just ones that are missing.
    static std::vector<std::string> jobIdentifiers(scheduler::Request const& a_request) {
        std::vector<std::string> result;
        for (auto const& job : a_request.m_scenario.m_jobs) {
            result.push_back(job.m_identifier);
        }
        return result;
    }

    // The relative name resolves against the current directory, which is why this and the loading
    // below depend on the fixture's working directory being in place.
    static bool fileWritten() { return boost::filesystem::exists("reducedRequest.request.xml"); }

    static scheduler::Request storedReduction() {
        scheduler::Request stored;
        base::persistence::loadFromFile(L"reducedRequest.request.xml", stored);
        return stored;
    }

    // The order of these two members matters: the working directory is built from the path of the
    // temporary one, so it must be declared after it. Destruction runs in reverse, so it also goes
    // first.
    testSupport::TemporaryDirectory const m_directory{"calvora-"};
    testSupport::WorkingDirectory const m_workingDirectory{m_directory.path()};
    calvora::ReductionView m_view;
    std::vector<scheduler::Request> m_shownRequests;
    std::vector<scheduler::Response> m_shownResponses;
    std::vector<std::string> m_statusTexts;
    // Counts the attempts, as the reducer lets events through once before each. Tests also use it
    // as a trigger, asking for a stop when it reaches a given value.
    int m_nmbProcessEvents = 0;
};

// A request that works gives an empty result, and the view hears nothing: the trial run comes
// before any status, event handling or file.
TEST_F(CalvoraReduction, WorkingRequestIsLeftAlone) {
    EXPECT_FALSE(calvora::reduceFailingRequest(calvora::test::jobShop(3, 2), m_view));
    EXPECT_FALSE(fileWritten());
    EXPECT_TRUE(m_shownRequests.empty());
    EXPECT_TRUE(m_statusTexts.empty());
    EXPECT_EQ(m_nmbProcessEvents, 0);
}

// The job at index 0 is the one taken away each time. {J1, J2} still fails and becomes the new
// request, then {J2} does too. The empty request works, so its removal is undone and J2 remains.
TEST_F(CalvoraReduction, ThreeJobsWithTheLastInvalidLeaveItAlone) {
    scheduler::Request request = calvora::test::jobShop(3, 2);
    calvora::test::breakJob(request.m_scenario.m_jobs[2]);

    auto const reduced = calvora::reduceFailingRequest(request, m_view);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(jobIdentifiers(*reduced), std::vector<std::string>{"J2"});
    ASSERT_TRUE(fileWritten());
    // Reading the file back and comparing whole requests shows that the last failing state was
    // stored, not the working candidate tried after it.
    EXPECT_EQ(storedReduction(), *reduced);

    EXPECT_EQ(m_statusTexts, (std::vector<std::string>{"Trying to remove job 0 of 3", "Trying to remove job 0 of 2",
                                                       "Trying to remove job 0 of 1",
                                                       "All possible reductions done."}));
    EXPECT_EQ(m_nmbProcessEvents, 3);
    // the candidates, then the result
    ASSERT_EQ(m_shownRequests.size(), 4u);
    // Three candidates and the closing result make four entries. Entry 2 is the empty candidate
    // that worked, which is why the result has to be shown once more after it.
    EXPECT_EQ(jobIdentifiers(m_shownRequests[0]), (std::vector<std::string>{"J1", "J2"}));
    EXPECT_EQ(jobIdentifiers(m_shownRequests[2]), std::vector<std::string>{});
    EXPECT_EQ(m_shownRequests.back(), *reduced);
    // only the working candidate's response is shown
    ASSERT_EQ(m_shownResponses.size(), 1u);
    EXPECT_TRUE(m_shownResponses[0].m_jobs.empty());
}

// With J0 broken, the first candidate {J1, J2} works and the reduction ends there: one round of
// events, and J1 and J2 are not tried for removal. The result is the full request, still set and
// not empty, because the request did fail.
TEST_F(CalvoraReduction, WhenRemovingTheFirstJobWorksTheRequestStaysAsItWas) {
    scheduler::Request request = calvora::test::jobShop(3, 2);
    calvora::test::breakJob(request.m_scenario.m_jobs[0]);

    // Time enough for the working candidate's construction, however slowly the
    // trial's failure is logged: its run ends when all its runs are done.
    auto const reduced = calvora::reduceFailingRequest(request, m_view, 60s);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(*reduced, request);
    EXPECT_FALSE(fileWritten());
    EXPECT_EQ(m_nmbProcessEvents, 1);
    ASSERT_EQ(m_shownResponses.size(), 1u);
    EXPECT_EQ(m_shownResponses[0].m_type, ResponseType::Final);
    // The candidate was scheduled without J0, hence two jobs here although the returned request
    // has three.
    EXPECT_EQ(m_shownResponses[0].m_jobs.size(), 2u);
    ASSERT_FALSE(m_shownRequests.empty());
    EXPECT_EQ(m_shownRequests.back(), request);
}

TEST_F(CalvoraReduction, FailureOutsideTheJobsRemovesEveryJob) {
    scheduler::Request request = calvora::test::jobShop(2, 2);
    // Zero initial solutions are refused whatever the jobs are, so both removals leave a failing
    // request: 2 jobs, then 1, then 0.
    request.m_parameters.m_nmbInitialSolutions = 0;
    // an earlier reduction's file is replaced
    scheduler::Request earlier = calvora::test::jobShop(5, 1);
    // Five jobs differ from the expected empty result, so a file left untouched would be noticed
    // by the comparison below.
    base::persistence::saveToFile(L"reducedRequest.request.xml", earlier);

    auto const reduced = calvora::reduceFailingRequest(request, m_view);
    ASSERT_TRUE(reduced);
    EXPECT_TRUE(reduced->m_scenario.m_jobs.empty());
    EXPECT_EQ(reduced->m_parameters.m_nmbInitialSolutions, 0u);
    EXPECT_EQ(storedReduction(), *reduced);
    EXPECT_EQ(m_nmbProcessEvents, 2);
    // A response is shown for a candidate that works, and here none does.
    EXPECT_TRUE(m_shownResponses.empty());
    EXPECT_EQ(m_statusTexts.back(), "All possible reductions done.");
}

// Asked to stop (the window closing while events are let through), the
// reduction ends before its next attempt, keeping what it found so far.
TEST_F(CalvoraReduction, StoppedBeforeAnAttemptEndsThereWithTheSmallestFailingRequest) {
    scheduler::Request request = calvora::test::jobShop(5, 1);
    request.m_parameters.m_nmbInitialSolutions = 0;
    // The question comes after events were let through. Attempts one and two shrink the request
    // from 5 to 4 to 3 jobs; the third round of events brings the counter to 3 and the third
    // attempt does not start.
    m_view.stopRequested = [this] { return m_nmbProcessEvents == 3; };

    auto const reduced = calvora::reduceFailingRequest(request, m_view);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->m_scenario.m_jobs.size(), 3u);
    EXPECT_EQ(storedReduction(), *reduced);
    EXPECT_EQ(m_nmbProcessEvents, 3);
    // the two failing candidates, nothing after the stop
    ASSERT_EQ(m_shownRequests.size(), 2u);
    EXPECT_EQ(m_shownRequests.back(), *reduced);
    EXPECT_EQ(m_statusTexts.back(),
              "Reduction stopped with 3 of 5 jobs left, as written to 'reducedRequest.request.xml'.");
}

// The last status says how the reduction ended, and the file holds what it
// says: this reduction's result, or, when the status says that nothing was
// written, an earlier reduction's file as it was.
TEST_F(CalvoraReduction, TheLastStatusSaysHowItEndedAndWhatTheFileHolds) {
    std::string const file = "'reducedRequest.request.xml'";
    struct Case {
        char const* name;
        std::size_t faultyJob;
        // Zero works as "never" because the counter is raised before the stop question of the same
        // attempt, so it is at least 1 whenever it is compared. A value of n therefore permits n -
        // 1 attempts.
        int stopAtProcessEvents;  // 0: never asked to stop
        std::size_t nmbJobsLeft;
        bool fileWritten;
        std::string status;
    };
    // Four jobs throughout. A broken job 3 lets three removals succeed, leaving 1; a stop at 3
    // permits two, leaving 2. A broken job 0 makes the first candidate work, so 4 stay and nothing
    // is written.
    std::vector<Case> const cases{
        {"first job faulty", 0, 0, 4, false,
         "All possible reductions done. No job could be removed, so " + file + " was not written."},
        {"last job faulty", 3, 0, 1, true, "All possible reductions done."},
        {"stopped before the first attempt", 3, 1, 4, false,
         "Reduction stopped with all 4 jobs left; " + file + " was not written."},
        {"stopped before the third attempt", 3, 3, 2, true,
         "Reduction stopped with 2 of 4 jobs left, as written to " + file + "."},
    };
    scheduler::Request const earlier = calvora::test::jobShop(5, 1);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Laid down anew for each case, since a case that writes replaces it, and the next one may
        // have to find it untouched.
        base::persistence::saveToFile(L"reducedRequest.request.xml", earlier);
        m_statusTexts.clear();
        m_shownRequests.clear();
        m_nmbProcessEvents = 0;
        // The case is captured by reference; that is sound because every round installs a new
        // callback before its reduction runs.
        m_view.stopRequested = [this, &c] { return m_nmbProcessEvents == c.stopAtProcessEvents; };
        scheduler::Request request = calvora::test::jobShop(4, 2);
        calvora::test::breakJob(request.m_scenario.m_jobs[c.faultyJob]);

        auto const reduced = calvora::reduceFailingRequest(request, m_view);
        ASSERT_TRUE(reduced);
        EXPECT_EQ(reduced->m_scenario.m_jobs.size(), c.nmbJobsLeft);
        ASSERT_FALSE(m_statusTexts.empty());
        EXPECT_EQ(m_statusTexts.back(), c.status);
        EXPECT_EQ(storedReduction(), c.fileWritten ? *reduced : earlier);
        // the request tree ends on the request returned
        EXPECT_EQ(m_shownRequests.empty() ? request : m_shownRequests.back(), *reduced);
    }
}

// A still-failing candidate that cannot be written ends the reduction on it:
// the status tells the jobs left, the file and the reason, and the error leaves.
TEST_F(CalvoraReduction, ACandidateThatCannotBeWrittenEndsTheReduction) {
    // A directory under the file's name makes the write fail on any account, even one that may
    // write everywhere, which file permissions would not ensure.
    ASSERT_TRUE(boost::filesystem::create_directory("reducedRequest.request.xml"));
    scheduler::Request request = calvora::test::jobShop(4, 2);
    calvora::test::breakJob(request.m_scenario.m_jobs[3]);

    // Job 3 is broken, so the first candidate with 3 jobs still fails and is the first to be
    // written. The exception carries no result, so the view has to be told the state before it
    // leaves.
    EXPECT_THROW(calvora::reduceFailingRequest(request, m_view), base::Exception);
    ASSERT_FALSE(m_statusTexts.empty());
    EXPECT_EQ(m_statusTexts.back(),
              "Reduction stopped with 3 of 4 jobs left, which could not be written: Cannot save "
              "'reducedRequest.request.xml': Is a directory");
    ASSERT_FALSE(m_shownRequests.empty());
    EXPECT_EQ(m_shownRequests.back().m_scenario.m_jobs.size(), 3u);
}

// One deadline covers the trial and every attempt: an attempt that starts
// after it stops at the engine's first question, before any construction.
TEST_F(CalvoraReduction, OneDeadlineCoversTheTrialAndEveryAttempt) {
    scheduler::Request request = calvora::test::jobShop(2, 2);
    calvora::test::breakJob(request.m_scenario.m_jobs[0]);
    // The pause of 150 ms lies between the trial and the first attempt and exceeds the whole limit
    // of 100 ms. If each attempt had a limit of its own, the candidate would have time to
    // construct a schedule.
    m_view.processEvents = [] { std::this_thread::sleep_for(150ms); };

    auto const reduced = calvora::reduceFailingRequest(request, m_view, 100ms);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(*reduced, request);
    ASSERT_EQ(m_shownResponses.size(), 1u);
    // An incomplete response is no failure, so the candidate counts as working. Job 0 is put back
    // and the request comes out unchanged.
    EXPECT_EQ(m_shownResponses[0].m_type, ResponseType::Incomplete);
    EXPECT_FALSE(m_shownResponses[0].m_statistics.completedConstruction());
}

// The failures of a reduction's runs are its results: one short record each,
// for the trial and for every attempt, and none of them with a stack trace.
// A failure outside the runs (here: showing a candidate's response) is no
// such result and keeps its full record.
TEST_F(CalvoraReduction, LogsOneShortRecordPerAttempt) {
    testSupport::resetLoggingCore();  // records of every severity
    generator::RandomRequestGeneratorConfiguration configuration =
        generator::RandomRequestGeneratorConfiguration::makeDefault();
    // Equal bounds fix the number of jobs at 12, on which the expected record count of 13 rests:
    // one for the trial and one for each of 12 removals.
    configuration.m_nmbJobs = {12, 12};
    scheduler::Request request = generator::RandomRequestGenerator::generate(configuration, 17);
    ASSERT_EQ(request.m_scenario.m_jobs.size(), 12u);
    request.m_parameters.m_nmbInitialSolutions = 0;  // fails with every job removed

    std::vector<base::AccumulatingLogBackend::Entry> entries;
    {
        testSupport::LogCapture const log;
        auto const reduced = calvora::reduceFailingRequest(request, m_view);
        ASSERT_TRUE(reduced);
        EXPECT_TRUE(reduced->m_scenario.m_jobs.empty());
        // Taken over inside the block so that the records outlive the capture, which ends before
        // the second capture further down begins.
        entries = log.entries();
    }
    ASSERT_EQ(entries.size(), 13u);
    std::string const failure = "nmbInitialSolutions must be one or larger.";
    EXPECT_EQ(entries[0].message, "Reduce Failing Request: the request fails: " + failure);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(entries[k].severity, base::log::Severity::info) << k;
        EXPECT_EQ(entries[k].channel, "calvora") << k;
        EXPECT_EQ(entries[k].message.find('\n'), std::string::npos) << entries[k].message;
        if (k > 0) {
            // Record k belongs to the attempt that starts with 13 - k jobs: k = 1 gives "of 12"
            // and k = 12 gives "of 1".
            EXPECT_EQ(entries[k].message,
                      "Trying to remove job 0 of " + std::to_string(13 - k) + ": the request still fails: " + failure);
        }
    }

    // A working candidate whose response cannot be shown.
    scheduler::Request broken = calvora::test::jobShop(2, 2);
    calvora::test::breakJob(broken.m_scenario.m_jobs[0]);
    int nmbShown = 0;
    m_view.showResponse = [&nmbShown](scheduler::Response const&) {
        // Raises for the first response and stays silent afterwards. {J1} works, but showing it
        // raises, which counts as a failure, so J0 is dropped. The empty request is then shown
        // without trouble and counts as working.
        if (nmbShown++ == 0) {
            base::raise<base::Exception>("cannot show it");
        }
    };
    testSupport::LogCapture const log;
    calvora::reduceFailingRequest(broken, m_view, 60s);
    std::vector<std::string> const lines = log.lines();
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    // A search backwards from position 0 can match just at the start, so this compares the prefix
    // and leaves the rest of the record open.
    EXPECT_EQ(lines[0].rfind("info calvora: Reduce Failing Request: the request fails: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("error base: Exception thrown: cannot show it\n", 0), 0u) << lines[1];
    // The message itself ends with one line break; more than one means that further lines, the
    // stack trace, follow it.
    EXPECT_GT(std::count(lines[1].begin(), lines[1].end(), '\n'), 1) << "no stack trace: " << lines[1];
    EXPECT_EQ(lines[2], "info calvora: Trying to remove job 0 of 2: the request still fails: cannot show it");
    EXPECT_EQ(lines[3], "info calvora: Trying to remove job 0 of 1: the request works.");
}

// A response fits its request when it schedules each job of it, only
// operations the job has and each once, and its setups on its resources.
TEST(CalvoraResponseFit, TellsWhatKeepsAResponseFromItsRequest) {
    // Two jobs with three operations on three resources: the valid indices are 0 to 1 for jobs and
    // 0 to 2 for operations and resources. The faulty cases use the first value beyond or a
    // duplicate.
    scheduler::Request const request = calvora::test::jobShop(2, 3);
    scheduler::Response scheduled;
    // Job 1 is left without operations and the response still fits: a job has to be present, but
    // not every operation of it scheduled.
    scheduled.m_jobs.resize(2);
    scheduled.m_jobs[0].m_operations.resize(3);
    for (unsigned k = 0; k < 3; ++k) {
        scheduled.m_jobs[0].m_operations[k].m_originalIndex = k;
    }
    scheduled.m_setupIntervals.resize(1);
    scheduled.m_setupIntervals[0].m_resourceIndex = 2;
    struct Case {
        char const* name;
        std::function<void(scheduler::Response&)> change;
        std::optional<std::string> mismatch;
    };
    // A default response without jobs fits, whereas one job out of two does not. The messages
    // count jobs from 1 and operations from 0, so the job at index 0 reads "job 1 ('J0')".
    std::vector<Case> const cases{
        {"scheduled", [](scheduler::Response&) {}, std::nullopt},
        {"default response", [](scheduler::Response& a_response) { a_response = scheduler::Response(); },
         std::nullopt},
        {"more jobs", [](scheduler::Response& a_response) { a_response.m_jobs.resize(3); },
         "the response schedules 3 jobs, the request has 2 jobs"},
        {"fewer jobs", [](scheduler::Response& a_response) { a_response.m_jobs.resize(1); },
         "the response schedules 1 job, the request has 2 jobs"},
        {"operation beyond the job's",
         [](scheduler::Response& a_response) { a_response.m_jobs[0].m_operations[2].m_originalIndex = 3; },
         "the response schedules operation 3 of job 1 ('J0'), which has 3 operations"},
        {"operation twice",
         [](scheduler::Response& a_response) { a_response.m_jobs[0].m_operations[2].m_originalIndex = 0; },
         "the response schedules operation 0 of job 1 ('J0') twice"},
        {"setup on a missing resource",
         [](scheduler::Response& a_response) { a_response.m_setupIntervals[0].m_resourceIndex = 3; },
         "the response has a setup on resource 3, the request has 3 resources"},
    };
    for (Case const& c : cases) {
        // Each case changes its own copy, so a row contains one deviation and the order of the
        // rows does not matter.
        scheduler::Response response = scheduled;
        c.change(response);
        EXPECT_EQ(calvora::describeResponseMismatch(request, response), c.mismatch) << c.name;
    }
    scheduler::Request anonymous = request;
    // Without an identifier the name falls back to the number alone, counted from 1: index 1 gives
    // "job 2".
    anonymous.m_scenario.m_jobs[1].m_identifier.clear();
    EXPECT_EQ(calvora::nameJob(anonymous.m_scenario, 1), "job 2");
}

TEST(CalvoraCleanUp, RemoveUnreferencedResourcesRenumbersTheDemands) {
    scheduler::Request request = calvora::test::jobShop(1, 3);
    // Dropping the middle operation leaves M1 without any demand, while M0 and M2 stay in use.
    request.m_scenario.m_jobs[0].m_operations.erase(request.m_scenario.m_jobs[0].m_operations.begin() + 1);
    // The former operation 2 has moved to index 1, so the successor of operation 0 must be set to
    // 1 to point at an existing operation.
    request.m_scenario.m_jobs[0].m_operations[0].m_successorOperations = {1};

    scheduler::Request const cleaned = calvora::removeUnreferencedResources(request);
    ASSERT_EQ(cleaned.m_scenario.m_resources.size(), 2u);
    EXPECT_EQ(cleaned.m_scenario.m_resources[0].m_identifier, "M0");
    EXPECT_EQ(cleaned.m_scenario.m_resources[1].m_identifier, "M2");
    // The demand for M2 followed its resource from index 2 to index 1; the demand for M0 lies
    // before the gap and keeps 0.
    EXPECT_EQ(cleaned.m_scenario.m_jobs[0].m_operations[1].m_resources[0].m_resourceIndex, 1u);
    EXPECT_EQ(cleaned.m_scenario.m_jobs[0].m_operations[0].m_resources[0].m_resourceIndex, 0u);
}

// The order of the indices is the order of the scheduled operations, and the tests rely on it
// being carried over into the cleaned request.
scheduler::ScheduledJob scheduledJob(std::vector<unsigned> const& a_originalIndices) {
    scheduler::ScheduledJob job;
    for (unsigned const index : a_originalIndices) {
        scheduler::ScheduledOperation operation;
        operation.m_originalIndex = index;
        job.m_operations.push_back(operation);
    }
    return job;
}

// Sets either a start operation or a start date, never both. Operation 0 is a valid start, which
// an optional can tell apart from no start at all.
scheduler::MaximumTimeLag timeLag(boost::optional<unsigned> a_start, unsigned a_end) {
    scheduler::MaximumTimeLag lag;
    if (a_start) {
        lag.m_startOperationIndex = a_start;
    } else {
        lag.m_startDate = base::PointInTime(0);
    }
    lag.m_endOperationIndex = a_end;
    lag.m_maximumDuration = base::Duration(5);
    lag.m_ultimateDuration = base::Duration(7);
    return lag;
}

// The schedule {2, 0, 3} gives the mapping 2 to 0, 0 to 1 and 3 to 2, with operation 1 dropped.
// Successors are built anew as a chain in that order, whatever they were before.
TEST(CalvoraCleanUp, RemoveUnselectedOperationsChainsTheScheduledOnesAndMovesTheTimeLags) {
    scheduler::Request request = calvora::test::jobShop(3, 4);
    auto& lags = request.m_scenario.m_jobs[0].m_maximumTimeLags;
    lags = {timeLag(0u, 3), timeLag(1u, 2), timeLag(boost::none, 2)};
    request.m_scenario.m_jobs[1].m_maximumTimeLags = {timeLag(0u, 1)};
    scheduler::Response response;
    // Two entries for three jobs: the empty one means that nothing of job 1 was scheduled, while
    // job 2 has no entry at all. The two are treated differently below.
    response.m_jobs = {scheduledJob({2, 0, 3}), scheduledJob({})};

    scheduler::Request const result = calvora::removeUnselectedOperations(request, response);

    auto const& job = result.m_scenario.m_jobs[0];
    auto const& original = request.m_scenario.m_jobs[0].m_operations;
    ASSERT_EQ(job.m_operations.size(), 3u);
    std::vector<unsigned> const order{2, 0, 3};
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_EQ(job.m_operations[k].m_processingDuration, original[order[k]].m_processingDuration) << k;
        EXPECT_EQ(job.m_operations[k].m_resources, original[order[k]].m_resources) << k;
    }
    EXPECT_EQ(job.m_operations[0].m_successorOperations, std::vector<unsigned>{1});
    EXPECT_EQ(job.m_operations[1].m_successorOperations, std::vector<unsigned>{2});
    EXPECT_TRUE(job.m_operations[2].m_successorOperations.empty());
    // 0 -> 3 becomes 1 -> 2; the lag from the dropped operation 1 is gone; the
    // lag from a date keeps it and follows its end operation
    ASSERT_EQ(job.m_maximumTimeLags.size(), 2u);
    EXPECT_EQ(job.m_maximumTimeLags[0].m_startOperationIndex, boost::optional<unsigned>(1));
    EXPECT_EQ(job.m_maximumTimeLags[0].m_endOperationIndex, 2u);
    EXPECT_EQ(job.m_maximumTimeLags[0].m_maximumDuration, base::Duration(5));
    EXPECT_FALSE(job.m_maximumTimeLags[1].m_startOperationIndex);
    EXPECT_EQ(job.m_maximumTimeLags[1].m_startDate, boost::optional<base::PointInTime>(base::PointInTime(0)));
    // Its end was operation 2, which the schedule puts first.
    EXPECT_EQ(job.m_maximumTimeLags[1].m_endOperationIndex, 0u);

    // a job without scheduled operations keeps none, nor its lags
    EXPECT_TRUE(result.m_scenario.m_jobs[1].m_operations.empty());
    EXPECT_TRUE(result.m_scenario.m_jobs[1].m_maximumTimeLags.empty());
    // a job beyond the response's jobs stays as it was
    EXPECT_EQ(result.m_scenario.m_jobs[2].m_operations, request.m_scenario.m_jobs[2].m_operations);
}

// The time lags removed are told for the first few, the others counted: a
// request stands in no file, so the count names neither file nor line.
TEST(CalvoraCleanUp, RemoveUnselectedOperationsCountsTheTimeLagsRemoved) {
    scheduler::Request request = calvora::test::jobShop(1, 2);
    // Operation 1 is not scheduled, so each of the 10000 lags loses its end. Three are told singly
    // and 10000 - 3 = 9997 are counted.
    request.m_scenario.m_jobs[0].m_maximumTimeLags.assign(10000, timeLag(0u, 1));
    scheduler::Response response;
    response.m_jobs = {scheduledJob({0})};
    testSupport::LogCapture const capture;
    scheduler::Request const result = calvora::removeUnselectedOperations(request, response);
    EXPECT_TRUE(result.m_scenario.m_jobs[0].m_maximumTimeLags.empty());
    std::string const told = "warning calvora: Removed the maximum time lag from operation 0 to operation 1 of job 0 "
                             "('J0'): its operations are no longer there.";
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{
                  told, told, told,
                  "warning calvora: 9997 more records alike (maximum time lags whose operations are gone removed)"}));
}

// The schedule uses all three operations of each job in their given order, so the indices map onto
// themselves and the rebuilt successor chain equals the original one.
TEST(CalvoraCleanUp, RemoveUnselectedOperationsOfAScheduledRequestKeepsItValid) {
    scheduler::Request const request = calvora::test::jobShop(4, 3);
    scheduler::Response const response = scheduler::schedule(request);
    scheduler::Request const result = calvora::removeUnselectedOperations(request, response);
    EXPECT_EQ(result, request);
    EXPECT_NO_THROW(result.assertValid());
}

struct MisfitCase {
    std::string name;
    std::vector<scheduler::ScheduledJob> jobs;
    std::string message;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in failure
// messages in place of the object's raw bytes.
void PrintTo(MisfitCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraRemoveUnselectedOperationsRefuses : public ::testing::TestWithParam<MisfitCase> {};

TEST_P(CalvoraRemoveUnselectedOperationsRefuses, AResponseOfAnotherRequest) {
    scheduler::Request const request = calvora::test::jobShop(2, 3);
    scheduler::Response response;
    response.m_jobs = GetParam().jobs;
    try {
        calvora::removeUnselectedOperations(request, response);
        // Reached when nothing was raised; without it, a call that accepts the misfit would let
        // the test pass without checking anything.
        FAIL() << "accepted";
    } catch (base::Exception const& exception) {
        EXPECT_EQ(exception.what(), GetParam().message);
    }
}

// The names become part of the test names, so they must be unique and free of spaces. These
// messages count jobs from 0, unlike those of the response check: index 1 reads "job 1 ('J1')".
// The last case has one job for a request of two, which is accepted as such; the repeated
// operation 0 is what gets refused.
INSTANTIATE_TEST_SUITE_P(
    Table, CalvoraRemoveUnselectedOperationsRefuses,
    ::testing::Values(
        MisfitCase{"MoreJobs",
                   {scheduledJob({0}), scheduledJob({0}), scheduledJob({0})},
                   "Cannot remove unselected operations: the response schedules 3 jobs, the request has only 2."},
        MisfitCase{"OperationOutsideItsJob",
                   {scheduledJob({0, 1, 2}), scheduledJob({0, 3})},
                   "Cannot remove unselected operations: the response schedules operation 3 of job 1 ('J1'), "
                   "which has 3 operations."},
        MisfitCase{"OperationTwice",
                   {scheduledJob({0, 1, 0})},
                   "Cannot remove unselected operations: the response schedules operation 0 of job 0 ('J0') "
                   "twice."}),
    [](::testing::TestParamInfo<MisfitCase> const& a_info) { return a_info.param.name; });

}  // namespace
