#pragma once

#include <sys/types.h>

#include <boost/filesystem/path.hpp>

namespace base {

// A path as the file system sees it at one moment: resolved as
// RunFiles::resolve resolves it, and its device and inode where it exists
// (links followed). A path prefix is resolved but for its last part, which
// stands as text. The one resolution behind every comparison of RunFiles and
// of the log's door; made once per path and comparison.
class FilePlace {
public:
    explicit FilePlace(boost::filesystem::path const& a_path, bool a_isPrefix = false);

    // Whether both are one file: the same device and inode where both exist,
    // else the same resolved path.
    bool isFile(FilePlace const& a_other) const;
    // Whether both exist and are one file (device and inode).
    bool isExistingFile(FilePlace const& a_other) const;
    // True when this path is the directory or lies below it; for a path
    // prefix, when its text begins with the prefix.
    bool liesIn(FilePlace const& a_directory, bool a_isPrefix = false) const;

    boost::filesystem::path const& getResolved() const { return m_resolved; }
    bool exists() const { return m_exists; }
    // An entry has the name: the file, or a link to one not there yet.
    bool isNamed() const { return m_named; }
    bool isDirectory() const { return m_isDirectory; }
    dev_t getDevice() const { return m_device; }
    ino_t getInode() const { return m_inode; }

private:
    boost::filesystem::path m_resolved;
    bool m_exists = false;
    bool m_named = false;
    bool m_isDirectory = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

}  // namespace base
