#include "base/core/Logger.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <sstream>

#include <boost/log/attributes/constant.hpp>
#include <boost/log/core/core.hpp>

#include "base/core/DeferredExceptionLog.h"
#include "base/core/stacktrace.h"

namespace base::log {

namespace {

std::atomic<bool>& loggingFailureReported() {
    static std::atomic<bool> reported{false};
    return reported;
}

// What setup did.
std::atomic<Reach>& setupReach() {
    static std::atomic<Reach> reach{Reach::notSetUp};
    return reach;
}

// The log is closed as the program exits, before the core and the loggers
// made before it are destroyed: a report record that another thread writes
// then (the stop message of a program whose exit stands still) is left out
// instead of reaching destroyed objects, and one being written is waited for.
// Never destroyed.
struct ExitGate {
    // Recursive: a sink's notice is written while a report record is.
    std::recursive_mutex mutex;
    bool closed = false;
};

ExitGate& exitGate() {
    static ExitGate* const gate = new ExitGate;
    return *gate;
}

}  // namespace

void closeAtExit() {
    std::lock_guard<std::recursive_mutex> const lock(exitGate().mutex);
    exitGate().closed = true;
    try {
        // The text file sinks of a program that ended before it checked its
        // files write nothing: what they hold is dropped with them.
        boost::log::core::get()->flush();
    } catch (...) {
        // Nothing to tell at the end.
    }
}

void dropFailedRecord() {
    std::string reason = "unknown error";
    try {
        throw;
    } catch (std::exception const& e) {
        reason = e.what();
    } catch (...) {
    }
    if (!loggingFailureReported().exchange(true)) {
        std::cerr << "Cannot write a log record: " << reason << " (records that cannot be written are dropped)"
                  << std::endl;
    }
}

bool isSetUp() { return setupReach().load() != Reach::notSetUp; }

bool reachesStandardError() { return setupReach().load() == Reach::standardError; }

void noteReach(Reach a_reach) { setupReach().store(a_reach); }

void rearmFailureReport() { loggingFailureReported() = false; }

namespace {

// A record marked with REPORT_ATTRIBUTE, for every sink but those on
// standard error; the sinks are flushed.
void writeMarkedRecord(Logger& a_logger, Severity a_severity, std::string const& a_text) {
    std::lock_guard<std::recursive_mutex> const lock(exitGate().mutex);
    if (exitGate().closed) {
        return;
    }
    try {
        // The mark is an attribute of this thread while the record is made,
        // so that the sinks' filters see it.
        auto const core = boost::log::core::get();
        auto const mark = core->add_thread_attribute(REPORT_ATTRIBUTE, boost::log::attributes::constant<bool>(true));
        struct Unmark {
            boost::shared_ptr<boost::log::core> core;
            boost::log::attribute_set::iterator mark;
            bool added;
            ~Unmark() {
                if (added) {
                    core->remove_thread_attribute(mark);
                }
            }
        } const unmark{core, mark.first, mark.second};
        BOOST_LOG_SEV(a_logger, a_severity) << a_text;
        core->flush();
    } catch (...) {
        // A log that cannot be written does not hide the failure: its line
        // is said all the same.
    }
}

}  // namespace

void writeReportRecord(Logger& a_logger, std::string const& a_text) {
    writeMarkedRecord(a_logger, Severity::error, a_text);
}

void writeReportWarning(Logger& a_logger, std::string const& a_text) {
    writeMarkedRecord(a_logger, Severity::warning, a_text);
}

void writeExceptionRecord(Logger& a_logger, std::exception const& a_exception) {
    if (DeferredExceptionLog::defers(a_exception) || !boost::log::core::get()->get_logging_enabled()) {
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
