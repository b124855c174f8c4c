#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace cute {

// Runs jobs one at a time on a thread of its own, started by the first job.
// A job posted while another one waits replaces it, so that only the newest
// waiting job runs. The destructor drops the waiting job and waits for the
// running one. Jobs must not throw.
class LatestJobRunner {
public:
    LatestJobRunner() = default;
    ~LatestJobRunner();
    LatestJobRunner(LatestJobRunner const&) = delete;
    LatestJobRunner& operator=(LatestJobRunner const&) = delete;

    void post(std::function<void()> a_job);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_waiting;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace cute
