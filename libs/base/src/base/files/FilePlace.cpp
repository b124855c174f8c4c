/*
 * Takes a snapshot of a path in the constructor, its resolved name with its device and inode; the
 * comparisons then work on the stored values without asking the file system again. Identity
 * decides between files that both exist, the resolved text otherwise.
 */
#include "base/files/FilePlace.h"

#include <sys/stat.h>

#include "base/files/RunFiles.h"

namespace base {

namespace fs = boost::filesystem;

FilePlace::FilePlace(fs::path const& a_path, bool a_isPrefix) {
    fs::path const path = RunFiles::systemForm(a_path);
    // The last part of a prefix such as "/data/run_" need not be an entry, so only "/data" is
    // resolved and "run_" is put back as it stands.
    if (a_isPrefix && path.has_relative_path() && !path.filename_is_dot() && !path.filename_is_dot_dot()) {
        m_resolved = RunFiles::resolve(path.has_parent_path() ? path.parent_path() : ".") / path.filename();
    } else {
        m_resolved = RunFiles::resolve(path);
    }
    struct stat status {};
    m_exists = ::stat(m_resolved.c_str(), &status) == 0;
    if (m_exists) {
        m_device = status.st_dev;
        m_inode = status.st_ino;
        m_isDirectory = S_ISDIR(status.st_mode);
    }
    // lstat does not follow the last link, so a link to a missing file counts as named though
    // m_exists is false.
    m_named = m_exists || ::lstat(path.c_str(), &status) == 0;
}

bool FilePlace::isFile(FilePlace const& a_other) const {
    if (m_exists && a_other.m_exists) {
        return isExistingFile(a_other);
    }
    return m_resolved == a_other.m_resolved;
}

bool FilePlace::isExistingFile(FilePlace const& a_other) const {
    return m_exists && a_other.m_exists && m_device == a_other.m_device && m_inode == a_other.m_inode;
}

bool FilePlace::liesIn(FilePlace const& a_directory, bool a_isPrefix) const {
    if (isFile(a_directory)) {
        return true;
    }
    fs::path::string_type const& directory = a_directory.m_resolved.native();
    if (a_isPrefix) {
        return m_resolved.native().compare(0, directory.size(), directory) == 0;
    }
    auto it = m_resolved.begin();
    // Whole elements are compared, so "/out2/a" does not lie in "/out", though its text begins
    // with it.
    for (fs::path const& element : a_directory.m_resolved) {
        if (it == m_resolved.end() || *it != element) {
            return false;
        }
        ++it;
    }
    return true;
}

}  // namespace base
