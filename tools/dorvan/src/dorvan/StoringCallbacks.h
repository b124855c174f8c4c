#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "scheduler/model/Callbacks.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace dorvan {

class Arguments;

// Callbacks of one scheduling call of the batch runner: stop at the time
// limit or when the run is interrupted (base::Interruption), keep the best
// response that holds a schedule and write it (or its summary) to
// time-stamped files, each on a task of its own. No file is written before a
// schedule is kept.
class StoringCallbacks : public scheduler::Callbacks {
public:
    // The time limit and the update period are measured on the monotonic
    // clock, so a step of the system clock neither ends a run early nor lets
    // it run on; the file names carry the system clock's time.
    using Clock = std::chrono::steady_clock;
    using WallClock = std::chrono::system_clock;

    // The request and the arguments must outlive the object.
    StoringCallbacks(scheduler::Request const& a_request, boost::filesystem::path const& a_resultsBase,
                     Arguments const& a_arguments);
    StoringCallbacks(StoringCallbacks const&) = delete;
    StoringCallbacks& operator=(StoringCallbacks const&) = delete;
    // Waits for all writes (waitForWrites).
    ~StoringCallbacks() override;

    bool shouldContinueComputation() const override;
    bool shouldEmit(scheduler::ResponseType a_type) const override;
    void set(scheduler::Response&& a_response) override;

    // Writes one result file, named after the time point; never replaces a
    // file: a name already taken gets "-2", "-3", ... after the time stamp.
    // Returns the path written; throws base::Exception naming the file.
    boost::filesystem::path saveResponse(WallClock::time_point a_time, scheduler::Response a_response) const;

    // The file name saveResponse tries first for the time point.
    boost::filesystem::path getResultFileName(WallClock::time_point a_time, unsigned a_number = 1) const;

    // Waits for every started write; logs each failed one with its file name
    // and reason. Call only when the engine no longer calls this object.
    void waitForWrites() noexcept;
    unsigned getNmbWrittenFiles() const { return m_nmbWrittenFiles; }
    // Whether the last write started succeeded, so that the newest response
    // kept (the best one) is stored; false without a write.
    bool hasStoredTheLatest() const { return m_latestStored; }

    struct FailedWrite {
        boost::filesystem::path m_file;
        std::string m_reason;  // names the file and the system's reason
    };
    // The failed writes in the order they were started.
    std::vector<FailedWrite> const& getFailedWrites() const { return m_failedWrites; }

private:
    std::int64_t getElapsedMilliseconds() const;

    scheduler::Request const& m_request;
    boost::filesystem::path const m_resultsBase;
    Clock::time_point const m_startTime;
    Clock::time_point const m_deadline;
    Clock::time_point const m_updateStart;
    mutable std::atomic<std::int64_t> m_updateMark{0};
    Arguments const& m_arguments;
    scheduler::Response m_keptResponse;

    struct PendingWrite {
        std::future<boost::filesystem::path> m_future;
        boost::filesystem::path m_fileName;
    };
    std::vector<PendingWrite> m_pendingWrites;
    unsigned m_nmbWrittenFiles = 0;
    bool m_latestStored = false;
    std::vector<FailedWrite> m_failedWrites;
};

}  // namespace dorvan
