/*
 * Passes jobs to a worker thread through a single slot guarded by a mutex: post fills it, run
 * empties it.
 */
#include "cute/LatestJobRunner.h"

#include <utility>

namespace cute {

LatestJobRunner::~LatestJobRunner() {
    {
        std::lock_guard<std::mutex> const lock(m_mutex);
        m_stopping = true;
        m_waiting = nullptr;
    }
    m_wake.notify_one();
    // There is no thread to join if nothing was ever posted.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void LatestJobRunner::post(std::function<void()> a_job) {
    std::function<void()> replaced;  // destroyed outside the lock
    {
        std::lock_guard<std::mutex> const lock(m_mutex);
        replaced = std::exchange(m_waiting, std::move(a_job));
        if (!m_thread.joinable()) {
            m_thread = std::thread(&LatestJobRunner::run, this);
        }
    }
    m_wake.notify_one();
}

void LatestJobRunner::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || m_waiting; });
        if (m_stopping) {
            return;
        }
        std::function<void()> job = std::exchange(m_waiting, nullptr);
        // Unlocked, so that post need not wait for a running job.
        lock.unlock();
        job();
        // Destroys the captures before locking again, so their destructors may call post.
        job = nullptr;
        lock.lock();
    }
}

}  // namespace cute
