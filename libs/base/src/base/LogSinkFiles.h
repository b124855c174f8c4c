#pragma once

#include <string>

#include <boost/optional.hpp>

#include "base/RunFiles.h"

namespace base::log {

// The keys of a text file sink that name files, and what they may touch:
// FileName, TargetFileName (both names or name patterns) and the Target
// folder, into which rotated files move and from which the collector may
// delete files.
class LogSinkFiles {
public:
    // The name of the settings file as an entry of base::RunFiles.
    static constexpr char const* SETTINGS_FILE = "log.ini";

    std::string fileName;
    boost::optional<std::string> targetFileName;
    boost::optional<std::string> target;

    // Why the sink may not be kept with the files of the run (or the
    // settings file), or an empty text: its FileName or TargetFileName, or
    // the files of its Target folder it may rotate into or delete, is one of
    // them or lies in an input folder. The keys have been checked as names.
    std::string findConflict(RunFiles const& a_runFiles) const;
};

}  // namespace base::log
