/*
 * Decides when the engine goes on and which responses it emits, keeps the best response in memory
 * and writes copies of it to files on separate tasks. set starts the writes and queues their
 * futures; waitForWrites collects them and fills the counters and the list of failures, which are
 * therefore complete only after it has run. shouldEmit and set share the update mark, which spaces
 * out the periodic updates. The tasks use this object, so it has to outlive them.
 */
#include "dorvan/StoringCallbacks.h"

#include <exception>
#include <sstream>
#include <utility>

#include "base/archive/persistence.h"
#include "base/core/AssertionChecker.h"
#include "base/core/DeferredExceptionLog.h"
#include "base/time/format.h"
#include "dorvan/Arguments.h"
#include "base/progress/Progress.h"
#include "base/run/Interruption.h"
#include "dorvan/Logging.h"
#include "dorvan/Summary.h"
#include "dorvan/newFile.h"

namespace dorvan {

// The time limit counts from construction, not from the first callback. Members are initialised in
// declaration order, so m_startTime must stay declared before m_deadline.
StoringCallbacks::StoringCallbacks(scheduler::Request const& a_request, boost::filesystem::path const& a_resultsBase,
                                   Arguments const& a_arguments)
    : m_request(a_request),
      m_resultsBase(a_resultsBase),
      m_startTime(Clock::now()),
      m_deadline(m_startTime + a_arguments.m_maxTime),
      m_updateStart(Clock::now()),
      m_arguments(a_arguments) {}

// Running tasks hold a pointer to this object, so they must end before its members are destroyed.
// After an earlier waitForWrites nothing is pending and this does nothing.
StoringCallbacks::~StoringCallbacks() { waitForWrites(); }

bool StoringCallbacks::shouldContinueComputation() const {
    return Clock::now() < m_deadline && !base::Interruption::isRequested();
}

bool StoringCallbacks::shouldEmit(scheduler::ResponseType a_type) const {
    using scheduler::ResponseType;
    switch (a_type) {
        case ResponseType::Initial:
        case ResponseType::Improved:
        case ResponseType::Final:
            return true;
        case ResponseType::Updated: {
            // The period's count is compared as milliseconds. With a period of 1000 and a mark of
            // 0, a call at 1200 emits and moves the mark to 1000, not 1200, so the next update is
            // due at 2000 unless a write in between moves the mark.
            std::int64_t const threshold = m_updateMark.load() + m_arguments.m_updatePeriod.count();
            if (getElapsedMilliseconds() < threshold) {
                return false;
            }
            m_updateMark.store(threshold);
            return true;
        }
        case ResponseType::Incomplete:
        case ResponseType::Intermediate:
            return false;
        case ResponseType::Invalid:
            break;
    }
    BASE_ASSERT(false);
    return false;
}

void StoringCallbacks::set(scheduler::Response&& a_response) {
    using scheduler::ResponseType;
    // Copied first because the response is moved away below while its type is still tested.
    ResponseType const type = a_response.m_type;
    // An improvement of a partial schedule before any construction completed
    // arrives typed Incomplete: it is neither kept nor written.
    if (!a_response.holdsSchedule()) {
        return;
    }
    if (type == ResponseType::Improved) {
        // An improvement starts no write; it reaches a file with the next update, unless a later
        // response replaces it first.
        m_keptResponse = std::move(a_response);
        return;
    }
    BASE_ASSERT(type == ResponseType::Initial || type == ResponseType::Updated || type == ResponseType::Final);
    if (type == ResponseType::Initial || type == ResponseType::Final) {
        m_keptResponse = std::move(a_response);
    } else {
        // An update refreshes only the counters of the kept best response.
        m_keptResponse.m_statistics = a_response.m_statistics;
    }
    // Only a schedule is written: an update before the first kept one is not.
    if ((type == ResponseType::Initial && !m_arguments.m_storeInitialResponse) || !m_keptResponse.holdsSchedule()) {
        return;
    }
    // Each write restarts the period, so an update does not follow directly on a file just
    // written.
    m_updateMark.store(getElapsedMilliseconds());
    WallClock::time_point const now = WallClock::now();
    PendingWrite write;
    write.m_fileName = getResultFileName(now);
    // std::async copies the kept response before it returns, so later calls of set can replace it
    // while the task writes. The async policy starts the task now; a deferred one would run only
    // inside waitForWrites.
    write.m_future = std::async(std::launch::async, &StoringCallbacks::saveResponse, this, now, m_keptResponse);
    m_pendingWrites.push_back(std::move(write));
}

// For the base "out/a" and number 2 this gives "out/a_", the time stamp, "-2" and the extension;
// number 1 adds no counter.
boost::filesystem::path StoringCallbacks::getResultFileName(WallClock::time_point a_time, unsigned a_number) const {
    std::string name = m_resultsBase.filename().string() + "_" + base::format::asISO8601(a_time, "", ".", false);
    if (a_number > 1) {
        name += "-" + std::to_string(a_number);
    }
    name += m_arguments.m_onlySummaries ? ".summary.xml" : ".response.xml";
    return m_resultsBase.parent_path() / name;
}

boost::filesystem::path StoringCallbacks::saveResponse(WallClock::time_point a_time, scheduler::Response a_response) const {
    // A failure is logged once, with the results it concerns, by waitForWrites.
    base::DeferredExceptionLog const deferred(&base::DeferredExceptionLog::takes<std::exception>);
    base::Progress::Activity const activity("writing the result to '" + getResultFileName(a_time).string() + "'");
    // The document is built completely in memory, so an error in serialisation is thrown before
    // any file is created.
    std::ostringstream document;
    if (m_arguments.m_onlySummaries) {
        base::persistence::saveToStream(Summary(m_request, a_response), document);
    } else {
        base::persistence::saveToStream(a_response, document);
    }
    // writeNewFile joins the names to the directory itself, so the callback returns the bare file
    // name.
    boost::filesystem::path const written = dorvan::writeNewFile(
        m_resultsBase.parent_path(),
        [this, a_time](unsigned a_number) { return getResultFileName(a_time, a_number).filename().string(); },
        document.str());
    // Reached only when the write succeeded, since writeNewFile throws otherwise.
    if (a_response.m_type == scheduler::ResponseType::Final) {
        base::Interruption::noteResultSaved();
    }
    return written;
}

void StoringCallbacks::waitForWrites() noexcept {
    for (PendingWrite& write : m_pendingWrites) {
        try {
            // get waits for the task and rethrows its exception. The futures are taken in the
            // order they were started, so m_latestStored ends with the outcome of the last write.
            write.m_future.get();
            ++m_nmbWrittenFiles;
            m_latestStored = true;
        } catch (std::exception const& exception) {
            m_latestStored = false;
            // Recording and logging can throw as well, for example when memory runs out; in a
            // noexcept function that would end the process.
            try {
                m_failedWrites.push_back({write.m_fileName, exception.what()});
                BASE_LOG(dorvan::getLogger(), error) << "An exception ocurred when storing results for "
                                                     << m_resultsBase << ": " << exception.what();
            } catch (...) {
            }
        } catch (...) {
            m_latestStored = false;
            try {
                m_failedWrites.push_back({write.m_fileName, "unknown error"});
            } catch (...) {
            }
        }
    }
    // A future can be read only once, so the list is emptied and a second call finds nothing to
    // do.
    m_pendingWrites.clear();
}

std::int64_t StoringCallbacks::getElapsedMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - m_updateStart).count() / 1000000;
}

}  // namespace dorvan
