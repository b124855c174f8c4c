#include "base/Logging.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <boost/core/null_deleter.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem/operations.hpp>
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
#include "base/regularFile.h"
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

// A settings file has a few dozen lines; a larger file is refused unread.
constexpr std::size_t MAX_SETTINGS_SIZE = 1u << 20;
// The logging library parses filters, formats and section and key paths
// recursively, and the time it takes grows much faster than their length:
// a line of at most 4 KiB with brackets nested at most 32 deep is parsed
// at once on any stack, whatever it holds.
constexpr std::size_t MAX_SETTINGS_LINE_LENGTH = 4096;
constexpr unsigned MAX_SETTINGS_NESTING = 32;

// The contents of the settings file, or false when there is none. Opening
// never waits, so a FIFO in its place cannot block the program. Raises
// std::runtime_error with the reason when the file cannot be opened (a link
// loop, a link to a missing file, missing rights), is no regular file, is too
// large or cannot be read.
bool readSettingsFile(boost::filesystem::path const& a_file, std::string& a_text) {
    int error = 0;
    bool isDirectory = false;
    int const descriptor = openRegularFile(a_file.c_str(), error, isDirectory);
    if (descriptor < 0) {
        struct stat entry {};
        if (error == ENOENT && ::lstat(a_file.c_str(), &entry) != 0) {
            return false;  // no entry of that name: the settings without a file
        }
        if (error != 0) {
            throw std::runtime_error(std::strerror(error));
        }
        boost::system::error_code ignored;
        throw std::runtime_error(isDirectory ? "not a regular file but a directory"
                                             : describeFileType(boost::filesystem::status(a_file, ignored).type()));
    }
    struct Closer {
        int m_descriptor;
        ~Closer() { ::close(m_descriptor); }
    } const closer{descriptor};
    a_text.clear();
    int const readError = readToEnd(descriptor, a_text, MAX_SETTINGS_SIZE);
    if (readError == EFBIG) {
        throw std::runtime_error("larger than " + std::to_string(MAX_SETTINGS_SIZE) + " bytes");
    }
    if (readError != 0) {
        throw std::runtime_error(std::strerror(readError));
    }
    return true;
}

// Refuses, before the logging library sees them, settings whose lines it
// could not parse safely: raises std::runtime_error naming the line (and the
// column of the bracket that nests too deep).
void checkSettingsText(std::string const& a_text) {
    std::size_t lineNumber = 1;
    std::size_t lineBegin = 0;
    unsigned depth = 0;
    for (std::size_t position = 0; position <= a_text.size(); ++position) {
        char const c = position < a_text.size() ? a_text[position] : '\n';
        if (c == '\n') {
            if (position - lineBegin > MAX_SETTINGS_LINE_LENGTH) {
                throw std::runtime_error("line " + std::to_string(lineNumber) + " is longer than " +
                                         std::to_string(MAX_SETTINGS_LINE_LENGTH) + " bytes");
            }
            ++lineNumber;
            lineBegin = position + 1;
            depth = 0;
        } else if (c == '(' || c == '[' || c == '{') {
            // Quoted text counts too: a regular expression is parsed
            // recursively as well.
            if (++depth > MAX_SETTINGS_NESTING) {
                throw std::runtime_error("line " + std::to_string(lineNumber) + ", column " +
                                         std::to_string(position - lineBegin + 1) + ": brackets nested deeper than " +
                                         std::to_string(MAX_SETTINGS_NESTING) + " levels");
            }
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

// Logging on, warnings and above.
void applyBuiltInSettings() {
    std::istringstream builtIn("[Core]\nDisableLogging=false\nFilter=\"%Severity% >= warning\"\n");
    boost::log::init_from_stream(builtIn);
}

}  // namespace

void setup(std::wstring const& a_settingsFile) {
    boost::log::add_common_attributes();
    boost::log::register_simple_formatter_factory<Severity, char>("Severity");
    boost::log::register_simple_filter_factory<Severity, char>("Severity");
    removeConsoleSink();
    // Also records made while the settings are applied (an unknown severity
    // is logged when raised) reach standard error, not the logging library's
    // default output on standard output.
    addConsoleSink();

    try {
        std::string text;
        if (!readSettingsFile(boost::filesystem::path(filename::toFsString(a_settingsFile)), text)) {
            applyBuiltInSettings();
            return;
        }
        checkSettingsText(text);
        std::istringstream stream(text);
        boost::log::settings const settings = boost::log::parse_settings(stream);
        bool const namesSinks = settings.has_section("Sinks") && !settings.property_tree().get_child("Sinks").empty();
        boost::log::init_from_settings(settings);
        if (namesSinks) {
            removeConsoleSink();
        }
    } catch (std::exception const& e) {
        std::cerr << "Error reading " << filename::toStdString(a_settingsFile) << ": " << e.what() << std::endl;
        // What was applied before the error is undone: the settings of a
        // program without a settings file hold. This runs before the program
        // adds sinks of its own.
        removeConsoleSink();
        auto const core = boost::log::core::get();
        core->remove_all_sinks();
        core->reset_filter();
        applyBuiltInSettings();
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
