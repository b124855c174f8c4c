#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include <QObject>

#include "scheduler/model/Response.h"

namespace calvora {

// Hands responses from a computation thread to the user-interface thread, one
// at a time: produce waits until the previous response has been consumed.
// Each produced() follows exactly one append, so a consumer that consumes once
// per produced() never waits.
//
// shutDown ends the hand-off for good: a producer waiting or arriving later
// returns at once and its response is dropped, so a computation blocked in
// produce can be stopped and its thread joined while nobody consumes.
class ResponseBuffer : public QObject {
    Q_OBJECT

public:
    ResponseBuffer() = default;

    // Computation side: waits until the buffer is empty, appends the
    // response and emits produced() outside the lock. After shutDown it drops
    // the response and emits nothing.
    void produce(scheduler::Response&& a_response);
    // User-interface side: waits until a response is there and returns it.
    // Raises base::Exception when the buffer is empty and shut down.
    scheduler::Response consume();
    // User-interface side: the response in the buffer, if any; never waits.
    std::optional<scheduler::Response> tryConsume();

    // Releases every waiting producer and consumer; nothing is handed over
    // any more. A response already in the buffer can still be consumed.
    void shutDown();
    bool isShutDown() const;

signals:
    void produced();

private:
    std::deque<scheduler::Response> m_responses;
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_shutDown = false;
};

}  // namespace calvora
