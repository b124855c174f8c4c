#pragma once
// Callbacks for engine tests: want a chosen set of response types, record
// every response delivered (with the thread and whether it was Final), and
// stop on request.

#include <atomic>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "scheduler/model/Callbacks.h"
#include "scheduler/model/Response.h"

namespace scheduler::test {

class RecordingCallbacks : public Callbacks {
public:
    explicit RecordingCallbacks(std::set<ResponseType> a_wanted = {}) : m_wanted(std::move(a_wanted)) {}

    bool shouldContinueComputation() const override { return m_continue.load(); }
    bool shouldEmit(ResponseType a_type) const override { return m_wanted.count(a_type) != 0; }
    void set(Response&& a_response) override {
        std::lock_guard<std::mutex> const lock(m_mutex);
        m_responses.push_back(std::move(a_response));
    }

    std::vector<Response> getResponses() const {
        std::lock_guard<std::mutex> const lock(m_mutex);
        return m_responses;
    }
    std::vector<ResponseType> getTypes() const {
        std::vector<ResponseType> types;
        for (Response const& response : getResponses()) {
            types.push_back(response.m_type);
        }
        return types;
    }
    void stop() { m_continue.store(false); }

private:
    std::set<ResponseType> m_wanted;
    std::atomic<bool> m_continue{true};
    mutable std::mutex m_mutex;
    std::vector<Response> m_responses;
};

// Answers true for a number of calls, then false, and counts the calls (one
// thread only).
class StopAfterCalls : public RecordingCallbacks {
public:
    explicit StopAfterCalls(unsigned a_nmbTrue = std::numeric_limits<unsigned>::max()) : m_limit(a_nmbTrue) {}
    bool shouldContinueComputation() const override { return m_nmbCalls++ < m_limit; }
    // Answers true for a_nmbCalls further calls.
    void allow(unsigned a_nmbCalls) { m_limit = m_nmbCalls + a_nmbCalls; }
    unsigned getNmbCalls() const { return m_nmbCalls; }

private:
    mutable unsigned m_nmbCalls = 0;
    unsigned m_limit;
};

}  // namespace scheduler::test
