#pragma once

#include <string>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/log/core/record_view.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/frontend_requirements.hpp>

#include "base/core/Severity.h"

namespace base {

// Sink backend that keeps every record in memory and tells an observer about
// each new one. Used behind a synchronous_sink, which serialises consume/flush.
class AccumulatingLogBackend
    : public boost::log::sinks::basic_sink_backend<
          boost::log::sinks::combine_requirements<boost::log::sinks::synchronized_feeding,
                                                  boost::log::sinks::flushing>::type> {
public:
    class FlushNotifier {
    public:
        virtual void notify() = 0;

    protected:
        ~FlushNotifier() = default;
    };

    struct Entry {
        boost::posix_time::ptime timestamp;
        log::Severity severity = log::Severity::trace;
        std::string channel;
        std::string message;
    };

    explicit AccumulatingLogBackend(FlushNotifier* a_flushNotifier);

    // Appends the record; throws when it lacks TimeStamp, Severity, Channel or Message.
    void consume(boost::log::record_view const& a_record);
    void flush();
    void clear();
    // Replaces the observer (null: none); call it under the sink's lock, so
    // that no record is being consumed meanwhile.
    void setFlushNotifier(FlushNotifier* a_flushNotifier);
    std::vector<Entry> const& getEntries() const;

private:
    FlushNotifier* m_flushNotifier;
    std::vector<Entry> m_entries;
};

}  // namespace base
