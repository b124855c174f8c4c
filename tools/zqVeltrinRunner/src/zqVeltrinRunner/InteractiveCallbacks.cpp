/*
 * Connects the engine to the site data: the constructor reads the request, set keeps each newer
 * schedule, and save writes the kept one through m_transformation. The engine's thread and the
 * console loop share this object, so m_mutex guards the kept response and its writing, while the
 * flags are atomic and can be read without it. m_saved starts true, which makes a save before the
 * first schedule do nothing. m_continue only ever goes from true to false, so a stopped
 * computation stays stopped.
 */
#include "zqVeltrinRunner/InteractiveCallbacks.h"

#include <sstream>

#include "base/core/AssertionChecker.h"
#include "base/core/DeferredExceptionLog.h"
#include "zqVeltrinAdapter/read.h"
#include "zqVeltrinRunner/Logging.h"

namespace zqVeltrinRunner {

InteractiveCallbacks::InteractiveCallbacks(RunRequest const& a_runRequest,
                                           std::function<void(std::string const&)> a_onSaveFailure)
    : m_startTime(std::chrono::steady_clock::now()), m_deadline(), m_onSaveFailure(std::move(a_onSaveFailure)) {
    m_transformation.setRequest(a_runRequest.m_configuration
                                    ? zqVeltrinAdapter::read(a_runRequest.m_path, *a_runRequest.m_configuration)
                                    : zqVeltrinAdapter::read(a_runRequest.m_path));
    BASE_LOG(zqVeltrinRunner::getLogger(), info) << "Imported " << a_runRequest.m_path;
    // Counted from the start time taken before reading: with a duration of 60 s and 5 s of
    // reading, 55 s remain for solving.
    m_deadline = m_startTime + std::chrono::seconds(m_transformation.getComputationDuration());
    m_request = m_transformation.getSchedulerRequest();
}

InteractiveCallbacks::~InteractiveCallbacks() = default;

bool InteractiveCallbacks::shouldContinueComputation() const {
    if (!m_continue.load()) {
        return false;
    }
    return std::chrono::steady_clock::now() < m_deadline;
}

bool InteractiveCallbacks::shouldEmit(scheduler::ResponseType a_type) const {
    return a_type == scheduler::ResponseType::Initial || a_type == scheduler::ResponseType::Improved ||
           a_type == scheduler::ResponseType::Final;
}

void InteractiveCallbacks::set(scheduler::Response&& a_response) {
    scheduler::ResponseType const type = a_response.m_type;
    // Only the type matters here; what a Final response carries is dropped, and the last kept one
    // remains to be saved.
    if (type == scheduler::ResponseType::Final) {
        m_continue.store(false);
        return;
    }
    // An improvement of a partial schedule before any construction completed
    // arrives typed Incomplete: nothing to keep or save.
    if (!a_response.holdsSchedule()) {
        return;
    }
    BASE_ASSERT(a_response.m_type == scheduler::ResponseType::Initial ||
                a_response.m_type == scheduler::ResponseType::Improved);
    // Rated before the response is moved into the kept one.
    std::ostringstream rating;
    bool first = true;
    for (double const value : m_request.m_objectiveFunction.getRating(a_response.m_indicators)) {
        rating << (first ? "" : ", ") << value;
        first = false;
    }
    {
        // The response and its unsaved mark change under one lock, so save cannot mark a newer
        // response as written. The block ends before save is called below, because save locks the
        // same mutex, which is not recursive.
        std::lock_guard<std::mutex> const lock(m_mutex);
        m_response = std::move(a_response);
        m_saved.store(false);
    }
    BASE_LOG(zqVeltrinRunner::getLogger(), info) << "Found " << type << " solution (" << rating.str() << ")";
    if (type == scheduler::ResponseType::Initial) {
        try {
            save();
        } catch (std::exception const& exception) {
            // The other workers would otherwise run on to the deadline.
            stop();
            m_saveFailed.store(true);
            if (m_onSaveFailure) {
                m_onSaveFailure(exception.what());
            }
        } catch (...) {
            stop();
            m_saveFailed.store(true);
            if (m_onSaveFailure) {
                m_onSaveFailure("Unknown error.");
            }
        }
    }
}

void InteractiveCallbacks::save() {
    // Held during the whole write: two saves cannot overlap, and set waits before it replaces the
    // response being written.
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (m_saved.load()) {
        return;
    }
    base::DeferredExceptionLog const deferred(&base::DeferredExceptionLog::takes<std::exception>);
    m_transformation.setSchedulerResponse(m_request, m_response);
    m_transformation.writeResponse();
    if (m_transformation.isResponseAvailable()) {
        m_written.store(true);
    }
    // Reached only when nothing above has thrown, so a failed write leaves the response unsaved
    // for the next call.
    m_saved.store(true);
}

void InteractiveCallbacks::stop() { m_continue.store(false); }

scheduler::Request InteractiveCallbacks::getSchedulerRequest() const { return m_request; }

}  // namespace zqVeltrinRunner
