/*
 * process() saves the request if a file is set, then runs the engine with this object as its
 * callbacks. Through them the engine can ask whether to go on and whether a response is wanted,
 * and delivers through set, which checks each response and passes it to the buffer. shouldEmit and
 * set share the time of the last emission, an atomic because several threads may ask. Exceptions
 * from the save or the engine are turned into signals.
 */
#include "calvora/shell/SchedulingWorker.h"

#include <exception>
#include <new>
#include <string>

#include "base/archive/persistence.h"
#include "base/core/DeferredExceptionLog.h"
#include "base/core/Exception.h"
#include "base/progress/Progress.h"
#include "calvora/Logging.h"
#include "calvora/refusals.h"
#include "calvora/shell/ResponseBuffer.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/Response.h"
#include "scheduler/schedule.h"

namespace calvora {

SchedulingWorker::SchedulingWorker(scheduler::Request const& a_request, ResponseBuffer& a_responseBuffer,
                                   bool a_showConstructionSteps, bool a_showEachStep,
                                   bool a_showIntermediateSteps, StopFlag a_stopRequested, Clock a_clock)
    : SchedulingWorker(std::make_shared<scheduler::Request const>(a_request), a_responseBuffer,
                       a_showConstructionSteps, a_showEachStep, a_showIntermediateSteps, std::move(a_stopRequested),
                       std::move(a_clock)) {}

// m_clock is declared before m_startTime and so is ready when the start time is read. Time counts
// from construction, not from process().
SchedulingWorker::SchedulingWorker(std::shared_ptr<scheduler::Request const> a_request,
                                   ResponseBuffer& a_responseBuffer, bool a_showConstructionSteps,
                                   bool a_showEachStep, bool a_showIntermediateSteps, StopFlag a_stopRequested,
                                   Clock a_clock)
    : m_request(std::move(a_request)),
      m_responseBuffer(a_responseBuffer),
      m_showConstructionSteps(a_showConstructionSteps),
      m_showEachStep(a_showEachStep),
      m_showIntermediateSteps(a_showIntermediateSteps),
      m_stopRequested(a_stopRequested ? std::move(a_stopRequested) : std::make_shared<std::atomic<bool>>(false)),
      m_clock(steadyClockUnless(std::move(a_clock))),
      m_startTime(m_clock()) {}

void SchedulingWorker::process() {
    // The thread works for the run until it ends, also after the engine's
    // call (base::Progress).
    base::Progress::Activity const activity("");
    bool started = false;
    auto const fail = [this, &started](QString const& a_type, QString const& a_message) {
        if (!started) {
            emit notRun();
        }
        emit exceptionThrown(a_type, a_message);
    };
    try {
        // A refusal (the request file cannot be written, the engine refuses
        // the request) is logged once, below, without stack trace; an internal
        // error keeps the record of its stack trace (see refusals.h).
        base::DeferredExceptionLog const deferred(&isRefusal);
        if (!m_requestFile.empty()) {
            base::persistence::saveToFile(m_requestFile, *m_request);
        }
        // Set before the call, so that a failure in the engine does not emit notRun().
        started = true;
        scheduler::schedule(*m_request, *this);
    } catch (std::exception const& exception) {
        // Decides the type told in the signal and, further down, whether a record is written here:
        // an internal base::Exception keeps the one with its stack trace.
        bool const ofTheSystem = dynamic_cast<base::Exception const*>(&exception) != nullptr;
        std::string text = exception.what();
        if (isRefusal(exception)) {
            if (dynamic_cast<scheduler::InvalidRequestException const*>(&exception) != nullptr) {
                text = "The scheduler refused the request" +
                       (m_request->m_identifier.empty() ? std::string() : " '" + m_request->m_identifier + "'") +
                       ": " + text;
            }
            logRefusal(text);
        } else if (dynamic_cast<std::bad_alloc const*>(&exception) != nullptr) {
            logInternalError(exception);
        } else if (!ofTheSystem) {
            BASE_LOG(calvora::getLogger(), error)
                << "Caught std::exception in SchedulingWorker::process(): '" << text << "'.";
        }
        fail(ofTheSystem ? "Exception" : "std::exception", QString::fromStdString(text));
    } catch (...) {
        BASE_LOG(calvora::getLogger(), error) << "Caught unknown exception in SchedulingWorker::process().";
        fail("Unknown exception", "...");
    }
    // Reached after success and failure alike; no member is used after it, since the worker may be
    // deleted once this is emitted.
    emit finished();
}

// The flag does not wake a thread waiting in ResponseBuffer::produce; that takes the buffer's
// shutDown().
void SchedulingWorker::stop() { m_stopRequested->exchange(true); }

bool SchedulingWorker::shouldContinueComputation() const { return !m_stopRequested->load(); }

bool SchedulingWorker::shouldEmit(scheduler::ResponseType a_type) const {
    using scheduler::ResponseType;
    switch (a_type) {
        case ResponseType::Incomplete:
            if (m_showConstructionSteps) {
                return true;
            }
            // Once an initial schedule was set, partial ones are no longer wanted; the flag is
            // tested first so that they do not use up the time slot.
            return !m_initialResponseSeen.load() && timeRule(500);
        case ResponseType::Initial:
        case ResponseType::Final:
            return true;
        case ResponseType::Updated:
            return m_showEachStep || timeRule(500);
        case ResponseType::Intermediate:
            return m_showIntermediateSteps && m_showEachStep;
        case ResponseType::Improved:
            return m_showEachStep || timeRule(125);
        case ResponseType::Invalid:
            break;
    }
    return false;
}

void SchedulingWorker::set(scheduler::Response&& a_response) {
    if (a_response.m_type == scheduler::ResponseType::Initial) {
        m_initialResponseSeen.exchange(true);
    }
    // Stored before produce, which may block: set at 1000 ms and held up until 1600, an update is
    // wanted again at once, as 1500 has passed.
    m_lastEmission.store(getElapsedMilliSeconds());
    a_response.assertValid(*m_request);
    m_responseBuffer.produce(std::move(a_response));
}

std::int64_t SchedulingWorker::getElapsedMilliSeconds() const {
    auto const nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(m_clock() - m_startTime);
    return static_cast<std::int64_t>(nanoseconds.count()) / 1000000;
}

// With the last emission at 1000 and a period of 500, a question at 1490 gets no; one at 1700 gets
// yes and moves the mark to 1500, so another at 1800 gets no. set then puts the real time in its
// place.
bool SchedulingWorker::timeRule(std::int64_t a_period) const {
    // Two threads asking at once may both be told yes; that is harmless.
    std::int64_t const threshold = m_lastEmission.load() + a_period;
    if (threshold > getElapsedMilliSeconds()) {
        return false;
    }
    m_lastEmission.store(threshold);
    return true;
}

}  // namespace calvora
