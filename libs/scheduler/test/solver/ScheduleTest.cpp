/*
 * Runs schedule() on small requests whose outcomes can be worked out by hand, and checks the
 * returned response, the responses handed to the callbacks and the lines the engine logs. Most
 * tests start from jobShop() and vary its runs, threads and search settings. The callback classes
 * steer the engine from within: they stop it after a number of questions, gather its workers,
 * throw on a response, or hold a worker. Workers may call them concurrently, so the state they
 * change during a run is atomic or guarded by a mutex. A log recorder is created before the
 * schedule() call whose lines it supplies.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../common/EngineFixtures.h"
#include "base/progress/Progress.h"
#include "EngineLogRecorder.h"
#include "RecordingCallbacks.h"
#include "scheduler/model/Exception.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/schedule.h"

namespace scheduler {
namespace {

using test::chainJob;
using test::demand;
using test::operation;
using test::request;
using Types = std::vector<ResponseType>;

// With these types wanted, an empty record in a test means that nothing was delivered, not that
// the callbacks declined it.
std::set<ResponseType> const allTypes = {ResponseType::Incomplete, ResponseType::Initial, ResponseType::Updated,
                                         ResponseType::Intermediate, ResponseType::Improved, ResponseType::Final};

// A 2x2 job shop scheduled by list scheduling only.
Request jobShop(unsigned a_nmbRuns, unsigned a_nmbThreads) {
    // Job 0 takes 3 on machine 0, then 2 on machine 1; job 1 takes 2 on machine 1, then 4 on
    // machine 0. With job 0 dispatched first the operations run at 0-3, 3-5, 5-7 and 7-11, a
    // makespan of 11. The optimum is 7: job 1 uses machine 1 at 0-2 and machine 0 at 3-7, and
    // machine 0 alone has 3 + 4 = 7 of work. Tests below rely on both numbers.
    Request r = request({chainJob({operation(3, {demand(0)}), operation(2, {demand(1)})}),
                         chainJob({operation(2, {demand(1)}), operation(4, {demand(0)})})},
                        2);
    r.m_parameters.m_constructionHeuristicParameters.m_method = ConstructionHeuristicParameters::Method::ListScheduling;
    // The default would search on after the construction; without it the result is that of list
    // scheduling alone.
    r.m_parameters.m_performHillClimbing = false;
    r.m_parameters.m_nmbInitialSolutions = a_nmbRuns;
    r.m_parameters.m_maxNmbThreads = a_nmbThreads;
    return r;
}

// Converts the suffixes to numbers, so that 10 sorts after 2. Duplicates stay in, so a comparison
// with 0 to n-1 shows a run done twice as well as one left out.
std::vector<unsigned> computedRuns(test::EngineLogRecorder const& a_log) {
    std::vector<unsigned> runs;
    for (std::string const& suffix : a_log.getSuffixes("Computed initial solution. ")) {
        runs.push_back(static_cast<unsigned>(std::stoul(suffix)));
    }
    // Workers finish in any order, so the order of the log means nothing here; a test that cares
    // about it reads the suffixes itself.
    std::sort(runs.begin(), runs.end());
    return runs;
}

TEST(Schedule, VoidCallbacksGiveACompletedFinalResponse) {
    test::ThrowingAssertions const assertions;
    Request const r = jobShop(4, 2);
    Response const response = schedule(r);
    EXPECT_EQ(ResponseType::Final, response.m_type);
    EXPECT_TRUE(response.m_statistics.m_completedComputation);
    EXPECT_EQ(4u, response.m_statistics.m_nmbConstructedSolutions);
    EXPECT_EQ(base::PointInTime(11), response.m_indicators.m_makespan);  // ties keep job 0 first
    // An ASSERT, because indexing job 1 below is valid only if there are two jobs.
    ASSERT_EQ(2u, response.m_jobs.size());
    EXPECT_EQ(2u, response.m_jobs[1].m_operations.size());
}

// Callbacks whose shouldContinueComputation holds every worker thread until
// the expected number of them has arrived, so the threads are counted while
// they all exist.
class GatheringCallbacks : public test::RecordingCallbacks {
public:
    explicit GatheringCallbacks(unsigned a_expectedWorkers) : m_expectedWorkers(a_expectedWorkers) {}

    // The calling thread passes at once and is not counted. A worker waits at its first call only;
    // later calls find its id in the set and pass. Without the wait a fast worker could take all
    // the runs and end before another has started, and the system may reuse the id of an ended
    // thread, so the count could come out too low.
    bool shouldContinueComputation() const override {
        std::thread::id const id = std::this_thread::get_id();
        if (id == m_callerThread) {
            return true;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        // The insertion succeeds only for a new id. With 3 expected, the first two workers wait at
        // sizes 1 and 2; the third wakes them, finds its own condition met and goes straight on.
        if (m_workers.insert(id).second) {
            m_arrived.notify_all();
            // A bound only against a hang when fewer workers start.
            m_arrived.wait_for(lock, std::chrono::seconds(30),
                               [this] { return m_workers.size() >= m_expectedWorkers; });
        }
        return true;
    }
    std::size_t getNmbWorkers() const {
        std::lock_guard<std::mutex> const lock(m_mutex);
        return m_workers.size();
    }

private:
    unsigned const m_expectedWorkers;
    // Taken at construction, so the object must be made on the thread that calls schedule();
    // otherwise the caller would count as a worker.
    std::thread::id const m_callerThread = std::this_thread::get_id();
    // Separate from the base class's private mutex of the same name, which guards the recorded
    // responses.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    mutable std::set<std::thread::id> m_workers;
};

TEST(Schedule, WorkerThreadsAndRunNumbers) {
    struct Case {
        unsigned m_nmbRuns;
        unsigned m_nmbThreads;
        unsigned m_expectedWorkers;  // threads of their own
    };
    // The expected count is the smaller of runs and threads, except that a single thread means no
    // worker at all, as the caller does the runs itself: 3 runs with 8 threads give 3, 5 with 2
    // give 2, and 4 with 1 give 0.
    for (Case const c : {Case{3, 8, 3}, Case{5, 2, 2}, Case{1, 4, 1}, Case{4, 1, 0}}) {
        test::EngineLogRecorder const log;
        GatheringCallbacks callbacks(c.m_expectedWorkers);
        Response const response = schedule(jobShop(c.m_nmbRuns, c.m_nmbThreads), callbacks);
        EXPECT_EQ(c.m_expectedWorkers, callbacks.getNmbWorkers()) << c.m_nmbRuns << " runs, " << c.m_nmbThreads;
        std::vector<unsigned> expectedRuns(c.m_nmbRuns);
        for (unsigned run = 0; run < c.m_nmbRuns; ++run) {
            expectedRuns[run] = run;
        }
        EXPECT_EQ(expectedRuns, computedRuns(log)) << c.m_nmbRuns << " runs, " << c.m_nmbThreads;
        EXPECT_EQ(c.m_nmbRuns, response.m_statistics.m_nmbConstructedSolutions);
    }
}

// Two calls with the same request must deliver equal sequences of responses, not just equal
// results. The run numbers are compared unsorted, since a single thread has to take them in order.
TEST(Schedule, SingleThreadedRunsInOrderAndReproduces) {
    test::ThrowingAssertions const assertions;
    Request const r = jobShop(3, 1);
    std::vector<Response> previous;
    for (int call = 0; call < 2; ++call) {
        test::EngineLogRecorder const log;
        test::RecordingCallbacks callbacks(allTypes);
        Response const response = schedule(r, callbacks);
        std::vector<std::string> const runs = log.getSuffixes("Computed initial solution. ");
        EXPECT_EQ((std::vector<std::string>{"0", "1", "2"}), runs);
        // First run: a report per dispatched group, Initial once the construction
        // completes, then Updated; the later runs find nothing better.
        Types const types = callbacks.getTypes();
        // Four operations give 4 Incomplete reports per run. The first run adds Initial and
        // Updated (indices 0 to 5), the other two add one Updated each (6 to 10 and 11 to 15), and
        // Final is index 16: 6 + 5 + 5 + 1 = 17. An ASSERT, as the checks below index into the
        // list.
        ASSERT_EQ(17u, types.size());
        EXPECT_EQ(ResponseType::Incomplete, types[0]);
        EXPECT_EQ(ResponseType::Initial, types[4]);
        EXPECT_EQ(ResponseType::Updated, types[5]);
        EXPECT_EQ(ResponseType::Updated, types[10]);
        EXPECT_EQ(ResponseType::Final, types.back());
        EXPECT_EQ(1, std::count(types.begin(), types.end(), ResponseType::Initial));
        EXPECT_EQ(0, std::count(types.begin(), types.end(), ResponseType::Improved));
        EXPECT_EQ(response, callbacks.getResponses().back());
        if (!previous.empty()) {
            EXPECT_EQ(previous, callbacks.getResponses());
        }
        previous = callbacks.getResponses();
        EXPECT_EQ(1u, log.getSuffixes("schedule() was called.").size());
    }
}

// Refuses from the first question on, both with the runs in the caller and with workers.
// Incomplete is among the wanted types, so the empty record shows that this response is returned
// but not delivered.
TEST(Schedule, StoppedAtOnceGivesAnIncompleteResponse) {
    test::ThrowingAssertions const assertions;
    for (unsigned threads : {1u, 3u}) {
        test::RecordingCallbacks callbacks(allTypes);
        callbacks.stop();
        Response const response = schedule(jobShop(3, threads), callbacks);
        EXPECT_EQ(ResponseType::Incomplete, response.m_type);
        EXPECT_FALSE(response.holdsSchedule());
        EXPECT_TRUE(response.m_jobs.empty());
        EXPECT_EQ(Indicators(), response.m_indicators);
        EXPECT_FALSE(response.m_statistics.m_completedComputation);
        EXPECT_EQ(0u, response.m_statistics.m_nmbConstructedSolutions);
        EXPECT_TRUE(callbacks.getResponses().empty());
    }
}

// Answers true until the given number of calls has been made.
class StoppingCallbacks : public test::RecordingCallbacks {
public:
    explicit StoppingCallbacks(unsigned a_nmbTrue) : RecordingCallbacks({ResponseType::Final}), m_nmbTrue(a_nmbTrue) {}
    // Compares the number of earlier calls: with a limit of 4, calls 1 to 4 see 0 to 3 and get
    // true, the fifth sees 4 and gets false. The counter is atomic because several workers may ask
    // at once.
    bool shouldContinueComputation() const override { return m_nmbCalls++ < m_nmbTrue; }

private:
    unsigned const m_nmbTrue;
    mutable std::atomic<unsigned> m_nmbCalls{0};
};

// The fifth question comes when all runs are done. Its refusal costs no solution and Final is
// still delivered, but the computation no longer counts as completed. The limit of 4 depends on
// how often the engine asks; two jobs are too few for list scheduling to ask on its own.
TEST(Schedule, StopAfterTheLastRunLeavesTheComputationIncomplete) {
    test::ThrowingAssertions const assertions;
    // One call before each of the 3 runs and one that finds no run left.
    StoppingCallbacks callbacks(4);
    Response const response = schedule(jobShop(3, 1), callbacks);
    EXPECT_EQ(ResponseType::Final, response.m_type);
    EXPECT_EQ(3u, response.m_statistics.m_nmbConstructedSolutions);
    EXPECT_FALSE(response.m_statistics.m_completedComputation);
    EXPECT_EQ((Types{ResponseType::Final}), callbacks.getTypes());
}

// List scheduling asks every 256 dispatched jobs here: once in the
// preprocessor's utopia schedule, once in the construction. A stop at either
// ends the run as a stop before the first construction does.
TEST(Schedule, StopDuringListSchedulingGivesAnIncompleteResponse) {
    test::ThrowingAssertions const assertions;
    std::vector<Job> jobs;
    // 300 lies between 256 and 512, so each list scheduling pass asks exactly once. With 512 jobs
    // or more the questions would shift and the limits below would stop elsewhere.
    for (unsigned j = 0; j < 300; ++j) {
        jobs.push_back(chainJob({operation(1 + j % 7, {demand(j % 2)})}));
    }
    Request r = request(jobs, 2);
    r.m_parameters.m_constructionHeuristicParameters.m_method = ConstructionHeuristicParameters::Method::ListScheduling;
    r.m_parameters.m_performHillClimbing = false;
    r.m_parameters.m_nmbInitialSolutions = 1;
    r.m_parameters.m_maxNmbThreads = 1;
    // 0: in the utopia schedule; 2: after one answer in it and one before the run.
    for (unsigned nmbTrue : {0u, 2u}) {
        // With a limit of 2 the third question, within the construction, is the first refused. A
        // limit of 1 would stop before the run instead, which this test is not about.
        StoppingCallbacks callbacks(nmbTrue);
        Response const response = schedule(r, callbacks);
        EXPECT_EQ(ResponseType::Incomplete, response.m_type) << nmbTrue;
        EXPECT_EQ(0u, response.m_statistics.m_nmbConstructedSolutions) << nmbTrue;
        EXPECT_FALSE(response.m_statistics.m_completedComputation) << nmbTrue;
        EXPECT_TRUE(callbacks.getResponses().empty()) << nmbTrue;
    }
    // The same request completes when it is not refused, so the Incomplete responses above come
    // from the stop.
    StoppingCallbacks unstopped(1000);
    EXPECT_EQ(ResponseType::Final, schedule(r, unstopped).m_type);
}

// Greedy insertion asks between every 64 positions it tries in one step:
// single-operation jobs on one machine give steps of more than 64 positions
// and no other question after the one before the run.
TEST(Schedule, StopWithinAGreedyInsertionStepGivesAnIncompleteResponse) {
    test::ThrowingAssertions const assertions;
    std::vector<Job> jobs;
    // 100 jobs are enough for steps of more than 64 positions, yet below the 256 at which list
    // scheduling asks. The utopia schedule therefore asks nothing and the first question is the
    // one before the run.
    for (unsigned j = 0; j < 100; ++j) {
        jobs.push_back(chainJob({operation(1 + j % 5, {demand(0)})}));
    }
    Request r = request(jobs, 1);
    r.m_parameters.m_constructionHeuristicParameters.m_method =
        ConstructionHeuristicParameters::Method::GreedyJobInsertions;
    r.m_parameters.m_performHillClimbing = false;
    r.m_parameters.m_nmbInitialSolutions = 1;
    r.m_parameters.m_maxNmbThreads = 1;
    // The one true answer is used up before the run, so the refusal falls inside an insertion
    // step.
    StoppingCallbacks callbacks(1);
    Response const response = schedule(r, callbacks);
    EXPECT_EQ(ResponseType::Incomplete, response.m_type);
    EXPECT_EQ(0u, response.m_statistics.m_nmbConstructedSolutions);
    EXPECT_TRUE(callbacks.getResponses().empty());
    StoppingCallbacks unstopped(1000);
    EXPECT_EQ(ResponseType::Final, schedule(r, unstopped).m_type);
}

// set fails for Initial: the worker that stores the first solution ends.
class FailingCallbacks : public test::RecordingCallbacks {
public:
    FailingCallbacks() : RecordingCallbacks(allTypes) {}
    // Throws in the thread that delivers the response and before it is recorded; other types go to
    // the base class's record.
    void set(Response&& a_response) override {
        if (a_response.m_type == ResponseType::Initial) {
            throw std::runtime_error("callbacks failed");
        }
        RecordingCallbacks::set(std::move(a_response));
    }
};

// Of 6 runs on 2 threads, one ends with the exception and does not log its solution, and the other
// worker does the remaining 5. schedule() must wait for that worker before it rethrows, or the
// count of 5 could fall short.
TEST(Schedule, AFailingWorkerSurfacesAfterTheOthersFinished) {
    test::EngineLogRecorder const log;
    FailingCallbacks callbacks;
    EXPECT_THROW(
        {
            try {
                schedule(jobShop(6, 2), callbacks);
            } catch (std::runtime_error const& a_exception) {
                // The message is checked here because EXPECT_THROW looks only at the type; the
                // rethrow passes the exception on to it.
                EXPECT_STREQ("callbacks failed", a_exception.what());
                throw;
            }
        },
        std::runtime_error);
    // The other worker computed every remaining run before the call returned.
    EXPECT_EQ(5u, computedRuns(log).size());
    // The exception takes the place of the result, so no Final may have been delivered either.
    Types const types = callbacks.getTypes();
    EXPECT_EQ(0, std::count(types.begin(), types.end(), ResponseType::Final));
    EXPECT_EQ((std::vector<std::string>{"callbacks failed"}),
              log.getSuffixes("SchedulingAlgorithm::schedule(), std::exception in future: "));
}

TEST(Schedule, EveryConstructionAndSearchRuns) {
    test::ThrowingAssertions const assertions;
    using Strategy = HillClimbingParameters::Strategy;
    struct Case {
        ConstructionHeuristicParameters::Method m_method;
        bool m_hillClimbing;
        Strategy m_strategy;
        bool m_annealing;
    };
    // List scheduling alone ends at 11, so the last two cases reach the optimum of 7 only through
    // their search. The first case has no search and shows that greedy insertion finds 7 by
    // itself.
    std::vector<Case> const cases = {
        {ConstructionHeuristicParameters::Method::GreedyJobInsertions, false, Strategy::Stochastic, false},
        {ConstructionHeuristicParameters::Method::GreedyJobInsertions, true, Strategy::Stochastic, false},
        {ConstructionHeuristicParameters::Method::GreedyJobInsertions, true, Strategy::BestImprovement, true},
        {ConstructionHeuristicParameters::Method::ListScheduling, true, Strategy::FirstImprovement, false},
        {ConstructionHeuristicParameters::Method::ListScheduling, false, Strategy::Stochastic, true},
    };
    for (Case const& c : cases) {
        Request r = jobShop(2, 2);
        r.m_parameters.m_constructionHeuristicParameters.m_method = c.m_method;
        r.m_parameters.m_performHillClimbing = c.m_hillClimbing;
        r.m_parameters.m_hillClimbingParameters.m_strategy = c.m_strategy;
        r.m_parameters.m_hillClimbingParameters.m_relativeIterationLimit = 50;
        r.m_parameters.m_performSimulatedAnnealing = c.m_annealing;
        r.m_parameters.m_simulatedAnnealingParameters.m_maxNmbOfNonimprovingMoves = 50;
        test::RecordingCallbacks callbacks(allTypes);
        Response const response = schedule(r, callbacks);
        std::ostringstream label;
        label << c.m_method << " " << c.m_hillClimbing << " " << c.m_strategy << " " << c.m_annealing;
        EXPECT_EQ(ResponseType::Final, response.m_type) << label.str();
        EXPECT_EQ(base::PointInTime(7), response.m_indicators.m_makespan) << label.str();  // optimum
        Types const types = callbacks.getTypes();
        EXPECT_EQ(1, std::count(types.begin(), types.end(), ResponseType::Final)) << label.str();
    }
    // The defaults: greedy insertion and late-acceptance hill climbing.
    EXPECT_EQ(ResponseType::Final, schedule(request({chainJob({operation(1)})}, 0)).m_type);
}

// A request without jobs has a schedule: the empty one, said once; a run
// stopped before its construction has none, empty request or not.
TEST(Schedule, ARequestWithoutJobsHasTheEmptyScheduleAndSaysSo) {
    test::ThrowingAssertions const assertions;
    for (auto const method :
         {ConstructionHeuristicParameters::Method::GreedyJobInsertions, ConstructionHeuristicParameters::Method::ListScheduling}) {
        // Only the method is set; hill climbing keeps its default and stays enabled for a request
        // that has nothing to move.
        Request r = request({}, 2);
        r.m_parameters.m_constructionHeuristicParameters.m_method = method;
        test::EngineLogRecorder const log;
        test::RecordingCallbacks callbacks(allTypes);
        Response const response = schedule(r, callbacks);
        EXPECT_TRUE(response.holdsSchedule()) << response.m_type;
        EXPECT_TRUE(response.m_jobs.empty());
        ASSERT_FALSE(callbacks.getResponses().empty());
        EXPECT_TRUE(callbacks.getResponses().back().holdsSchedule());
        // Read before the stopped call below, whose log lines could otherwise enter the count.
        std::vector<std::string> const warnings = log.getSuffixes(NO_JOB_WARNING);
        ASSERT_EQ(1u, warnings.size());
        EXPECT_EQ("", warnings[0]);

        test::RecordingCallbacks stopped(allTypes);
        stopped.stop();
        EXPECT_FALSE(schedule(r, stopped).holdsSchedule());
    }
    test::EngineLogRecorder const log;
    schedule(jobShop(1, 1));
    EXPECT_TRUE(log.getSuffixes(NO_JOB_WARNING).empty());
}

// Zero initial solutions make the request invalid. The exception must leave schedule() before any
// response is delivered.
TEST(Schedule, InvalidRequestCallsNoCallbacks) {
    Request r = jobShop(1, 1);
    r.m_parameters.m_nmbInitialSolutions = 0;
    test::RecordingCallbacks callbacks(allTypes);
    EXPECT_THROW(schedule(r, callbacks), InvalidRequestException);
    EXPECT_TRUE(callbacks.getResponses().empty());
}

// Holds the worker at its first step of the construction (a question whether
// to emit an incomplete schedule) or of the search (a question whether to go
// on once the first schedule is set), where it computes or stands still
// until released.
class HoldingCallbacks : public Callbacks {
public:
    HoldingCallbacks(bool a_inSearch, bool a_computes) : m_inSearch(a_inSearch), m_computes(a_computes) {}

    // In search mode questions pass until set() has received the first schedule; the next question
    // is then the first step of the search and holds.
    bool shouldContinueComputation() const override {
        if (m_inSearch && m_constructed.load()) {
            hold();
        }
        return true;
    }
    // The question alone marks a construction step, so the hold needs no Incomplete response to be
    // delivered. Accepting Initial is what leads to the set() call that search mode waits for.
    bool shouldEmit(ResponseType a_type) const override {
        if (!m_inSearch && a_type == ResponseType::Incomplete) {
            hold();
        }
        return a_type == ResponseType::Initial;
    }
    void set(Response&&) override { m_constructed.store(true); }

    // Returns at once if a worker has already been held, since m_held is not reset. There is no
    // time limit: if the engine never reaches the step, this blocks.
    void waitUntilHeld() const {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    // Ends both kinds of hold, as the waiting worker is notified and the computing one polls the
    // flag. It must come before the thread running schedule() is joined, because hold() has no
    // time limit.
    void release() {
        std::lock_guard<std::mutex> const lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    // Holds once per object: m_held stays true, so later calls return at once and the run can
    // finish after the release.
    void hold() const {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_held) {
            return;
        }
        m_held = true;
        m_changed.notify_all();
        if (!m_computes) {
            m_changed.wait(lock, [this] { return m_released; });
            return;
        }
        // The mutex is free during the computation so that waitUntilHeld() and release() can take
        // it; it is held only briefly after each 1000 additions to read the flag.
        lock.unlock();
        // volatile keeps the additions from being optimised away, so the worker really uses
        // processor time.
        volatile double sum = 0;
        for (;;) {
            for (int i = 0; i < 1000; ++i) {
                sum = sum + i * 0.5;
            }
            lock.lock();
            if (m_released) {
                return;
            }
            lock.unlock();
        }
    }

    bool const m_inSearch;
    bool const m_computes;
    // Atomic because it is written and read without the mutex.
    std::atomic<bool> m_constructed{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable bool m_held = false;
    bool m_released = false;
};

// The processor time of the worker counts as progress (base::Progress) in its
// construction and its search, on a thread of its own or in the caller's
// (which does no activity of its own here), between two questions whether
// to go on; a worker that stands still shows none.
TEST(Schedule, AWorkersProcessorTimeCountsAsProgressInItsConstructionAndSearch) {
    for (unsigned const threads : {1u, 2u}) {
        for (bool const inSearch : {false, true}) {
            for (bool const computes : {true, false}) {
                SCOPED_TRACE(std::to_string(threads) + (threads == 1 ? " thread" : " threads") +
                             (inSearch ? ", search" : ", construction") + (computes ? ", computes" : ", stands still"));
                Request r = jobShop(1, threads);
                r.m_parameters.m_performHillClimbing = inSearch;
                HoldingCallbacks callbacks(inSearch, computes);
                Response response;
                std::thread caller([&] { response = schedule(r, callbacks); });
                callbacks.waitUntilHeld();
                // Computing: any processor time at all, however busy the
                // machine. Standing still: none once the caller waits too.
                base::Progress::Observer observer;
                // Starts as the opposite of what is expected, so that the loop looks at least
                // once. Computing, it looks until progress shows. Standing still, it looks until
                // an interval shows none, so activity left over from just before the hold does not
                // fail the test.
                bool progress = !computes;
                auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (progress != computes && std::chrono::steady_clock::now() < deadline) {
                    // A long interval gives stray progress time to show when none is expected; a
                    // short one ends the computing case soon.
                    std::this_thread::sleep_for(std::chrono::milliseconds(computes ? 10 : 200));
                    progress = observer.look();
                }
                // Must not be an ASSERT: returning here would skip the release and destroy a
                // joinable std::thread, which terminates the program.
                EXPECT_EQ(progress, computes);
                callbacks.release();
                // The other thread writes the response, so it may be read only after the join.
                caller.join();
                EXPECT_EQ(ResponseType::Final, response.m_type);
            }
        }
    }
}

}  // namespace
}  // namespace scheduler
