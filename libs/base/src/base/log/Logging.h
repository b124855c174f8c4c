#pragma once

#include <string>
#include <vector>

#include "base/core/Logger.h"

namespace base {

class RunFiles;

namespace log {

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

// Adds the settings file that setup was given, whether it exists or not, to
// the files of a run as an input (base::checkRunFiles calls it): no run writes
// over it.
void addSettingsFile(RunFiles& a_runFiles);

// Lets the text file sinks write, each checked against the run's files and
// the files of the sinks kept before it first (base::checkRunFiles calls it, with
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

// For a file that the run comes to write once the sinks write (a file chosen
// in the workbench's save dialog), in a_runFiles: why the text file sinks
// kept at the last check could not have been kept had it been among the
// run's files then (LogSinkFiles::findConflict: the sink writes, renames
// into or deletes it, in any spelling), one report per such sink, "sink
// [Sinks.<name>] <reason>". None when no sink touches it.
std::vector<std::string> findSinkConflicts(RunFiles const& a_runFiles);

// For a run that its files' check refuses (base::checkRunFiles): the text file
// sinks not released yet write no file; their records and every later one
// are dropped. Never throws.
void discardHeldFiles();

}  // namespace log

}  // namespace base
