#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QString>

#include "calvora/shell/MonotonicClock.h"
#include "scheduler/model/Callbacks.h"
#include "scheduler/model/Request.h"

namespace calvora {

class ResponseBuffer;

// Runs one scheduling computation on a private copy of the request, in the
// thread that calls process(), and hands the responses it wants to the
// buffer. It thins them out by type and time: current and partial schedules
// at most every 500 ms, improvements at most every 125 ms, unless the show
// settings ask for every step.
//
// Stopping goes through a flag that whoever owns the run may share: the worker
// usually deletes itself once finished, so the user-interface thread stops a
// run through its own copy of the flag, never through a worker that may be
// gone.
class SchedulingWorker : public QObject, public scheduler::Callbacks {
    Q_OBJECT

public:
    using Clock = MonotonicClock;
    using StopFlag = std::shared_ptr<std::atomic<bool>>;

    // The flags are showConstructionSteps, showEachStep and
    // showIntermediateSteps. Without a stop flag the worker makes its own;
    // the clock (the steady clock when empty) times the emissions.
    SchedulingWorker(scheduler::Request const& a_request, ResponseBuffer& a_responseBuffer,
                     bool a_showConstructionSteps, bool a_showEachStep, bool a_showIntermediateSteps,
                     StopFlag a_stopRequested = nullptr, Clock a_clock = nullptr);
    // Shares the request, which nobody changes while the worker lives.
    SchedulingWorker(std::shared_ptr<scheduler::Request const> a_request, ResponseBuffer& a_responseBuffer,
                     bool a_showConstructionSteps, bool a_showEachStep, bool a_showIntermediateSteps,
                     StopFlag a_stopRequested = nullptr, Clock a_clock = nullptr);

    StopFlag const& getStopFlag() const { return m_stopRequested; }
    // process() first writes the request to this file (whole or not at all);
    // a failure is reported as the computation's exception and nothing is
    // scheduled. Large requests take long to write: off the user-interface thread.
    void setRequestFile(std::wstring a_file) { m_requestFile = std::move(a_file); }

    bool shouldContinueComputation() const override;
    bool shouldEmit(scheduler::ResponseType a_type) const override;
    void set(scheduler::Response&& a_response) override;

signals:
    void finished();
    void exceptionThrown(QString a_type, QString a_message);
    // Before exceptionThrown, when the request file could not be written and
    // so nothing was scheduled.
    void notRun();

public slots:
    // Runs the whole computation in the calling thread; emits finished() last.
    // A refusal (the request file cannot be written, the engine refuses the
    // request, naming it) is logged as its one record without stack trace and
    // told through exceptionThrown with the same text (see refusals.h);
    // exhausted memory keeps its record with the stack trace.
    void process();
    // Safe from any thread.
    void stop();

private:
    std::int64_t getElapsedMilliSeconds() const;
    // Yes once a_period ms have passed since the last emission; then advances
    // the last emission by a_period.
    bool timeRule(std::int64_t a_period) const;

    std::shared_ptr<scheduler::Request const> const m_request;
    ResponseBuffer& m_responseBuffer;
    bool const m_showConstructionSteps;
    bool const m_showEachStep;
    bool const m_showIntermediateSteps;
    std::atomic<bool> m_initialResponseSeen{false};
    StopFlag const m_stopRequested;
    Clock const m_clock;
    std::chrono::steady_clock::time_point const m_startTime;
    mutable std::atomic<std::int64_t> m_lastEmission{0};
    std::wstring m_requestFile;
};

}  // namespace calvora
