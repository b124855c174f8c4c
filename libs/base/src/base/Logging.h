#pragma once

#include <exception>
#include <string>

#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_channel_logger.hpp>

#include "base/Severity.h"

namespace base {

class RunFiles;

namespace log {

// The logger type of every library and program: severity and channel, shared
// between threads.
using Logger = boost::log::sources::severity_channel_logger_mt<Severity, std::string>;

// Configures the logging core from the settings file (normally "log.ini").
// Without the file: logging on, filter "%Severity% >= warning", records shown on
// the console. The file is opened without waiting and read only when it is a
// regular file of at most 1 MiB; it is parsed only when each line has at most
// 4096 bytes and nests brackets at most 32 deep. A file that cannot be opened
// (only a missing entry counts as no file), read or parsed (or applied) is
// reported on std::cerr as "Error reading <file>: <reason>", and the program
// goes on with the settings used without the file. A text file sink whose file
// cannot be written (FileName or TargetFileName not a regular file, a link to
// one or absent in a folder that exists; for a name pattern its folder; Target
// no folder) is left out with such a report, and the rest of the file holds.
// Text file sinks are base::TextFileLogBackend's, which open every file
// without waiting. A record that cannot be written later is dropped (the
// first failure is reported on std::cerr): logging never throws into the
// program's work. Called first, before the program adds any sink of its own.
void setup(std::wstring const& a_settingsFile);

// Whether setup was called, and whether the records it lets through reach
// standard error then (the console output used without settings that name a
// sink, or a sink of the settings whose Destination is Console): for a
// message said once, in the log and on standard error.
bool isSetUp();
bool reachesStandardError();

// Checks the files of the configured text file sinks against the files of
// the program's run (base::RunFiles::check calls it): a sink whose file is one
// the run reads or writes is not left to touch it.
void checkFiles(RunFiles const& a_runFiles);

// The exception handler of the logging core and of the text file sinks, for
// a catch block: the record that failed is dropped, and the first failure of
// the process is reported on std::cerr as "Cannot write a log record: <what>
// (records that cannot be written are dropped)".
void dropFailedRecord();

// True while setup's console output sends records of warning and above to
// standard error (the built-in settings, or settings that name no sink).
bool writesToStandardError();

// Writes "Exception thrown: <what>\n<stack trace>" at error through the logger.
// The stack trace is taken only when the record will be written.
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
