/*
 * Passes responses through a queue that holds at most one, guarded by one mutex and one condition
 * variable for both sides. produce fills it when empty, consume and tryConsume empty it, and each
 * change wakes the waiters to test their own condition again.
 */
#include "calvora/shell/ResponseBuffer.h"

#include <utility>

#include "base/core/Exception.h"
#include "base/core/raise.h"

namespace calvora {

void ResponseBuffer::produce(scheduler::Response&& a_response) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_responses.empty() || m_shutDown; });
        // Checked before the append, since the wait also ends on shutdown while a response is
        // still in the buffer.
        if (m_shutDown) {
            return;
        }
        m_responses.push_back(std::move(a_response));
    }
    m_condition.notify_all();
    emit produced();
}

scheduler::Response ResponseBuffer::consume() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return !m_responses.empty() || m_shutDown; });
    // Tests the queue, not the flag, so a response left at shutdown is still returned.
    if (m_responses.empty()) {
        lock.unlock();
        base::raise<base::Exception>("No response to take: the computation's hand-off is shut down.");
    }
    scheduler::Response response = std::move(m_responses.front());
    m_responses.pop_front();
    lock.unlock();
    m_condition.notify_all();
    return response;
}

std::optional<scheduler::Response> ResponseBuffer::tryConsume() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_responses.empty()) {
        return std::nullopt;
    }
    std::optional<scheduler::Response> response(std::move(m_responses.front()));
    m_responses.pop_front();
    lock.unlock();
    m_condition.notify_all();
    return response;
}

void ResponseBuffer::shutDown() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shutDown = true;
    }
    m_condition.notify_all();
}

bool ResponseBuffer::isShutDown() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shutDown;
}

}  // namespace calvora
