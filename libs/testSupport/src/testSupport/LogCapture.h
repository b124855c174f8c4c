#pragma once

#include <string>
#include <vector>

#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/smart_ptr/shared_ptr.hpp>

#include "base/log/AccumulatingLogBackend.h"

namespace testSupport {

// Collects every record that passes the core's filter while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    std::vector<base::AccumulatingLogBackend::Entry> entries() const;
    // "<severity> <channel>: <message>" of every record, in order.
    std::vector<std::string> lines() const;

private:
    using Sink = boost::log::sinks::synchronous_sink<base::AccumulatingLogBackend>;
    boost::shared_ptr<Sink> m_sink;
};

// Leaves the logging core as a fresh process has it: no sink, no filter,
// logging on. Tests that run the logging set-up call it when done, so the
// tests after them in the same process capture what they expect.
void resetLoggingCore();

}  // namespace testSupport
