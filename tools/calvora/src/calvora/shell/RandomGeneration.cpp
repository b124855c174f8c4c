/*
 * Generates the request in a lambda on its own QThread and hands the result over through a shared
 * Outcome. The lambda holds shared pointers to the settings, the stop flag and the outcome and
 * never touches the object itself. One object serves one generation: start(), then finished() or
 * wait(), then the take calls, each of which empties its part of the outcome.
 */
#include "calvora/shell/RandomGeneration.h"

#include <mutex>
#include <utility>

#include <QThread>

#include "base/core/DeferredExceptionLog.h"
#include "base/progress/Progress.h"
#include "calvora/refusals.h"
#include "generator/RandomRequestGenerator.h"

namespace calvora {

// What the thread leaves. Its end reaches the owner's thread through Qt's
// event queue; the mutex orders the hand-over where tools that check threads
// cannot see into Qt. It is never contended.
struct RandomGeneration::Outcome {
    std::mutex m_mutex;
    std::optional<scheduler::Request> m_request;
    std::shared_ptr<scheduler::Request const> m_runRequest;
    std::exception_ptr m_failure;
};

RandomGeneration::RandomGeneration(generator::RandomRequestGeneratorConfiguration const& a_configuration)
    : m_configuration(std::make_shared<generator::RandomRequestGeneratorConfiguration const>(a_configuration)),
      m_stopRequested(std::make_shared<std::atomic<bool>>(false)),
      m_outcome(std::make_shared<Outcome>()) {}

RandomGeneration::~RandomGeneration() {
    // The stop comes first, or the wait would last for the whole generation; a running QThread
    // must not be deleted. Without start() there is no thread, and deleting null does nothing.
    stop();
    wait();
    delete m_thread;
}

void RandomGeneration::start() {
    // The pointer stays set after the thread has ended, so a second call does nothing even then.
    if (m_thread != nullptr) {
        return;
    }
    auto const configuration = m_configuration;
    auto const stopRequested = m_stopRequested;
    auto const outcome = m_outcome;
    m_thread = QThread::create([configuration, stopRequested, outcome]() {
        base::Progress::Activity const activity("");
        // Held for the whole generation, so a take call made meanwhile blocks until the lambda is
        // done.
        std::lock_guard<std::mutex> const lock(outcome->m_mutex);
        try {
            // A refusal is logged once, by whoever shows or reports it.
            base::DeferredExceptionLog const deferred(&isRefusal);
            scheduler::Request request = generator::RandomRequestGenerator::generate(
                *configuration, [&stopRequested]() { return !stopRequested->load(std::memory_order_relaxed); });
            // The copy precedes the last look at the flag, so a stop during the copy drops both,
            // and a failed copy leaves neither.
            auto runRequest = std::make_shared<scheduler::Request const>(request);
            if (!stopRequested->load()) {
                outcome->m_request = std::move(request);
                outcome->m_runRequest = std::move(runRequest);
            }
        } catch (generator::GenerationStopped const&) {
            // Nothing to hand over.
        } catch (...) {
            outcome->m_failure = std::current_exception();
        }
    });
    connect(m_thread, &QThread::finished, this, &RandomGeneration::finished);
    m_thread->start();
}

void RandomGeneration::stop() { m_stopRequested->store(true); }

bool RandomGeneration::isStopRequested() const { return m_stopRequested->load(); }

void RandomGeneration::wait() {
    if (m_thread != nullptr) {
        m_thread->wait();
    }
}

std::optional<scheduler::Request> RandomGeneration::takeRequest() {
    std::lock_guard<std::mutex> const lock(m_outcome->m_mutex);
    std::optional<scheduler::Request> request = std::move(m_outcome->m_request);
    // A moved-from optional still holds a value; without the reset a second call would return an
    // emptied request.
    m_outcome->m_request.reset();
    // This catches a stop that came after the lambda's last look at the flag.
    if (isStopRequested()) {
        return std::nullopt;
    }
    return request;
}

std::shared_ptr<scheduler::Request const> RandomGeneration::takeRunRequest() {
    std::lock_guard<std::mutex> const lock(m_outcome->m_mutex);
    std::shared_ptr<scheduler::Request const> runRequest = std::move(m_outcome->m_runRequest);
    if (isStopRequested()) {
        return nullptr;
    }
    return runRequest;
}

std::exception_ptr RandomGeneration::getFailure() const {
    std::lock_guard<std::mutex> const lock(m_outcome->m_mutex);
    return m_outcome->m_failure;
}

}  // namespace calvora
