#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <optional>

#include <QObject>

#include "generator/RandomRequestGeneratorConfiguration.h"
#include "scheduler/model/Request.h"

class QThread;

namespace calvora {

// Generates one random request on a thread of its own, from a copy of the
// settings, and makes there the copy that its run schedules as well: a
// request of thousands of jobs takes longer than the window may pause.
//
// stop() ends it at the generator's next question (it asks at every item it
// makes, RandomRequestGenerator); a stopped generation gives no request, also
// one stopped after the generator had completed, and what it had made is
// dropped on its thread. finished() comes once the thread has ended, on the
// thread that made the object.
class RandomGeneration : public QObject {
    Q_OBJECT

public:
    explicit RandomGeneration(generator::RandomRequestGeneratorConfiguration const& a_configuration);
    // Stops the generation and waits for its thread.
    ~RandomGeneration() override;
    RandomGeneration(RandomGeneration const&) = delete;
    RandomGeneration& operator=(RandomGeneration const&) = delete;

    void start();
    // Safe from any thread.
    void stop();
    bool isStopRequested() const;
    // Returns once the thread has ended.
    void wait();

    // Once the thread has ended (finished(), wait()): the request and the
    // run's copy of it; none when the generation failed or was stopped.
    std::optional<scheduler::Request> takeRequest();
    std::shared_ptr<scheduler::Request const> takeRunRequest();
    // What the generation raised, whether or not it was stopped; none when it
    // completed or gave way to the stop.
    std::exception_ptr getFailure() const;

signals:
    void finished();

private:
    struct Outcome;

    std::shared_ptr<generator::RandomRequestGeneratorConfiguration const> const m_configuration;
    std::shared_ptr<std::atomic<bool>> const m_stopRequested;
    std::shared_ptr<Outcome> const m_outcome;
    QThread* m_thread = nullptr;
};

}  // namespace calvora
