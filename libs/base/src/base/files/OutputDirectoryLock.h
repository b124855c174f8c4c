#pragma once

#include <boost/filesystem/path.hpp>

namespace base {

// An exclusive lock on the output directory for the lifetime of the object,
// so two runs never write into one directory. The directory itself is locked
// (flock on its descriptor): no lock file is created, and the lock goes with
// the process however it ends.
class OutputDirectoryLock {
public:
    OutputDirectoryLock() = default;
    // Throws base::Exception when the directory cannot be opened or another
    // process holds the lock.
    explicit OutputDirectoryLock(boost::filesystem::path const& a_directory);
    ~OutputDirectoryLock();
    OutputDirectoryLock(OutputDirectoryLock&& a_other) noexcept;
    OutputDirectoryLock& operator=(OutputDirectoryLock&& a_other) noexcept;
    OutputDirectoryLock(OutputDirectoryLock const&) = delete;
    OutputDirectoryLock& operator=(OutputDirectoryLock const&) = delete;

    bool isLocked() const { return m_descriptor >= 0; }

    // Throws base::Exception with the system's reason unless a file can be
    // created in the directory; the probe file is removed at once.
    static void assertWritable(boost::filesystem::path const& a_directory);

private:
    int m_descriptor = -1;
};

}  // namespace base
