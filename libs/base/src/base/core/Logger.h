#pragma once

#include <exception>
#include <string>

#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_channel_logger.hpp>

#include "base/core/Severity.h"

// The log as the code writing records sees it: the logger type, the channel
// of base, and the records that need more than a message (a failure's report,
// an exception with its stack trace). Where the records go is set up by
// base::log::setup (base/log/Logging.h).

namespace base {

namespace log {

// The logger type of every library and program: severity and channel, shared
// between threads.
using Logger = boost::log::sources::severity_channel_logger_mt<Severity, std::string>;

// Whether base::log::setup was called, and whether the records it lets through reach
// standard error then (the console output used without settings that name a
// sink, or a sink of the settings whose Destination is Console).
bool isSetUp();
bool reachesStandardError();

// For base::log::setup: how far the records reach now.
enum class Reach { notSetUp, standardError, elsewhere };
void noteReach(Reach a_reach);
// For base::log::setup: the next failure to write a record is reported again.
void rearmFailureReport();
// Closes the log as the program exits (base::log::setup registers it with
// std::atexit): the sinks are flushed, and a report record that another
// thread writes later is left out instead of reaching destroyed objects.
void closeAtExit();

// The attribute that marks a report record (writeReportRecord).
inline constexpr char const REPORT_ATTRIBUTE[] = "Report";

// Writes the report of a failure, whose text the caller also writes on
// standard error as a plain line of its own, as one error record (without a
// stack trace) for every sink whose filter takes it but those on standard
// error (the console output and the sinks whose Destination is Console leave
// records marked with REPORT_ATTRIBUTE out), so that it is said once on each
// destination; the sinks are flushed. Programs set up their logging first.
// Once the program exits, the log is closed and the record left out. Never
// throws.
void writeReportRecord(Logger& a_logger, std::string const& a_text);

// Writes a warning whose text the caller has written on standard error as a
// line of its own (a sink that drops its records says so), as
// writeReportRecord writes a failure's report. Never throws.
void writeReportWarning(Logger& a_logger, std::string const& a_text);

// The exception handler of the logging core and of the text file sinks, for
// a catch block: the record that failed is dropped, and the first failure of
// the process is reported on std::cerr as "Cannot write a log record: <what>
// (records that cannot be written are dropped)".
void dropFailedRecord();

// Writes "Exception thrown: <what>\n<stack trace>" at error through the logger,
// unless a base::DeferredExceptionLog on the calling thread takes the
// exception: its catcher reports it. The stack trace is taken only when the
// record will be written.
void writeExceptionRecord(Logger& a_logger, std::exception const& a_exception);

}  // namespace log

inline log::Logger& getLogger() {
    static log::Logger logger(boost::log::keywords::channel = "base");
    return logger;
}

}  // namespace base

// Opens a record on a logger at a severity; the message is built only when
// the core accepts the record.
#define BASE_LOG(logger, severity) BOOST_LOG_SEV(logger, ::base::log::Severity::severity)
