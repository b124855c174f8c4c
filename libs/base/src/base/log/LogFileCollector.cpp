#include "base/log/LogFileCollector.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <boost/filesystem/operations.hpp>

#include "base/files/fileAccess.h"
#include "base/log/logFileOperations.h"

namespace base {

namespace fs = boost::filesystem;

bool LogFileCollector::Stored::isFile(struct stat const& a_status) const {
    return a_status.st_dev == device && a_status.st_ino == inode && static_cast<std::uintmax_t>(a_status.st_size) == size &&
           a_status.st_ctim.tv_sec == changed.tv_sec && a_status.st_ctim.tv_nsec == changed.tv_nsec;
}

LogFileCollector::LogFileCollector(fs::path const& a_folder, Limits const& a_limits)
    : m_folder(fs::absolute(a_folder)), m_limits(a_limits) {}

fs::path LogFileCollector::store(fs::path const& a_file, log::FileDoor const& a_door) {
    if (a_door) {
        // The folder is not made where the run needs a file or reads.
        if (log::FileRefusal const refusal = a_door("Target", m_folder / a_file.filename()); refusal.wholeFolder) {
            log::raiseCannotSave(m_folder, refusal.reason);
        }
    }
    struct stat folder {};
    if (::stat(m_folder.c_str(), &folder) != 0) {
        if (errno != ENOENT) {
            log::raiseCannotSave(m_folder, std::strerror(errno));
        }
        boost::system::error_code error;
        fs::create_directories(m_folder, error);
        if (error || ::stat(m_folder.c_str(), &folder) != 0) {
            log::raiseCannotSave(m_folder, error ? error.message() : std::strerror(errno));
        }
    }
    if (!S_ISDIR(folder.st_mode)) {
        log::raiseCannotSave(m_folder, std::strerror(ENOTDIR));
    }
    struct stat parent {};
    fs::path const parentPath = a_file.has_parent_path() ? a_file.parent_path() : fs::path(".");
    bool const inFolder =
        ::stat(parentPath.c_str(), &parent) == 0 && parent.st_dev == folder.st_dev && parent.st_ino == folder.st_ino;
    fs::path const file =
        inFolder ? a_file : log::renameToFreeName(a_file, m_folder / a_file.filename(), a_door, "Target");

    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return file;
    }
    // A file continued under its name in the folder is stored once.
    auto const same = std::find_if(m_files.begin(), m_files.end(), [&status](Stored const& a_stored) {
        return a_stored.device == status.st_dev && a_stored.inode == status.st_ino;
    });
    if (same != m_files.end()) {
        m_totalSize -= same->size;
        m_files.erase(same);
    }
    auto const size = static_cast<std::uintmax_t>(status.st_size);
    makeRoomFor(size);
    m_files.push_back({file, status.st_dev, status.st_ino, size, status.st_ctim});
    m_totalSize += size;
    return file;
}

// Deletes the oldest files stored while the new one would exceed a limit.
// A file that is no longer the one stored (moved away, replaced) is only
// forgotten.
void LogFileCollector::makeRoomFor(std::uintmax_t a_size) {
    std::uintmax_t freeSpace = 0;
    if (m_limits.minFreeSpace > 0) {
        boost::system::error_code error;
        fs::space_info const space = fs::space(m_folder, error);
        freeSpace = error ? 0 : space.available;
    }
    while (!m_files.empty() &&
           (m_totalSize + a_size > m_limits.maxSize || m_limits.minFreeSpace > freeSpace ||
            m_limits.maxFiles <= m_files.size())) {
        Stored const oldest = m_files.front();
        m_files.pop_front();
        m_totalSize -= oldest.size;
        struct stat status {};
        if (::lstat(oldest.path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && oldest.isFile(status) &&
            ::unlink(oldest.path.c_str()) == 0) {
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
                if (auto const counter = a_names.readCounter(a_entry.filename().string());
                    counter && *counter >= next && *counter < std::numeric_limits<unsigned>::max()) {
                    next = *counter + 1;
                }
            }
            return true;
        },
        unlisted);
    return next;
}

}  // namespace base
