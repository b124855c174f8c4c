#include "base/log/logFileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <boost/filesystem/operations.hpp>

#include "base/files/regularFile.h"

namespace base::log {

namespace fs = boost::filesystem;

namespace {

// Why an entry of that mode is not written to.
std::string describeEntry(mode_t a_mode) {
    if (S_ISDIR(a_mode)) {
        return std::strerror(EISDIR);
    }
    return describeFileType(S_ISFIFO(a_mode)                     ? fs::fifo_file
                            : S_ISSOCK(a_mode)                   ? fs::socket_file
                            : S_ISCHR(a_mode) || S_ISBLK(a_mode) ? fs::character_file
                                                                 : fs::type_unknown);
}

// Copies the file to a_to, which it creates, and removes it: for a new name
// on another file system. False when a_to exists.
bool copyAndRemove(fs::path const& a_from, fs::path const& a_to) {
    int error = 0;
    bool isDirectory = false;
    int const from = openRegularFile(a_from.c_str(), error, isDirectory);
    if (from < 0) {
        raiseCannotSave(a_to, std::strerror(error != 0 ? error : EINVAL));
    }
    std::string reason;
    int const to = openForWriting(a_to, OpenMode::create, reason);
    if (to < 0) {
        bool const exists = errno == EEXIST;
        ::close(from);
        if (exists) {
            return false;
        }
        raiseCannotSave(a_to, reason);
    }
    char buffer[65536];
    for (;;) {
        ssize_t const nmbRead = readSome(from, buffer, sizeof buffer);
        error = nmbRead < 0 ? errno : nmbRead == 0 ? 0 : writeAll(to, buffer, static_cast<std::size_t>(nmbRead));
        if (nmbRead <= 0 || error != 0) {
            break;
        }
    }
    ::close(from);
    if (::close(to) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(a_to.c_str());
        raiseCannotSave(a_to, std::strerror(error));
    }
    ::unlink(a_from.c_str());
    return true;
}

// The largest counter added to a rotated file's name that is taken.
constexpr unsigned MAX_NAME_COUNTER = 99999;

}  // namespace

void raiseCannotSave(fs::path const& a_file, std::string const& a_reason) {
    throw std::runtime_error("Cannot save '" + a_file.string() + "': " + a_reason);
}

std::string describeIfNotRegular(fs::path const& a_file) {
    struct stat status {};
    if (::stat(a_file.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return describeEntry(status.st_mode);
    }
    return {};
}

int openForWriting(fs::path const& a_file, OpenMode a_mode, std::string& a_reason) {
    // Checked first, so that a device is not even opened; a file only
    // created opens nothing that is there (EEXIST).
    if (a_mode != OpenMode::create && !(a_reason = describeIfNotRegular(a_file)).empty()) {
        return -1;
    }
    bool const append = a_mode == OpenMode::append;
    int const descriptor = ::open(a_file.c_str(),
                                  O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0) |
                                      (a_mode == OpenMode::create ? O_EXCL : 0),
                                  0666);
    if (descriptor < 0) {
        int const error = errno;
        if (error == EEXIST) {
            a_reason = std::strerror(error);
            errno = error;
            return -1;
        }
        a_reason = describeIfNotRegular(a_file);
        if (a_reason.empty()) {
            a_reason = std::strerror(error);
        }
        return -1;
    }
    struct stat status {};
    int flags = 0;
    if (::fstat(descriptor, &status) != 0) {
        a_reason = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        a_reason = describeEntry(status.st_mode);
    } else if ((flags = ::fcntl(descriptor, F_GETFL)) < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
               (a_mode == OpenMode::empty && ::ftruncate(descriptor, 0) != 0)) {
        a_reason = std::strerror(errno);
    } else {
        return descriptor;
    }
    ::close(descriptor);
    return -1;
}

int writeAll(int a_descriptor, char const* a_data, std::size_t a_size) {
    while (a_size > 0) {
        ssize_t const written = ::write(a_descriptor, a_data, a_size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        a_data += written;
        a_size -= static_cast<std::size_t>(written);
    }
    return 0;
}

fs::path renameToFreeName(fs::path const& a_from, fs::path const& a_to, FileDoor const& a_door, char const* a_key) {
    for (unsigned counter = 0; counter <= MAX_NAME_COUNTER; ++counter) {
        fs::path to = a_to;
        if (counter > 0) {
            std::string const digits = std::to_string(counter);
            to += "." + std::string(5 - digits.size(), '0') + digits;
        }
        if (a_door) {
            if (FileRefusal const refusal = a_door(a_key, to); !refusal.reason.empty()) {
                if (refusal.wholeFolder) {
                    raiseCannotSave(to, refusal.reason);
                }
                continue;
            }
        }
        if (::renameat2(AT_FDCWD, a_from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return to;
        }
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system that cannot rename without replacing: checked
            // first instead.
            struct stat status {};
            if (::lstat(to.c_str(), &status) == 0) {
                continue;
            }
            if (::rename(a_from.c_str(), to.c_str()) == 0) {
                return to;
            }
            error = errno;
        }
        if (error == EXDEV) {
            if (copyAndRemove(a_from, to)) {
                return to;
            }
            continue;
        }
        if (error != EEXIST) {
            raiseCannotSave(to, std::strerror(error));
        }
    }
    raiseCannotSave(a_to, "every name up to '" + a_to.string() + "." + std::to_string(MAX_NAME_COUNTER) +
                              "' is taken");
}

}  // namespace base::log
