/*
 * Low-level helpers on plain system calls that keep no state between calls: they raise or word a
 * failure, push a whole buffer to a descriptor, and turn a folder's descriptor back into its path.
 */
#include "base/log/logFileOperations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

#include <boost/filesystem/operations.hpp>

#include "base/files/regularFile.h"

namespace base::log {

namespace fs = boost::filesystem;

void raiseCannotSave(fs::path const& a_file, std::string const& a_reason) {
    throw std::runtime_error("Cannot save '" + a_file.string() + "': " + a_reason);
}

std::string describeEntry(mode_t a_mode) {
    if (S_ISDIR(a_mode)) {
        return std::strerror(EISDIR);
    }
    // A block device gets the wording of a character device, and a mode that none of the tests
    // knows falls to type_unknown.
    return describeFileType(S_ISFIFO(a_mode)                     ? fs::fifo_file
                            : S_ISSOCK(a_mode)                   ? fs::socket_file
                            : S_ISCHR(a_mode) || S_ISBLK(a_mode) ? fs::character_file
                                                                 : fs::type_unknown);
}

// A single write may take fewer bytes than asked: if 4 of 10 are taken, the pointer moves on by 4
// and the loop asks for the other 6. After an error, the file may already hold the first part.
int writeAll(int a_descriptor, char const* a_data, std::size_t a_size) {
    while (a_size > 0) {
        ssize_t const written = ::write(a_descriptor, a_data, a_size);
        if (written < 0) {
            // A signal came before any byte was written, so the same call is repeated.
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

fs::path pathOfOpenFolder(int a_descriptor) {
    std::string const entry = "/proc/self/fd/" + std::to_string(a_descriptor);
    char target[PATH_MAX];
    ssize_t const length = ::readlink(entry.c_str(), target, sizeof target);
    // readlink neither ends the text with a null nor reports a cut, so a length that fills the
    // buffer counts as truncated.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target || target[0] != '/') {
        return {};
    }
    return fs::path(std::string(target, static_cast<std::size_t>(length)));
}

}  // namespace base::log
