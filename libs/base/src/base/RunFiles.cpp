/*
 * Collects the named inputs and outputs of a run in m_entries and tells which of them a given path
 * would touch. The add methods only append, so findName answers with the earliest matching entry,
 * and check hands the whole collection to the logging library's checkFiles.
 */
#include "base/RunFiles.h"

#include <sys/stat.h>

#include <boost/filesystem/operations.hpp>

#include "base/Logging.h"

namespace base {

void RunFiles::addInput(std::string const& a_name, boost::filesystem::path const& a_path) {
    m_entries.push_back({a_name, a_path, false, false});
}

void RunFiles::addInputDirectory(std::string const& a_name, boost::filesystem::path const& a_path) {
    m_entries.push_back({a_name, a_path, true, false});
}

void RunFiles::addOutput(std::string const& a_name, boost::filesystem::path const& a_path) {
    m_entries.push_back({a_name, a_path, false, true});
}

void RunFiles::addOutputDirectory(std::string const& a_name, boost::filesystem::path const& a_path) {
    m_entries.push_back({a_name, a_path, true, true});
}

void RunFiles::check() const { log::checkFiles(*this); }

namespace {

// One file: the same device and inode where both exist, else the same
// resolved path.
bool isSameFile(boost::filesystem::path const& a_first, boost::filesystem::path const& a_second) {
    struct stat first {};
    struct stat second {};
    if (::stat(a_first.c_str(), &first) == 0 && ::stat(a_second.c_str(), &second) == 0) {
        // stat follows links, so a symbolic or hard link to an entry's file counts as that file.
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    boost::system::error_code ignored;
    // Reached when either path cannot be examined, as with an output not made yet: the existing
    // part is resolved and the rest normalized.
    return boost::filesystem::weakly_canonical(boost::filesystem::absolute(a_first), ignored) ==
           boost::filesystem::weakly_canonical(boost::filesystem::absolute(a_second), ignored);
}

}  // namespace

std::string RunFiles::findName(boost::filesystem::path const& a_path) const {
    boost::system::error_code ignored;
    boost::filesystem::path const resolved =
        boost::filesystem::weakly_canonical(boost::filesystem::absolute(a_path), ignored);
    for (Entry const& entry : m_entries) {
        if (isSameFile(a_path, entry.path)) {
            return entry.name;
        }
        if (entry.isDirectory) {
            // Climbs from the resolved parent: /data/in/sub/x.txt tests /data/in/sub, /data/in,
            // then /data, so a file at any depth below a directory entry is found.
            for (boost::filesystem::path folder = resolved.parent_path(); !folder.empty() && folder != folder.root_path();
                 folder = folder.parent_path()) {
                if (isSameFile(folder, entry.path)) {
                    return entry.name;
                }
            }
        }
    }
    return {};
}

}  // namespace base
