#pragma once

#include <exception>
#include <string>
#include <vector>

#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_channel_logger.hpp>

#include "base/Severity.h"

namespace base {

class RunFiles;

namespace log {

// The logger type of every library and program: severity and channel, shared
// between threads.
using Logger = boost::log::sources::severity_channel_logger_mt<Severity, std::string>;

// Configures the logging core from the settings file (normally "log.ini");
// without it: filter "%Severity% >= warning", records on std::cerr. The file is
// read without waiting, only as a regular file of at most 1 MiB, and parsed only
// when lines have at most 4096 bytes and brackets nest at most 32 deep. A file
// that cannot be opened (a missing entry is no file), read, parsed or applied is
// reported on std::cerr as "Error reading <file>: <reason>", and the settings
// without the file hold. A text file sink that cannot write (a name that is no
// regular file, nor a link to one, nor absent in a folder; Target no folder), or
// whose name has an unknown placeholder or two counters, or whose files conflict
// with the settings file (as with the files of a run:
// LogSinkFiles::findConflict), is left out with such a report naming the key;
// the rest holds (with no sink left: std::cerr at warning). Console sinks are
// base::ConsoleSinkFactory's. Text file sinks touch no file before checkFiles,
// and none at all in a program that ends before it; a record that cannot be
// written is dropped (the first failure is reported): logging never throws
// into the work. Called before the program adds sinks.
void setup(std::wstring const& a_settingsFile);

// Whether setup was called, and whether the records it lets through reach
// standard error then (the console output used without settings that name a
// sink, or a sink of the settings whose Destination is Console).
bool isSetUp();
bool reachesStandardError();

// Adds the settings file that setup was given, whether it exists or not, to
// the files of a run as an input (RunFiles::check calls it): no run writes
// over it.
void addSettingsFile(RunFiles& a_runFiles);

// Lets the text file sinks write, each checked against the run's files and
// the files of the sinks kept before it first (RunFiles::check calls it, with
// the settings file and the standard streams among them): a sink that may
// write, rename into or delete one, or a file in an input directory, or whose
// first file cannot be made (a name too long, a folder without write
// rights), is left out, reported on std::cerr as "Error reading <file>: sink
// [Sinks.<name>] left out: <reason>". A sink kept makes its file at once, so
// that a file the run makes later finds the name taken, then writes what it
// held; every file it opens later passes the same comparison with the run's
// files and the other sinks' (LogFileDoor), and is one it creates or made
// itself (TextFileLogBackend). Returns these reports after those of the
// settings' reading (setup). Never throws. Without it, the text file sinks
// write nothing.
std::vector<std::string> checkFiles(RunFiles const& a_runFiles);

// For a run that its files' check refuses (RunFiles::check): the text file
// sinks not released yet write no file; their records and every later one
// are dropped. Never throws.
void discardHeldFiles();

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
