#include "base/Logging.h"

#include <iostream>
#include <sstream>

#include <boost/core/null_deleter.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem/fstream.hpp>
#include <boost/log/attributes/current_thread_id.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/expressions/formatters/date_time.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>
#include <boost/log/utility/setup/filter_parser.hpp>
#include <boost/log/utility/setup/formatter_parser.hpp>
#include <boost/log/utility/setup/from_settings.hpp>
#include <boost/log/utility/setup/from_stream.hpp>
#include <boost/log/utility/setup/settings_parser.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include "base/filename.h"
#include "base/stacktrace.h"

namespace base::log {

namespace {

using ConsoleSink = boost::log::sinks::synchronous_sink<boost::log::sinks::text_ostream_backend>;

// The console output used with the built-in settings and with settings that
// name no sink, on standard error. It has the line layout of the logging
// library's default output (which would write to standard output), but names
// our severities (the default output only knows its own severity type and
// labels every record "info").
void formatConsoleRecord(boost::log::record_view const& a_record, boost::log::formatting_ostream& a_stream) {
    auto const timestamp = boost::log::extract<boost::posix_time::ptime>("TimeStamp", a_record);
    auto const threadId = boost::log::extract<boost::log::attributes::current_thread_id::value_type>("ThreadID", a_record);
    auto const severity = boost::log::extract<Severity>("Severity", a_record);
    std::ostringstream severityText;
    if (severity) {
        severityText << *severity;
    }
    a_stream << '[';
    if (timestamp) {
        a_stream << boost::posix_time::to_iso_extended_string(*timestamp).replace(10, 1, " ");
    }
    a_stream << "] [";
    if (threadId) {
        a_stream << *threadId;
    }
    std::string const name = severityText.str();
    a_stream << "] [" << name << "] " << std::string(name.size() < 7 ? 7 - name.size() : 0, ' ')
             << a_record[boost::log::expressions::smessage];
}

boost::shared_ptr<ConsoleSink>& consoleSink() {
    static boost::shared_ptr<ConsoleSink> sink;
    return sink;
}

void addConsoleSink() {
    auto backend = boost::make_shared<boost::log::sinks::text_ostream_backend>();
    backend->add_stream(boost::shared_ptr<std::ostream>(&std::cerr, boost::null_deleter()));
    backend->auto_flush(true);
    auto sink = boost::make_shared<ConsoleSink>(backend);
    sink->set_formatter(&formatConsoleRecord);
    boost::log::core::get()->add_sink(sink);
    consoleSink() = sink;
}

void removeConsoleSink() {
    if (consoleSink()) {
        boost::log::core::get()->remove_sink(consoleSink());
        consoleSink().reset();
    }
}

}  // namespace

void setup(std::wstring const& a_settingsFile) {
    boost::log::add_common_attributes();
    boost::log::register_simple_formatter_factory<Severity, char>("Severity");
    boost::log::register_simple_filter_factory<Severity, char>("Severity");
    removeConsoleSink();

    boost::filesystem::ifstream file(boost::filesystem::path(filename::toFsString(a_settingsFile)));
    if (!file.is_open()) {
        std::istringstream builtIn("[Core]\nDisableLogging=false\nFilter=\"%Severity% >= warning\"\n");
        boost::log::init_from_stream(builtIn);
        addConsoleSink();
        return;
    }
    bool namesSinks = false;
    try {
        boost::log::settings const settings = boost::log::parse_settings(file);
        namesSinks = settings.has_section("Sinks") && !settings.property_tree().get_child("Sinks").empty();
        boost::log::init_from_settings(settings);
    } catch (std::exception const& e) {
        std::cerr << "Error reading " << filename::toStdString(a_settingsFile) << ": " << e.what() << std::endl;
    }
    if (!namesSinks) {
        addConsoleSink();
    }
}

void writeExceptionRecord(Logger& a_logger, std::exception const& a_exception) {
    if (!boost::log::core::get()->get_logging_enabled()) {
        return;
    }
    boost::log::record record = a_logger.open_record(boost::log::keywords::severity = Severity::error);
    if (!record) {
        return;
    }
    std::ostringstream message;
    message << "Exception thrown: " << a_exception.what() << "\n" << stacktrace::toString();
    {
        boost::log::record_ostream stream(record);
        stream << message.str();
        stream.flush();
    }
    a_logger.push_record(std::move(record));
}

}  // namespace base::log
