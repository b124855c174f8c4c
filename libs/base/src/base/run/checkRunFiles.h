#pragma once

#include <string>
#include <vector>

namespace base {

class RunFiles;

// The check of a run's files that every program makes before any work. The
// log settings file, whether it exists or not, is an input of every run
// (base::log::addSettingsFile), and so are the standard streams where they
// are regular files (RunFiles::addStandardStreams). Throws base::Exception
// as RunFiles::checkEntries does; the log's text file sinks then make no file
// (base::log::discardHeldFiles). Otherwise lets the sinks check their files
// against the run's (base::log::checkFiles) and returns the report of every
// sink left out, after those of the settings' reading.
std::vector<std::string> checkRunFiles(RunFiles const& a_files);

// The same check without the sinks, for files chosen once the sinks write
// (a save of the workbench): none may be the log settings file.
void checkRunFilesWithoutSinks(RunFiles const& a_files);

}  // namespace base
