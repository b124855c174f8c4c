/*
 * Reads a whole file into memory, but only once the opened descriptor has proved to be a regular
 * file, and words the reason when an entry is of another type. Failures are raised as exceptions,
 * with the descriptor closed on the way out.
 */
#include "base/regularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/raise.h"
#include "base/stringtools.h"

namespace base {

namespace fs = boost::filesystem;

namespace {

std::string systemReason(int a_error) { return std::generic_category().message(a_error); }

}  // namespace

std::string readRegularFile(fs::path const& a_file) {
    int const descriptor = ::open(a_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        raise<Exception>(stringtools::concat("Cannot open ", a_file, ": ", systemReason(errno)));
    }
    // Closes the descriptor on each way out from here on, the exceptions included.
    struct Closer {
        int m_descriptor;
        ~Closer() { ::close(m_descriptor); }
    } const closer{descriptor};
    struct stat status {};
    // Asks the descriptor, not the path, so the answer holds for the very file that is read even
    // if the name is given to another one meanwhile.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        raise<Exception>(stringtools::concat("Cannot read ", a_file, ": not a regular file"));
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        ssize_t const nmbRead = ::read(descriptor, buffer, sizeof buffer);
        // Only a read of zero bytes ends the loop; a short one does not. A file of 100000 bytes
        // may come as 65536, 34464 and 0, and an empty file gives an empty string.
        if (nmbRead == 0) {
            return contents;
        }
        if (nmbRead < 0) {
            // A signal interrupted the read before it got data: nothing is lost by trying again.
            if (errno == EINTR) {
                continue;
            }
            raise<Exception>(stringtools::concat("Cannot read ", a_file, ": ", systemReason(errno)));
        }
        contents.append(buffer, static_cast<std::size_t>(nmbRead));
    }
}

char const* describeFileType(fs::file_type a_type) {
    switch (a_type) {
        case fs::fifo_file:
            return "not a regular file but a FIFO";
        case fs::socket_file:
            return "not a regular file but a socket";
        case fs::block_file:
        case fs::character_file:
            return "not a regular file but a device";
        default:
            return "not a regular file";
    }
}

}  // namespace base
