/*
 * Adds a sink of its own to the process-wide logging core and reads the records back from that
 * sink's backend. The sink is in the core from construction to destruction, so captures that
 * overlap each collect for themselves.
 */
#include "testSupport/LogCapture.h"

#include <sstream>

#include <boost/log/core/core.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

namespace testSupport {

LogCapture::LogCapture() : m_sink(boost::make_shared<Sink>(boost::make_shared<base::AccumulatingLogBackend>(nullptr))) {
    boost::log::add_common_attributes();  // records carry a TimeStamp even before setup
    boost::log::core::get()->add_sink(m_sink);
}

LogCapture::~LogCapture() { boost::log::core::get()->remove_sink(m_sink); }

std::vector<base::AccumulatingLogBackend::Entry> LogCapture::entries() const {
    // The pointer from locked_backend() keeps the backend locked until the entries are fetched, so
    // no record comes in between.
    return m_sink->locked_backend()->getEntries();
}

std::vector<std::string> LogCapture::lines() const {
    std::vector<std::string> result;
    for (base::AccumulatingLogBackend::Entry const& entry : entries()) {
        std::ostringstream line;
        line << entry.severity << ' ' << entry.channel << ": " << entry.message;
        result.push_back(line.str());
    }
    return result;
}

void resetLoggingCore() {
    auto const core = boost::log::core::get();
    // This also takes out the sink of a LogCapture that still lives, which then collects nothing
    // more.
    core->remove_all_sinks();
    core->reset_filter();
    core->set_logging_enabled(true);
}

}  // namespace testSupport
