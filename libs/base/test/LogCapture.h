#pragma once

#include <string>
#include <vector>

#include <boost/log/core/core.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include "base/AccumulatingLogBackend.h"

namespace base::test {

// Collects every record that passes the core's filter while it lives.
class LogCapture {
public:
    using Sink = boost::log::sinks::synchronous_sink<AccumulatingLogBackend>;

    LogCapture() : m_sink(boost::make_shared<Sink>(boost::make_shared<AccumulatingLogBackend>(nullptr))) {
        boost::log::add_common_attributes();  // records carry a TimeStamp even before setup
        boost::log::core::get()->add_sink(m_sink);
    }
    ~LogCapture() { boost::log::core::get()->remove_sink(m_sink); }
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    std::vector<AccumulatingLogBackend::Entry> entries() const { return m_sink->locked_backend()->getEntries(); }

private:
    boost::shared_ptr<Sink> m_sink;
};

// Leaves the logging core as a fresh process has it: no sink, no filter,
// logging on. Tests that run the logging set-up call it when done, so the
// tests after them in the same process capture what they expect.
inline void resetLoggingCore() {
    auto const core = boost::log::core::get();
    core->remove_all_sinks();
    core->reset_filter();
    core->set_logging_enabled(true);
}

}  // namespace base::test
