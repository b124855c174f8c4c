/*
 * Lets a test read back what the engine logs. The constructor adds a sink to the global Boost.Log
 * core, the backend copies matching records into a vector, and the destructor removes the sink
 * again.
 */
#pragma once
// Collects the messages of the "scheduler" channel while it lives, every
// severity included.

#include <mutex>
#include <string>
#include <vector>

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include "base/core/Severity.h"

namespace scheduler::test {

class EngineLogRecorder {
public:
    struct Record {
        base::log::Severity m_severity;
        std::string m_message;
    };

    EngineLogRecorder() : m_sink(boost::make_shared<Sink>(boost::make_shared<Backend>())) {
        // The core is shared by the whole process. Logging that is switched off or a global filter
        // would keep records from the sink, so both are lifted first.
        boost::log::core::get()->set_logging_enabled(true);
        boost::log::core::get()->reset_filter();
        boost::log::core::get()->add_sink(m_sink);
    }
    ~EngineLogRecorder() { boost::log::core::get()->remove_sink(m_sink); }
    // A copy would share the sink, and the first of the two to be destroyed would detach it for
    // both.
    EngineLogRecorder(EngineLogRecorder const&) = delete;
    EngineLogRecorder& operator=(EngineLogRecorder const&) = delete;

    // The records are copied while the backend is locked, so the result stays valid when further
    // messages arrive.
    std::vector<Record> getRecords() const { return m_sink->locked_backend()->m_records; }
    // Messages that begin with the prefix, without it.
    std::vector<std::string> getSuffixes(std::string const& a_prefix) const {
        std::vector<std::string> suffixes;
        for (Record const& record : getRecords()) {
            // A message shorter than the prefix compares as unequal and is skipped. With the
            // prefix "a: " the message "a: b" gives "b".
            if (record.m_message.compare(0, a_prefix.size(), a_prefix) == 0) {
                suffixes.push_back(record.m_message.substr(a_prefix.size()));
            }
        }
        return suffixes;
    }

private:
    // Synchronized feeding makes the frontend serialise the calls of consume, so the vector needs
    // no lock of its own there.
    class Backend : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
    public:
        void consume(boost::log::record_view const& a_record) {
            auto const channel = boost::log::extract<std::string>("Channel", a_record);
            if (!channel || *channel != "scheduler") {
                return;
            }
            // A record without a severity is kept as trace, and one without a message with an
            // empty text.
            Record record{base::log::Severity::trace, ""};
            if (auto const severity = boost::log::extract<base::log::Severity>("Severity", a_record)) {
                record.m_severity = *severity;
            }
            if (auto const message = boost::log::extract<std::string>("Message", a_record)) {
                record.m_message = *message;
            }
            m_records.push_back(record);
        }
        std::vector<Record> m_records;
    };
    using Sink = boost::log::sinks::synchronous_sink<Backend>;

    boost::shared_ptr<Sink> m_sink;
};

}  // namespace scheduler::test
