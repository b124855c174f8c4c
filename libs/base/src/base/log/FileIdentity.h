#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace base::log {

// A file by device and inode: what a log sink knows its own files by.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    static FileIdentity of(struct stat const& a_status) { return {a_status.st_dev, a_status.st_ino}; }
    bool operator==(FileIdentity const& a_other) const {
        return device == a_other.device && inode == a_other.inode;
    }
    bool operator!=(FileIdentity const& a_other) const { return !(*this == a_other); }
};

}  // namespace base::log
