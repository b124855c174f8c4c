#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "scheduler/model/Callbacks.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "zqVeltrinAdapter/Transformation.h"
#include "zqVeltrinRunner/RunRequest.h"

namespace zqVeltrinRunner {

// The runner's callbacks: reads and translates the site data, stops at the
// configured solving duration, keeps the latest Initial or Improved response
// that holds a schedule and writes it through the adapter (at once for the first, otherwise on save).
class InteractiveCallbacks : public scheduler::Callbacks {
public:
    // Reads the site data; the time spent reading counts against the solving
    // duration. A_onSaveFailure is told the text of a failing save of the
    // first solution, which set does not pass on to the engine.
    explicit InteractiveCallbacks(RunRequest const& a_runRequest,
                                  std::function<void(std::string const&)> a_onSaveFailure = {});
    ~InteractiveCallbacks() override;
    InteractiveCallbacks(InteractiveCallbacks const&) = delete;
    InteractiveCallbacks& operator=(InteractiveCallbacks const&) = delete;

    // Not stopped and before the deadline. The deadline is kept on the
    // monotonic clock, so a step of the system clock does not move it.
    bool shouldContinueComputation() const override;
    // Initial, Improved and Final only.
    bool shouldEmit(scheduler::ResponseType a_type) const override;
    // Final stops the computation; any other response that holds a schedule
    // is kept unsaved, and the Initial one is saved at once. A failing save stops the computation
    // and goes to the save-failure handler, not to the engine, which would log
    // it once more; the response stays unsaved, so a later save tries again.
    void set(scheduler::Response&& a_response) override;

    // Writes the kept response unless it has been written already. A failure
    // leaves it unsaved and propagates, not logged: its catcher reports it.
    void save();
    void stop();
    scheduler::Request getSchedulerRequest() const;
    // True once any save has written the files.
    bool hasWritten() const { return m_written.load(); }
    // True once a save of the first solution in set has failed.
    bool hasFailedToSave() const { return m_saveFailed.load(); }

private:
    std::chrono::steady_clock::time_point m_startTime;
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_continue{true};
    scheduler::Request m_request;
    std::atomic<bool> m_saved{true};
    std::atomic<bool> m_written{false};
    std::atomic<bool> m_saveFailed{false};
    std::function<void(std::string const&)> m_onSaveFailure;
    scheduler::Response m_response;
    zqVeltrinAdapter::Transformation m_transformation;
    std::mutex m_mutex;
};

}  // namespace zqVeltrinRunner
