#pragma once

#include <string>

#include <boost/optional.hpp>

namespace base::log {

class LogFileDoor;

// The keys of a text file sink that name files, and what they may touch:
// FileName, TargetFileName (both names or name patterns) and the Target
// folder, into which rotated files move and from which the collector may
// delete files.
class LogSinkFiles {
public:
    // The name of the settings file as an entry of base::RunFiles.
    static constexpr char const* SETTINGS_FILE = "log settings";
    // The beginning of the names of the sinks' entries.
    static constexpr char const* ENTRY_PREFIX = "sink [Sinks.";

    std::string fileName;
    boost::optional<std::string> targetFileName;
    boost::optional<std::string> target;

    // The name of a sink's files as entries of base::RunFiles: "sink
    // [Sinks.<name>]".
    static std::string entryName(std::string const& a_sinkName);

    // Adds what the sink writes to the files the door keeps every later sink
    // from (LogFileDoor::addSink).
    void addTo(LogFileDoor& a_door, std::string const& a_sinkName) const;

    // Why the sink may not be kept with the files of the run (the settings
    // file and the sinks before it included), or an empty text; each is
    // compared as base::RunFiles compares paths, whether it exists yet or
    // not. A conflict: its FileName or TargetFileName (or a name its pattern
    // makes) is one of them, lies in an input folder (or begins with an input
    // path prefix), is a file the run reads through an input folder, lies
    // below a file of them or holds one of them; its Target folder is a file
    // of them, lies below one or in an input folder, or holds (or would take
    // the name of) one of them; a name it makes in a folder is one that a
    // sink before it makes there, a pattern compared with a fixed name or
    // with a pattern either way. The keys have been checked as names.
    std::string findConflict(LogFileDoor const& a_door) const;
};

}  // namespace base::log
