#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

#include "scheduler/model/Callbacks.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinRunner/RunRequest.h"

namespace zqVeltrinRunner {

// The runner's callbacks: reads and translates the site data, stops at the
// configured solving duration, keeps the latest Initial or Improved response
// and writes it through the adapter (at once for the first, otherwise on save).
class InteractiveCallbacks : public scheduler::Callbacks {
public:
    // Reads the site data; the time spent reading counts against the solving
    // duration.
    explicit InteractiveCallbacks(RunRequest const& a_runRequest);
    ~InteractiveCallbacks() override;
    InteractiveCallbacks(InteractiveCallbacks const&) = delete;
    InteractiveCallbacks& operator=(InteractiveCallbacks const&) = delete;

    // Not stopped and before the deadline. The deadline is kept on the
    // monotonic clock, so a step of the system clock does not move it.
    bool shouldContinueComputation() const override;
    // Initial, Improved and Final only.
    bool shouldEmit(scheduler::ResponseType a_type) const override;
    // Final stops the computation; any other response is kept unsaved, and
    // the Initial one is saved at once. A failing save stops the computation
    // before the exception goes back to the engine.
    void set(scheduler::Response&& a_response) override;

    // Writes the kept response unless it has been written already. A failure
    // leaves it unsaved and propagates.
    void save();
    void stop();
    scheduler::Request getSchedulerRequest() const;
    // True once any save has written the files.
    bool hasWritten() const { return m_written.load(); }

private:
    std::chrono::steady_clock::time_point m_startTime;
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_continue{true};
    scheduler::Request m_request;
    std::atomic<bool> m_saved{true};
    std::atomic<bool> m_written{false};
    scheduler::Response m_response;
    zqVeltrinAdapter::Transformation m_transformation;
    std::mutex m_mutex;
};

}  // namespace zqVeltrinRunner
