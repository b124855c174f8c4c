#include "base/log/Logging.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <boost/core/null_deleter.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/log/attributes/constant.hpp>
#include <boost/log/attributes/current_thread_id.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/expressions/attr.hpp>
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

#include "base/core/DeferredExceptionLog.h"
#include "base/core/Exception.h"
#include "base/core/stacktrace.h"
#include "base/files/RunFiles.h"
#include "base/files/regularFile.h"
#include "base/log/ConsoleSinkFactory.h"
#include "base/log/LogFileDoor.h"
#include "base/log/LogSinkFiles.h"
#include "base/log/TextFileSinkFactory.h"
#include "base/text/filename.h"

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
    sink->set_filter(ConsoleSinkFactory::leaveOutReports(boost::log::filter()));
    boost::log::core::get()->add_sink(sink);
    consoleSink() = sink;
}

void removeConsoleSink() {
    if (consoleSink()) {
        boost::log::core::get()->remove_sink(consoleSink());
        consoleSink().reset();
    }
}

// Standard error in place of the sinks of the settings once all of them are
// left out: at the severity it has without a settings file, not with
// whatever the left-out sinks would have taken.
void useConsoleInPlaceOfLeftOutSinks() {
    if (!consoleSink()) {
        addConsoleSink();
    }
    consoleSink()->set_filter(ConsoleSinkFactory::leaveOutReports(
        boost::log::expressions::attr<Severity>("Severity") >= Severity::warning));
}

// What the settings set up, for base::log::checkFiles: the settings file's
// name as given (for reports) and its absolute path (whether it exists or
// not, empty without a name), the factory of the text file sinks, and the
// number of sinks the settings have in the core.
struct SetUp {
    std::string settingsName;
    boost::filesystem::path settingsFile;
    boost::shared_ptr<TextFileSinkFactory> fileSinks;
    std::size_t nmbSinks = 0;
    std::vector<std::string> reports;  // of the settings' reading, each a line on standard error
    std::vector<std::string> keptSinks;  // the text file sinks kept at the last check of the run's files
};

SetUp& setUp() {
    static SetUp state;
    return state;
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

// Reports a fault of the settings on standard error, and keeps the report
// for checkFiles.
void reportSettingsFault(std::string const& a_report) {
    setUp().reports.push_back(a_report);
    std::cerr << a_report << std::endl;
}

// Takes the text file sinks whose files cannot be written out of the
// settings, each reported as "Error reading <file>: " with the sink and the
// reason: the other sinks and the core's settings are applied without them.
// Besides its keys as names, each sink's files are checked against the
// settings file (LogSinkFiles::findConflict); against each other and the
// files of the run when the run's files are known (checkFiles). True when a
// sink was left out.
bool leaveOutUnusableFileSinks(boost::log::settings& a_settings, std::string const& a_settingsName,
                               boost::filesystem::path const& a_settingsFile) {
    auto sinks = a_settings.property_tree().get_child_optional("Sinks");
    if (!sinks) {
        return false;
    }
    RunFiles settingsFile;
    settingsFile.addInput(LogSinkFiles::SETTINGS_FILE, a_settingsFile);
    LogFileDoor const taken(settingsFile);
    bool leftOut = false;
    for (auto sink = sinks->begin(); sink != sinks->end();) {
        auto const& parameters = sink->second;
        std::string reason;
        LogSinkFiles keys;
        bool const isFileSink = parameters.get_optional<std::string>("Destination") == std::string("TextFile");
        if (isFileSink) {
            auto const fileName = parameters.get_optional<std::string>("FileName");
            keys.fileName = fileName.value_or("");
            keys.targetFileName = parameters.get_optional<std::string>("TargetFileName");
            keys.target = parameters.get_optional<std::string>("Target");
            reason = LogFileDoor::judgeNames(keys, fileName.has_value());
            if (reason.empty() && !keys.fileName.empty()) {
                reason = keys.findConflict(taken);
            }
        }
        if (reason.empty()) {
            // For base::log::checkFiles' reports.
            sink->second.put("SinkName", sink->first);
            ++sink;
        } else {
            reportSettingsFault("Error reading " + a_settingsName + ": sink [Sinks." + sink->first +
                                "] left out: " + reason);
            sink = sinks->erase(sink);
            leftOut = true;
        }
    }
    return leftOut;
}

bool namesConsoleSink(boost::log::settings const& a_settings) {
    auto const sinks = a_settings.property_tree().get_child_optional("Sinks");
    if (!sinks) {
        return false;
    }
    for (auto const& sink : *sinks) {
        if (sink.second.get_optional<std::string>("Destination") == std::string("Console")) {
            return true;
        }
    }
    return false;
}

// Logging on, warnings and above.
void applyBuiltInSettings() {
    std::istringstream builtIn("[Core]\nDisableLogging=false\nFilter=\"%Severity% >= warning\"\n");
    boost::log::init_from_stream(builtIn);
}

}  // namespace


