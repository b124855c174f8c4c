/*
 * Gathers log files in a folder and deletes the oldest ones to stay within limits on size, number
 * and free space. store brings a file in through the LogFileDoor where needed, confirms its
 * identity and has makeRoomFor delete from the front of the list before it appends the new entry.
 * m_totalSize is the sum of the sizes in m_files, so a change to one must be matched in the other.
 * findNextCounter goes by the folder's contents, not by the list.
 */
#include "base/log/LogFileCollector.h"

#include <sys/stat.h>

#include <algorithm>

#include <boost/filesystem/operations.hpp>

#include "base/files/fileAccess.h"
#include "base/log/LogFileDoor.h"

namespace base {

namespace fs = boost::filesystem;

// Fills in only the fields recorded when the file was stored; the others stay zero. makeRoomFor
// hands this to the door as the file it expects to delete.
struct stat LogFileCollector::Stored::status() const {
    struct stat status {};
    status.st_dev = device;
    status.st_ino = inode;
    status.st_size = static_cast<off_t>(size);
    status.st_ctim = changed;
    return status;
}

// Made absolute here, so that a later change of the working directory does not redirect the
// folder.
LogFileCollector::LogFileCollector(fs::path const& a_folder, Limits const& a_limits)
    : m_folder(fs::absolute(a_folder)), m_limits(a_limits) {}

boost::optional<fs::path> LogFileCollector::store(fs::path const& a_file, log::FileIdentity const& a_identity,
                                                  log::LogFileDoor const& a_door, std::string const& a_sinkName) {
    struct stat folder {};
    struct stat parent {};
    // A bare name such as "app.log" has an empty parent path, which stat would refuse.
    fs::path const parentPath = a_file.has_parent_path() ? a_file.parent_path() : fs::path(".");
    // Compares device and inode, so a folder spelled differently or reached through a link still
    // counts as the same. When either stat fails, the file is treated as lying elsewhere.
    bool const inFolder = ::stat(m_folder.c_str(), &folder) == 0 && ::stat(parentPath.c_str(), &parent) == 0 &&
                          parent.st_dev == folder.st_dev && parent.st_ino == folder.st_ino;
    // Across file systems the file stored is a copy.
    log::FileIdentity stored = a_identity;
    boost::optional<fs::path> const file =
        inFolder ? boost::make_optional(a_file)
                 : a_door.rename(a_sinkName, "Target", a_file, a_identity, m_folder / a_file.filename(), &stored);
    struct stat status {};
    // A file that was not stored, or is not confirmed under its name, does not enter the list and
    // so does not count towards the limits.
    if (!file || !log::LogFileDoor::isStill(*file, stored, &status)) {
        return file;
    }
    // A file continued under its name in the folder is stored once.
    auto const same = std::find_if(m_files.begin(), m_files.end(), [&status](Stored const& a_stored) {
        return a_stored.device == status.st_dev && a_stored.inode == status.st_ino;
    });
    // The old entry goes before room is made, or the file would count twice and could be deleted
    // as the oldest. If it was stored with 40 bytes, has grown to 70 and the total is 100, the
    // total drops to 60 and, with nothing deleted, ends at 130.
    if (same != m_files.end()) {
        m_totalSize -= same->size;
        m_files.erase(same);
    }
    auto const size = static_cast<std::uintmax_t>(status.st_size);
    makeRoomFor(size, a_door, a_sinkName);
    m_files.push_back({*file, status.st_dev, status.st_ino, size, status.st_ctim});
    m_totalSize += size;
    return file;
}

// Deletes the oldest files stored while the new one would exceed a limit.
// A file that is no longer the one stored (moved away, replaced) is only
// forgotten.
void LogFileCollector::makeRoomFor(std::uintmax_t a_size, log::LogFileDoor const& a_door,
                                   std::string const& a_sinkName) {
    std::uintmax_t freeSpace = 0;
    if (m_limits.minFreeSpace > 0) {
        boost::system::error_code error;
        fs::space_info const space = fs::space(m_folder, error);
        // Free space that cannot be read counts as 0, so files are deleted until their sizes add
        // up to minFreeSpace or the list is empty.
        freeSpace = error ? 0 : space.available;
    }
    // The new file is not in the list yet: with maxFiles 3 and 3 files stored, one is deleted and
    // the new file makes it 3 again. A file larger than maxSize by itself empties the list and is
    // still stored.
    while (!m_files.empty() &&
           (m_totalSize + a_size > m_limits.maxSize || m_limits.minFreeSpace > freeSpace ||
            m_limits.maxFiles <= m_files.size())) {
        Stored const oldest = m_files.front();
        m_files.pop_front();
        m_totalSize -= oldest.size;
        if (a_door.remove(a_sinkName, oldest.path, oldest.status())) {
            freeSpace += oldest.size;
        }
    }
}

unsigned LogFileCollector::findNextCounter(LogFileNamePattern const& a_names) const {
    unsigned next = 0;
    std::string unlisted;  // a folder that cannot be listed holds no counter to go on after
    visitDirectory(
        m_folder,
        [&a_names, &next](fs::path const& a_entry) {
            boost::system::error_code ignored;
            if (fs::is_regular_file(a_entry, ignored)) {
                // The largest unsigned value is passed over, because adding 1 would wrap to 0.
                // Counters 4, 0 and 2 give 5 in whatever order they are listed.
                if (auto const counter = a_names.readCounter(a_entry.filename().string());
                    counter && *counter >= next && *counter < std::numeric_limits<unsigned>::max()) {
                    next = *counter + 1;
                }
            }
            // Goes on to the last entry, since the listing order says nothing about where the
            // highest counter is.
            return true;
        },
        unlisted);
    return next;
}

}  // namespace base
