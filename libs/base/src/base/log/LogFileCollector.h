#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <limits>

#include <boost/filesystem/path.hpp>

#include <string>

#include <boost/optional.hpp>

#include "base/log/FileIdentity.h"
#include "base/log/LogFileNamePattern.h"

namespace base {

namespace log {
class LogFileDoor;
}

// The Target folder of a text file sink of log.ini, with its limits MaxSize,
// MinFreeSpace and MaxFiles: the sink's rotated files are moved there, and the
// oldest of them are deleted beyond the limits. It counts and deletes only the
// files it stored itself: a file that was there before (an earlier run's log
// included) or was put there since is never counted, deleted or replaced.
// Used by one backend, under its frontend's lock.
class LogFileCollector {
public:
    struct Limits {
        std::uintmax_t maxSize = std::numeric_limits<std::uintmax_t>::max();  // bytes of the files stored
        std::uintmax_t minFreeSpace = 0;                                      // bytes free in the folder
        std::uintmax_t maxFiles = std::numeric_limits<std::uintmax_t>::max();
    };

    // The folder is made absolute from the working directory.
    LogFileCollector(boost::filesystem::path const& a_folder, Limits const& a_limits);

    // Moves the sink's rotated file (a_identity) into the folder (made when
    // absent) under its name, or under the first free name of
    // "<name>.00001", "<name>.00002", ... when that is taken or the door
    // refuses it (as a name for the key "Target"); a file in the folder
    // already stays. Then deletes the oldest files stored before it while
    // the limits are exceeded, and returns where the file is now; none when
    // the entry is no longer the sink's file (left as it is). Every move and
    // deletion goes through the door. Raises std::runtime_error "Cannot save
    // '<path>': <reason>" when the folder cannot be used (the door refuses
    // it too) or the file cannot be moved; the file then stays where it was.
    boost::optional<boost::filesystem::path> store(boost::filesystem::path const& a_file,
                                                   log::FileIdentity const& a_identity,
                                                   log::LogFileDoor const& a_door, std::string const& a_sinkName);

    // The counter after the highest one among the regular files in the folder
    // whose names the pattern makes, 0 without one (ScanForFiles=Matching).
    unsigned findNextCounter(LogFileNamePattern const& a_names) const;

private:
    // A file as stored: a file put in its place since (a number of a deleted
    // file may be taken again at once) differs in size or change time.
    struct Stored {
        boost::filesystem::path path;
        dev_t device = 0;
        ino_t inode = 0;
        std::uintmax_t size = 0;
        struct timespec changed {};

        struct stat status() const;
    };

    void makeRoomFor(std::uintmax_t a_size, log::LogFileDoor const& a_door, std::string const& a_sinkName);

    boost::filesystem::path m_folder;
    Limits m_limits;
    std::deque<Stored> m_files;  // oldest first
    std::uintmax_t m_totalSize = 0;
};

}  // namespace base
