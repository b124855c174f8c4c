/*
 * Builds a log sink that writes to std::clog from a settings section. create_sink reads the
 * settings, prepares the backend and hands it to makeSink, which wraps it in a synchronous or
 * asynchronous frontend and attaches the filter, the formatter and the exception handler. The
 * filter goes through leaveOutReports there, so both kinds of sink leave out report records.
 */
#include "base/log/ConsoleSinkFactory.h"

#include <iostream>

#include <boost/core/null_deleter.hpp>
#include <boost/log/sinks/async_frontend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include "base/core/Logger.h"
#include "base/log/logSinkSettings.h"

namespace base {

namespace {

namespace sinks = boost::log::sinks;

using Backend = sinks::text_ostream_backend;

// The frontend is a template parameter so that both kinds get the same setup; the caller sees only
// the common sink base.
template <typename Frontend>
boost::shared_ptr<sinks::sink> makeSink(boost::shared_ptr<Backend> const& a_backend,
                                        boost::log::filter const& a_filter,
                                        boost::log::formatter const& a_formatter) {
    auto const sink = boost::make_shared<Frontend>(a_backend);
    sink->set_filter(ConsoleSinkFactory::leaveOutReports(a_filter));
    sink->set_formatter(a_formatter);
    sink->set_exception_handler(&log::dropFailedRecord);
    return sink;
}

}  // namespace

boost::shared_ptr<sinks::sink> ConsoleSinkFactory::create_sink(settings_section const& a_settings) {
    boost::log::filter const filter = logSinkSettings::readFilter(a_settings);
    boost::log::formatter const formatter = logSinkSettings::readFormat(a_settings);
    bool const asynchronous = logSinkSettings::readFlag(a_settings, "Asynchronous", false);
    auto const backend = boost::make_shared<Backend>();
    // std::clog is a global object that must not be deleted, so the shared pointer gets a deleter
    // that does nothing.
    backend->add_stream(boost::shared_ptr<std::ostream>(&std::clog, boost::null_deleter()));
    backend->auto_flush(logSinkSettings::readFlag(a_settings, "AutoFlush", false));
    backend->set_auto_newline_mode(logSinkSettings::readAutoNewline(a_settings));
    if (asynchronous) {
        return makeSink<sinks::asynchronous_sink<Backend>>(backend, filter, formatter);
    }
    return makeSink<sinks::synchronous_sink<Backend>>(backend, filter, formatter);
}

boost::log::filter ConsoleSinkFactory::leaveOutReports(boost::log::filter const& a_filter) {
    // The filter is captured by value, so the result stays usable after the caller's filter is
    // gone. For a report record a_filter is not evaluated.
    return [a_filter](boost::log::attribute_value_set const& a_values) {
        return a_values.find(log::REPORT_ATTRIBUTE) == a_values.end() && a_filter(a_values);
    };
}

}  // namespace base
