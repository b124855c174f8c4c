#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/optional.hpp>

#include "base/files/RunFiles.h"
#include "base/log/logFileOperations.h"

namespace base {

class LogFileNamePattern;

namespace log {

class LogSinkFiles;

// What no text file sink may write, rename into or delete: the files of the
// run (RunFiles: what it reads and writes, whether there yet or not, the
// settings file and the standard streams among them) and the files of the
// sinks kept. One comparison decides, whenever a sink is about to touch a
// name: at the check of the run's files for its keys (findConflict) and,
// from then on, for each file it opens, renames a rotated file to or stores
// in its Target folder (check), at that moment. Not changed once the sinks
// write: read on any thread.
class LogFileDoor {
public:
    LogFileDoor() = default;
    explicit LogFileDoor(RunFiles a_runFiles) : m_files(std::move(a_runFiles)) {}

    // Adds what a kept sink writes, as outputs named
    // LogSinkFiles::entryName(a_sinkName): FileName and TargetFileName (a
    // pattern stands for its names, a fixed name for its file) and the
    // Target folder, so that the sinks after it are compared with them.
    void addSink(std::string const& a_sinkName, LogSinkFiles const& a_keys);

    // Why the sink may not be kept, or an empty text: LogSinkFiles::findConflict.
    std::string findConflict(LogSinkFiles const& a_keys) const;

    // Why the sink a_sinkName may not touch the file now, a name that its key
    // a_key ("FileName", "TargetFileName", "Target") made: compared with
    // every file but the sink's own as a fixed name of that key is at the
    // check.
    FileRefusal check(std::string const& a_sinkName, char const* a_key, boost::filesystem::path const& a_file) const;

    // The door of one sink: check with its name.
    static FileDoor of(std::shared_ptr<LogFileDoor const> const& a_door, std::string const& a_sinkName);

    RunFiles const& getFiles() const { return m_files; }

private:
    FileRefusal findKeyConflict(std::string const& a_key, std::string const& a_value,
                                boost::optional<boost::filesystem::path> const& a_fixed,
                                boost::filesystem::path const& a_folder, LogFileNamePattern const& a_names,
                                bool a_withTakenCounter, std::string const& a_ownEntry) const;
    bool isSinkPattern(std::size_t a_entry) const;

    RunFiles m_files;
    std::vector<std::size_t> m_patterns;  // the entries of m_files that are a sink's pattern
};

}  // namespace log
}  // namespace base
