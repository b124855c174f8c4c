#pragma once

#include <boost/log/expressions/filter.hpp>
#include <boost/log/utility/setup/from_settings.hpp>

namespace base {

// Makes the sinks of log.ini's sections with Destination=Console, in place of
// the logging library's own factory: same keys, same meaning (Filter, Format,
// AutoFlush, AutoNewline and Asynchronous; records on std::clog, which is
// standard error), but a report record (base::log::writeReportRecord) is left
// out: its text is written on standard error as a plain line of its own. A
// value that cannot be read raises std::invalid_argument naming the key and
// the value.
class ConsoleSinkFactory : public boost::log::sink_factory<char> {
public:
    boost::shared_ptr<boost::log::sinks::sink> create_sink(settings_section const& a_settings) override;

    // The filter of a sink on standard error: a_filter, and no report record.
    static boost::log::filter leaveOutReports(boost::log::filter const& a_filter);
};

}  // namespace base
