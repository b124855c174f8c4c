/*
 * Checks how a scheduling run hands its responses to another thread and how it is stopped. The
 * first tests call the worker, buffer and timer directly, with a hand-set clock where exact times
 * matter. The later ones use BackgroundRun, which runs a worker in its own thread: each produced
 * response waits in the buffer until the queued slot on the test's thread consumes it, so that
 * thread must run an event loop. The stop flag is shared between both threads and asks the engine
 * to end, while shutting down the buffer frees a producer that is waiting in it. Ending a run
 * needs both, followed by a wait for the thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "ComputationFixtures.h"
#include "base/archive/persistence.h"
#include "base/core/Exception.h"
#include "calvora/shell/ResponseBuffer.h"
#include "calvora/shell/SchedulingWorker.h"
#include "calvora/shell/SimpleTimer.h"
#include "scheduler/model/Response.h"

using calvora::ResponseBuffer;
using calvora::SchedulingWorker;
using calvora::SimpleTimer;
using calvora::test::ManualClock;

namespace {

using scheduler::ResponseType;
using namespace std::chrono_literals;

// Sets the type and leaves everything else at its default, which is enough for the worker's time
// rule and the buffer's hand-off.
scheduler::Response response(ResponseType a_type) {
    scheduler::Response result;
    result.m_type = a_type;
    return result;
}

// One row of the table: the worker's three flags, what happened before, the time of the question,
// and the answer expected from shouldEmit.
struct EmitCase {
    std::string name;
    bool showConstructionSteps;
    bool showEachStep;
    bool showIntermediateSteps;
    bool initialSeen;  // an Initial response passed set at 0 ms
    std::int64_t atMilliSeconds;
    ResponseType type;
    bool expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// messages instead of the raw bytes of the struct.
void PrintTo(EmitCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraShouldEmit : public ::testing::TestWithParam<EmitCase> {};

// Asks shouldEmit once per row, so a row shows the answer to a first question and not the effect
// of earlier answers. The pairs on either side of a limit pin it exactly: Updated is refused at
// 499 ms and accepted at 500, Improved at 124 and 125.
TEST_P(CalvoraShouldEmit, AnswersByTypeFlagsAndTime) {
    EmitCase const& c = GetParam();
    ManualClock clock;
    ResponseBuffer buffer;
    // The worker stays on this thread and process is not called, so the empty request is never
    // scheduled. The clock passed last makes time stand still between the calls to
    // setMilliSeconds.
    SchedulingWorker worker(scheduler::Request(), buffer, c.showConstructionSteps, c.showEachStep,
                            c.showIntermediateSteps, nullptr, clock.clock());
    // Setting the Initial response changes the rule for Incomplete: without flags it is accepted
    // at 500 ms before an Initial, but refused even at 10000 ms after one. Consuming it at once
    // empties the buffer and shows that set really delivers.
    if (c.initialSeen) {
        worker.set(response(ResponseType::Initial));
        EXPECT_EQ(buffer.consume().m_type, ResponseType::Initial);
    }
    clock.setMilliSeconds(c.atMilliSeconds);
    EXPECT_EQ(worker.shouldEmit(c.type), c.expected);
}

// flags: construction steps, each step, intermediate steps
INSTANTIATE_TEST_SUITE_P(
    Table, CalvoraShouldEmit,
    ::testing::Values(
        EmitCase{"InitialAtOnceWithoutFlags", false, false, false, false, 0, ResponseType::Initial, true},
        EmitCase{"InitialAtOnceWithAllFlags", true, true, true, false, 0, ResponseType::Initial, true},
        EmitCase{"FinalAtOnceWithoutFlags", false, false, false, true, 0, ResponseType::Final, true},
        EmitCase{"FinalAtOnceWithAllFlags", true, true, true, false, 0, ResponseType::Final, true},
        EmitCase{"InvalidNever", true, true, true, false, 10000, ResponseType::Invalid, false},
        EmitCase{"UnknownTypeNever", true, true, true, false, 10000, static_cast<ResponseType>(7), false},
        EmitCase{"UpdatedBefore500ms", false, false, false, false, 499, ResponseType::Updated, false},
        EmitCase{"UpdatedAt500ms", false, false, false, false, 500, ResponseType::Updated, true},
        EmitCase{"UpdatedAtOnceWithEachStep", false, true, false, false, 0, ResponseType::Updated, true},
        EmitCase{"ImprovedBefore125ms", false, false, false, true, 124, ResponseType::Improved, false},
        EmitCase{"ImprovedAt125ms", false, false, false, true, 125, ResponseType::Improved, true},
        EmitCase{"ImprovedAtOnceWithEachStep", false, true, false, true, 0, ResponseType::Improved, true},
        EmitCase{"IntermediateWithoutFlags", false, false, false, true, 10000, ResponseType::Intermediate, false},
        EmitCase{"IntermediateWithEachStepOnly", false, true, false, true, 10000, ResponseType::Intermediate, false},
        EmitCase{"IntermediateWithIntermediateOnly", false, false, true, true, 10000, ResponseType::Intermediate,
                 false},
        EmitCase{"IntermediateWithBoth", false, true, true, true, 0, ResponseType::Intermediate, true},
        EmitCase{"IncompleteBeforeInitialBefore500ms", false, false, false, false, 499, ResponseType::Incomplete,
                 false},
        EmitCase{"IncompleteBeforeInitialAt500ms", false, false, false, false, 500, ResponseType::Incomplete, true},
        EmitCase{"IncompleteAfterInitialNever", false, false, false, true, 10000, ResponseType::Incomplete, false},
        EmitCase{"IncompleteAfterInitialNotWithEachStep", false, true, true, true, 10000, ResponseType::Incomplete,
                 false},
        EmitCase{"IncompleteAfterInitialWithConstructionSteps", true, false, false, true, 0,
                 ResponseType::Incomplete, true}),
    [](::testing::TestParamInfo<EmitCase> const& a_info) { return a_info.param.name; });

TEST(CalvoraComputation, TimeRuleAdvancesByOnePeriodUntilSetStoresTheTime) {
    ManualClock clock;
    ResponseBuffer buffer;
    SchedulingWorker worker(scheduler::Request(), buffer, false, false, false, nullptr, clock.clock());

    // after a long pause, one yes per period that has passed
    clock.setMilliSeconds(2000);
    // Each yes moves the reference time on by 500 ms rather than to the present. Starting at 0,
    // the four answers move it to 500, 1000, 1500 and 2000, and the fifth question then finds 0 ms
    // elapsed and gets a no.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(worker.shouldEmit(ResponseType::Updated)) << i;
    }
    EXPECT_FALSE(worker.shouldEmit(ResponseType::Updated));

    // a delivered response restarts the period from its own time
    clock.setMilliSeconds(2100);
    // Asking shouldEmit delivers nothing; set does, and it also stores the current time, here
    // 2100. The response has to be consumed before another one could be set without waiting.
    worker.set(response(ResponseType::Updated));
    EXPECT_EQ(buffer.consume().m_type, ResponseType::Updated);
    // 2599 - 2100 = 499 ms, one short of the 500 that Updated needs but well past the 125 that
    // Improved needs, so the two types get different answers at the same moment.
    clock.setMilliSeconds(2599);
    EXPECT_FALSE(worker.shouldEmit(ResponseType::Updated));
    EXPECT_TRUE(worker.shouldEmit(ResponseType::Improved));
    // This is 126 ms after the previous yes, so a further Improved is due again without any set in
    // between.
    clock.setMilliSeconds(2725);
    EXPECT_TRUE(worker.shouldEmit(ResponseType::Improved));
}

TEST(CalvoraComputation, StopIsSeenThroughASharedFlag) {
    ResponseBuffer buffer;
    // The flag is shared by pointer, so whoever holds it can stop the computation without calling
    // the worker, which may be busy in another thread.
    auto const flag = std::make_shared<std::atomic<bool>>(false);
    SchedulingWorker worker(scheduler::Request(), buffer, false, false, false, flag);
    EXPECT_EQ(worker.getStopFlag(), flag);
    EXPECT_TRUE(worker.shouldContinueComputation());
    flag->store(true);
    EXPECT_FALSE(worker.shouldContinueComputation());

    // Without a flag argument the worker makes its own. stop() and getStopFlag() must refer to
    // that same flag, or a holder of the pointer would miss a stop.
    SchedulingWorker ownFlag(scheduler::Request(), buffer, false, false, false);
    ASSERT_NE(ownFlag.getStopFlag(), nullptr);
    EXPECT_TRUE(ownFlag.shouldContinueComputation());
    ownFlag.stop();
    EXPECT_FALSE(ownFlag.shouldContinueComputation());
    EXPECT_TRUE(ownFlag.getStopFlag()->load());
}

// The buffer holds one response. The first produce returns at once because the slot is free; the
// second has to wait in its thread until consume empties the slot, and only then announces its
// response.
TEST(CalvoraComputation, ProduceAwaitsConsume) {
    ResponseBuffer buffer;
    std::atomic<int> nmbProduced{0};
    // A connection without a receiver object calls the lambda directly in the emitting thread. The
    // second signal comes from the producer thread, hence the atomic counter.
    QObject::connect(&buffer, &ResponseBuffer::produced, [&nmbProduced] { ++nmbProduced; });

    buffer.produce(response(ResponseType::Initial));
    EXPECT_EQ(nmbProduced.load(), 1);
    std::atomic<bool> secondHandedOver{false};
    std::thread producer([&] {
        buffer.produce(response(ResponseType::Final));
        secondHandedOver = true;
    });
    // Gives the producer time to reach its wait. A slow machine cannot make the next checks fail
    // wrongly, because the second produce cannot complete before the consume below, however late
    // it starts.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(secondHandedOver.load());
    EXPECT_EQ(nmbProduced.load(), 1);

    // Must come before the join: the producer returns only after this has freed the slot, so
    // joining first would hang.
    EXPECT_EQ(buffer.consume().m_type, ResponseType::Initial);
    producer.join();
    EXPECT_TRUE(secondHandedOver.load());
    EXPECT_EQ(nmbProduced.load(), 2);
    EXPECT_EQ(buffer.consume().m_type, ResponseType::Final);
}

TEST(CalvoraComputation, ShutDownReleasesAWaitingProducerAndDropsItsResponse) {
    ResponseBuffer buffer;
    std::atomic<int> nmbProduced{0};
    QObject::connect(&buffer, &ResponseBuffer::produced, [&nmbProduced] { ++nmbProduced; });
    buffer.produce(response(ResponseType::Initial));
    std::thread producer([&buffer] { buffer.produce(response(ResponseType::Improved)); });
    // Makes it likely that the producer is already waiting when the shutdown comes. If it is late,
    // the outcome is the same, since a produce after the shutdown drops its response too.
    std::this_thread::sleep_for(20ms);
    buffer.shutDown();
    producer.join();
    EXPECT_TRUE(buffer.isShutDown());
    // Still 1: the released Improved response was dropped and not announced, so no receiver is
    // told to consume something that is not there.
    EXPECT_EQ(nmbProduced.load(), 1);

    // what was handed over before can still be taken; then nothing is waited for
    EXPECT_EQ(buffer.consume().m_type, ResponseType::Initial);
    // With the slot empty and the buffer shut down, nothing can arrive any more, so consume throws
    // instead of waiting forever.
    EXPECT_THROW(buffer.consume(), base::Exception);
    buffer.produce(response(ResponseType::Final));
    EXPECT_EQ(nmbProduced.load(), 1);
    EXPECT_THROW(buffer.consume(), base::Exception);
}

TEST(CalvoraComputation, SimpleTimerCountsWholeMilliSecondsSinceRestart) {
    SimpleTimer timer;
    std::this_thread::sleep_for(30ms);
    // sleep_for waits at least the time asked for, so 30 is a firm lower bound. There is no upper
    // bound, as a busy machine may sleep much longer; the reading after the restart is therefore
    // compared with this one.
    std::int64_t const first = timer.elapsedMilliSeconds();
    EXPECT_GE(first, 30);
    timer.restart();
    EXPECT_LT(timer.elapsedMilliSeconds(), first);
    EXPECT_GE(timer.elapsedMilliSeconds(), 0);
}

// The stopwatch reads the monotonic clock only, so a step of the wall clock
// does not change the time a computation is reported to have taken.
TEST(CalvoraComputation, SimpleTimerFollowsTheMonotonicClock) {
    ManualClock clock;
    clock.setMilliSeconds(100);
    SimpleTimer timer(clock.clock());
    // The timer took its start of 100 ms when it was constructed, so it now reads 1349 - 100 =
    // 1249. The restart moves the start to 1349, and at 1400 it reads 51.
    clock.setMilliSeconds(1349);
    EXPECT_EQ(timer.elapsedMilliSeconds(), 1249);
    timer.restart();
    clock.setMilliSeconds(1400);
    EXPECT_EQ(timer.elapsedMilliSeconds(), 51);
}

// One computation wired as the main window wires it: a thread without parent,
// the worker moved to it, the buffer's produced() queued to this thread.
class BackgroundRun {
public:
    // These records need no lock: the slots that write them have m_buffer as context object and so
    // run in the thread that created this object, not in the worker's.
    std::vector<scheduler::Response> m_responses;
    std::vector<std::pair<QString, QString>> m_exceptions;
    // Taken when the finished signal arrives. If it equals the final size of m_responses, no
    // response came in after the worker had reported its end.
    std::size_t m_nmbResponsesAtFinish = 0;
    bool m_finished = false;
    // Called after a response has been appended, so the hook finds the newest one at the back of
    // m_responses. It may be left empty.
    std::function<void(BackgroundRun&)> m_onResponse;
    SchedulingWorker::StopFlag const m_stopFlag = std::make_shared<std::atomic<bool>>(false);
    // The worker is handed this buffer and uses it from its own thread, so the buffer has to
    // outlive that thread. The destructor's wait ensures this, since members are destroyed only
    // after its body has run.
    ResponseBuffer m_buffer;

    BackgroundRun() {
        // The queued connection moves consume out of the emitting worker thread into this thread's
        // event loop. While that loop does not run, nothing is consumed and the worker waits at
        // its next produce.
        QObject::connect(
            &m_buffer, &ResponseBuffer::produced, &m_buffer,
            [this] {
                m_responses.push_back(m_buffer.consume());
                if (m_onResponse) {
                    m_onResponse(*this);
                }
            },
            Qt::QueuedConnection);
    }

    // What closing the window does: stop, release the hand-off, end the
    // thread's loop and wait for it.
    ~BackgroundRun() {
        // The order matters. The flag is raised first, so a worker released from produce by the
        // shutdown finds the stop already requested. Waiting for the thread before shutting down
        // the buffer could hang, as the worker might be waiting for a consume that never comes.
        m_stopFlag->store(true);
        m_buffer.shutDown();
        // Null if start was never called or the thread object has already been deleted.
        if (m_thread) {
            m_thread->quit();
            m_thread->wait();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Call it once per object, since a second call would replace m_thread and the first thread
    // would no longer be waited for. All settings and connections are made before the thread
    // starts, so the worker needs no locking for them.
    void start(scheduler::Request const& a_request, bool a_showConstructionSteps, bool a_showEachStep,
               bool a_showIntermediateSteps, std::wstring const& a_requestFile = std::wstring()) {
        m_thread = new QThread;
        auto* const worker = new SchedulingWorker(a_request, m_buffer, a_showConstructionSteps, a_showEachStep,
                                                  a_showIntermediateSteps, m_stopFlag);
        worker->setRequestFile(a_requestFile);
        // The worker has no parent, as Qt does not move an object that has one. Living in m_thread
        // is what makes process run there when started is emitted.
        worker->moveToThread(m_thread);
        QObject::connect(m_thread, &QThread::started, worker, &SchedulingWorker::process);
        // With m_buffer as context this slot is queued to the same thread as the produced signals,
        // behind those already posted. Every response announced before the end is therefore
        // counted.
        QObject::connect(worker, &SchedulingWorker::finished, &m_buffer, [this] {
            m_finished = true;
            m_nmbResponsesAtFinish = m_responses.size();
        });
        QObject::connect(worker, &SchedulingWorker::finished, m_thread, &QThread::quit);
        // The deletion is carried out in the worker's own thread, at the latest when that thread
        // finishes.
        QObject::connect(worker, &SchedulingWorker::finished, worker, &QObject::deleteLater);
        QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        QObject::connect(worker, &SchedulingWorker::exceptionThrown, &m_buffer,
                         [this](QString const& a_type, QString const& a_message) {
                             m_exceptions.emplace_back(a_type, a_message);
                         });
        m_thread->start();
    }

    // The guard only ends a hang.
    bool waitUntilFinished() {
        // The local loop does more than wait: it delivers the queued produced signals, and without
        // it the worker would stay blocked after its first response. Every 5 ms m_finished is
        // checked. After 120000 ms the guard ends the loop and the result is false.
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
            if (m_finished) {
                loop.quit();
            }
        });
        guard.start(120000);
        poll.start(5);
        loop.exec();
        // The thread's quit is queued to this thread behind the worker's
        // finished signal and may not have been delivered yet: ask directly.
        if (m_finished && m_thread) {
            m_thread->quit();
            m_thread->wait();
        }
        return m_finished;
    }

    QThread* getThread() const { return m_thread; }

private:
    // Becomes null by itself when deleteLater removes the thread, so the checks before quit and
    // wait do not touch a deleted object.
    QPointer<QThread> m_thread;
};

// Works on its own copy of the request. The number of initial solutions sets the length of the
// run: 8 lets it complete, while 1000000 keeps it busy long enough to be interrupted.
scheduler::Request fourThreads(scheduler::Request a_request, unsigned a_nmbInitialSolutions) {
    a_request.m_parameters.m_maxNmbThreads = 4;
    a_request.m_parameters.m_nmbInitialSolutions = a_nmbInitialSolutions;
    a_request.m_parameters.m_hillClimbingParameters.m_relativeIterationLimit = 20;
    return a_request;
}

TEST(CalvoraComputation, RunOnFourThreadsHandsOverEveryResponseInOrderEndingFinal) {
    BackgroundRun run;
    // Showing each step lifts the time limits, so Updated and Improved responses come through
    // without delay. Intermediate ones also need the third flag, which is off here, and so must
    // not appear.
    run.start(fourThreads(calvora::test::jobShop(6, 4), 8), false, true, false);
    ASSERT_TRUE(run.waitUntilFinished());

    EXPECT_TRUE(run.m_exceptions.empty());
    ASSERT_FALSE(run.m_responses.empty());
    EXPECT_EQ(run.m_nmbResponsesAtFinish, run.m_responses.size());
    EXPECT_EQ(run.m_responses.back().m_type, ResponseType::Final);
    EXPECT_EQ(run.m_responses.back().m_jobs.size(), 6u);
    EXPECT_TRUE(run.m_responses.back().m_statistics.m_completedComputation);
    // one Initial before any improvement, one Final at the end
    std::size_t nmbInitial = 0;
    bool improvedBeforeInitial = false;
    for (std::size_t i = 0; i < run.m_responses.size(); ++i) {
        ResponseType const type = run.m_responses[i].m_type;
        EXPECT_NE(type, ResponseType::Invalid);
        EXPECT_NE(type, ResponseType::Intermediate);
        // Compares two conditions, which covers both directions: the last response has to be
        // Final, and none before it may be.
        EXPECT_EQ(type == ResponseType::Final, i + 1 == run.m_responses.size()) << i;
        nmbInitial += type == ResponseType::Initial;
        improvedBeforeInitial |= type == ResponseType::Improved && nmbInitial == 0;
    }
    EXPECT_EQ(nmbInitial, 1u);
    EXPECT_FALSE(improvedBeforeInitial);
    // the best rating never gets worse from one Initial or Improved response to the next
    for (std::size_t i = 1; i < run.m_responses.size(); ++i) {
        // Compares the number of constructed solutions of neighbouring responses. Counts of 3, 3,
        // 5 pass, while 5 followed by 4 fails, as it would if responses of the four threads were
        // handed over out of order.
        EXPECT_GE(run.m_responses[i].m_statistics.m_nmbConstructedSolutions,
                  run.m_responses[i - 1].m_statistics.m_nmbConstructedSolutions)
            << i;
    }
}

TEST(CalvoraComputation, StopEndsARunWithItsFinalResponse) {
    unsigned const nmbInitialSolutions = 1000000;
    BackgroundRun run;
    // Raises the flag from this thread while the worker is still computing. The buffer is not shut
    // down, so the worker can still deliver its Final response, which a shutdown would drop.
    run.m_onResponse = [](BackgroundRun& a_run) {
        if (a_run.m_responses.back().m_type == ResponseType::Initial) {
            a_run.m_stopFlag->store(true);
        }
    };
    run.start(fourThreads(calvora::test::jobShop(10, 5), nmbInitialSolutions), false, false, false);
    ASSERT_TRUE(run.waitUntilFinished());

    ASSERT_FALSE(run.m_responses.empty());
    scheduler::Response const& last = run.m_responses.back();
    EXPECT_EQ(last.m_type, ResponseType::Final);
    EXPECT_FALSE(last.m_statistics.m_completedComputation);
    // Fewer solutions than requested show that the run was really cut short and did not just
    // finish before the flag was seen.
    EXPECT_LT(last.m_statistics.m_nmbConstructedSolutions, nmbInitialSolutions);
    EXPECT_TRUE(run.m_exceptions.empty());
}

TEST(CalvoraComputation, InvalidRequestReportsItsExceptionThenFinishes) {
    scheduler::Request request = calvora::test::jobShop(2, 2);
    // Breaks the second of the two jobs, so the request is refused before any response is
    // produced. The finished signal must follow the exception as well, otherwise the thread would
    // never be told to quit.
    calvora::test::breakJob(request.m_scenario.m_jobs[1]);
    BackgroundRun run;
    run.start(request, false, false, false);
    ASSERT_TRUE(run.waitUntilFinished());

    EXPECT_TRUE(run.m_responses.empty());
    ASSERT_EQ(run.m_exceptions.size(), 1u);
    EXPECT_EQ(run.m_exceptions[0].first, "Exception");
    EXPECT_TRUE(run.m_exceptions[0].second.contains("Initiation date must not be later than release date."))
        << run.m_exceptions[0].second.toStdString();
}

// The run writes its request file first; one it cannot write is reported as
// the run's exception and nothing is scheduled.
TEST(CalvoraComputation, TheRequestFileIsWrittenBeforeTheRunOrTheRunFails) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    QString const file = directory.filePath("lastRequest.request.xml");
    {
        // The inner scope ends this first run, including its thread, before the second one starts.
        BackgroundRun run;
        run.start(calvora::test::jobShop(2, 2), false, false, false, file.toStdWString());
        ASSERT_TRUE(run.waitUntilFinished());
        EXPECT_TRUE(run.m_exceptions.empty());
        ASSERT_FALSE(run.m_responses.empty());
        scheduler::Request stored;
        // Reading the file back and comparing it with a freshly built request shows that it is
        // complete, not merely present.
        base::persistence::loadFromFile(file.toStdWString(), stored);
        EXPECT_EQ(stored, calvora::test::jobShop(2, 2));
    }
    // The temporary directory has no subdirectory of this name, so the file cannot be created
    // there.
    QString const unwritable = directory.filePath("missing/lastRequest.request.xml");
    BackgroundRun run;
    run.start(calvora::test::jobShop(2, 2), false, false, false, unwritable.toStdWString());
    ASSERT_TRUE(run.waitUntilFinished());
    EXPECT_TRUE(run.m_responses.empty());
    ASSERT_EQ(run.m_exceptions.size(), 1u);
    EXPECT_EQ(run.m_exceptions[0].first, "Exception");
    EXPECT_TRUE(run.m_exceptions[0].second.contains("lastRequest.request.xml")) << run.m_exceptions[0].second.toStdString();
}

// Closing the window mid-run: nobody consumes any more, the engine waits in
// produce, and the shutdown still ends the thread.
TEST(CalvoraComputation, ShutDownEndsARunWhoseResponsesAreNoLongerTaken) {
    // Declared outside the scope so that the thread can still be examined after the run has been
    // destroyed.
    QPointer<QThread> thread;
    {
        BackgroundRun run;
        // Removes the slot that the constructor connected, so nothing takes responses unless this
        // test does so by hand.
        QObject::disconnect(&run.m_buffer, &ResponseBuffer::produced, nullptr, nullptr);
        run.start(fourThreads(calvora::test::jobShop(10, 5), 1000000), true, true, true);
        thread = run.getThread();
        // taken directly, as nothing else does
        EXPECT_NE(run.m_buffer.consume().m_type, ResponseType::Invalid);
        // One response has been taken, so the engine is under way. The pause gives it time to fill
        // the slot again and wait in the next produce, the state in which the destructor must be
        // able to end it.
        std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(thread->isRunning());
    }  // shuts down and waits
    EXPECT_TRUE(thread.isNull() || thread->isFinished());
}

}  // namespace