void setup(std::wstring const& a_settingsFile) {
    boost::log::add_common_attributes();
    boost::log::core::get()->set_exception_handler(&dropFailedRecord);
    // Records still queued by asynchronous sinks are written before the
    // program ends (after a stop by a signal too), not dropped with the sink.
    // Registered once the logging core exists, so that it runs before the
    // core is destroyed; after the state it uses and the logger of the stop
    // message (which another thread may use as the program exits), which
    // therefore outlive it.
    setUp() = SetUp();
    static_cast<void>(getLogger());
    static bool const flushedAtExit = std::atexit(&closeAtExit) == 0;
    static_cast<void>(flushedAtExit);
    rearmFailureReport();
    boost::log::register_simple_formatter_factory<Severity, char>("Severity");
    boost::log::register_simple_filter_factory<Severity, char>("Severity");
    setUp().settingsName = filename::toStdString(a_settingsFile);
    if (!a_settingsFile.empty()) {
        boost::system::error_code ignored;
        setUp().settingsFile =
            boost::filesystem::absolute(filename::toFsString(a_settingsFile), boost::filesystem::current_path(ignored));
    }
    // Text file sinks that never wait for a file, and console sinks that
    // leave report records out.
    setUp().fileSinks = boost::make_shared<TextFileSinkFactory>();
    boost::log::register_sink_factory("TextFile", setUp().fileSinks);
    boost::log::register_sink_factory("Console", boost::make_shared<ConsoleSinkFactory>());
    removeConsoleSink();
    // Also records made while the settings are applied (an unknown severity
    // is logged when raised) reach standard error, not the logging library's
    // default output on standard output.
    addConsoleSink();
    noteReach(Reach::standardError);

    try {
        std::string text;
        if (!readSettingsFile(boost::filesystem::path(filename::toFsString(a_settingsFile)), text)) {
            applyBuiltInSettings();
            return;
        }
        checkSettingsText(text);
        std::istringstream stream(text);
        boost::log::settings settings = boost::log::parse_settings(stream);
        bool const leftOut = leaveOutUnusableFileSinks(settings, setUp().settingsName, setUp().settingsFile);
        std::size_t const nmbSinks = settings.has_section("Sinks") ? settings.property_tree().get_child("Sinks").size() : 0;
        boost::log::init_from_settings(settings);
        if (nmbSinks > 0) {
            removeConsoleSink();
        } else if (leftOut) {
            useConsoleInPlaceOfLeftOutSinks();
        }
        setUp().nmbSinks = nmbSinks;
        if (nmbSinks > 0 && !namesConsoleSink(settings)) {
            noteReach(Reach::elsewhere);
        }
    } catch (std::exception const& e) {
        reportSettingsFault("Error reading " + filename::toStdString(a_settingsFile) + ": " + e.what());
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

void addSettingsFile(RunFiles& a_runFiles) {
    if (!setUp().settingsFile.empty()) {
        a_runFiles.addInput(LogSinkFiles::SETTINGS_FILE, setUp().settingsFile);
    }
}

// The text file sinks held their records back since the set-up (see
// TextFileLogBackend): none has touched a file yet. Each one is now checked
// against the run's files and the files of the sinks kept before it: one
// that may write, rename into or delete one of them, or whose first file
// cannot be made, is left out (reported as at the set-up) and its records
// dropped. The others have made their files; once all are checked, each
// writes what it held and goes on, every later file passing the door of the
// run's files and the sinks kept. A sink released by an earlier check stays.
std::vector<std::string> checkFiles(RunFiles const& a_runFiles) {
    std::vector<std::string> reports = setUp().reports;
    if (!setUp().fileSinks) {
        return reports;
    }
    auto const core = boost::log::core::get();
    LogFileDoor door(a_runFiles);
    std::vector<TextFileSinkFactory::Made const*> kept;
    setUp().keptSinks.clear();
    for (TextFileSinkFactory::Made const& made : setUp().fileSinks->getMade()) {
        boost::shared_ptr<boost::log::sinks::sink> const sink = made.sink.lock();
        if (!sink) {
            continue;
        }
        LogSinkFiles const keys{made.fileName, made.targetFileName, made.target};
        bool held = false;
        made.withBackend([&held](TextFileLogBackend& a_backend) { held = a_backend.isHeld(); });
        std::string reason = held ? keys.findConflict(door) : std::string();
        if (held && reason.empty()) {
            // The first file through the door of the run's files and the
            // sinks before it.
            made.withBackend(
                [&reason, &door](TextFileLogBackend& a_backend) { reason = a_backend.makeFirstFile(door); });
        }
        if (reason.empty()) {
            keys.addTo(door, made.name);
            setUp().keptSinks.push_back(made.name);
            if (held) {
                kept.push_back(&made);
            }
            continue;
        }
        reports.push_back("Error reading " + setUp().settingsName + ": sink [Sinks." + made.name +
                          "] left out: " + reason);
        std::cerr << reports.back() << std::endl;
        made.withBackend([](TextFileLogBackend& a_backend) { a_backend.discard(); });
        core->remove_sink(sink);
        if (setUp().nmbSinks > 0 && --setUp().nmbSinks == 0) {
            useConsoleInPlaceOfLeftOutSinks();
            noteReach(Reach::standardError);
        }
    }
    auto const finalDoor = std::make_shared<LogFileDoor const>(std::move(door));
    for (TextFileSinkFactory::Made const* const made : kept) {
        std::size_t nmbDropped = 0;
        made->withBackend([&nmbDropped, &finalDoor, made](TextFileLogBackend& a_backend) {
            nmbDropped = a_backend.getNmbDropped();
            a_backend.release(finalDoor);
        });
        if (nmbDropped > 0) {
            BASE_LOG(getLogger(), warning)
                << "Sink [Sinks." << made->name << "] dropped " << nmbDropped
                << " records made before the files of the run were checked: it holds at most "
                << TextFileLogBackend::MAX_HELD_SIZE << " bytes until then";
        }
    }
    return reports;
}

std::vector<std::string> findSinkConflicts(RunFiles const& a_runFiles) {
    std::vector<std::string> reports;
    if (!setUp().fileSinks) {
        return reports;
    }
    std::vector<std::string> const& keptSinks = setUp().keptSinks;
    LogFileDoor const door(a_runFiles);
    for (TextFileSinkFactory::Made const& made : setUp().fileSinks->getMade()) {
        // A sink taken out of the core since writes no more.
        if (!made.sink.lock() || std::find(keptSinks.begin(), keptSinks.end(), made.name) == keptSinks.end()) {
            continue;
        }
        std::string const reason = LogSinkFiles{made.fileName, made.targetFileName, made.target}.findConflict(door);
        if (!reason.empty()) {
            reports.push_back("sink [Sinks." + made.name + "] " + reason);
        }
    }
    return reports;
}

void discardHeldFiles() {
    if (!setUp().fileSinks) {
        return;
    }
    for (TextFileSinkFactory::Made const& made : setUp().fileSinks->getMade()) {
        made.withBackend([](TextFileLogBackend& a_backend) {
            if (a_backend.isHeld()) {
                a_backend.discard();
            }
        });
    }
}

}  // namespace base::log
