/*
 * Opens regular files without waiting and reads them, through a descriptor for the string version
 * and through FileInputBuffer for the stream version. The low-level functions report errno values,
 * which the two readRegularFile functions turn into exceptions naming the file. openRegularFile
 * checks the type on the open descriptor and not on the path, so the file checked is the file
 * read.
 */
#include "base/files/regularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/files/FileInputBuffer.h"
#include "base/files/fileAccess.h"

namespace base {

namespace fs = boost::filesystem;

int openRegularFile(char const* a_path, int& a_error, bool& a_isDirectory) {
    // Reset first, because a path that is no regular file is reported by leaving a_error at 0.
    a_error = 0;
    a_isDirectory = false;
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    int const descriptor = ::open(a_path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        a_error = errno;
        return -1;
    }
    struct stat status {};
    int flags = 0;
    // The flags are fetched so that O_NONBLOCK alone is cleared below and the others stay. errno
    // is saved in each failing branch before close can change it.
    if (::fstat(descriptor, &status) != 0 || (flags = ::fcntl(descriptor, F_GETFL)) < 0) {
        a_error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        a_isDirectory = S_ISDIR(status.st_mode);
    } else if (::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        a_error = errno;
    } else {
        // The one way out that keeps the descriptor open; the caller then owns it and must close
        // it. The other branches fall through to the close below.
        return descriptor;
    }
    ::close(descriptor);
    return -1;
}

ssize_t readSome(int a_descriptor, char* a_data, std::size_t a_size) {
    ssize_t read = 0;
    do {
        read = ::read(a_descriptor, a_data, a_size);
    } while (read < 0 && errno == EINTR);
    return read;
}

int readToEnd(int a_descriptor, std::string& a_contents, std::size_t a_limit) {
    char buffer[65536];
    for (;;) {
        ssize_t const nmbRead = readSome(a_descriptor, buffer, sizeof buffer);
        if (nmbRead == 0) {
            return 0;
        }
        if (nmbRead < 0) {
            // What was appended before the failure stays in a_contents.
            return errno;
        }
        a_contents.append(buffer, static_cast<std::size_t>(nmbRead));
        // Tested after appending, so a_contents can end up longer than a_limit, and bytes it held
        // before the call count too. With a limit of 10, 10 bytes pass and 11 give EFBIG.
        if (a_contents.size() > a_limit) {
            return EFBIG;
        }
    }
}

std::string readRegularFile(fs::path const& a_file) {
    int error = 0;
    bool isDirectory = false;
    int const descriptor = openRegularFile(a_file.c_str(), error, isDirectory);
    if (descriptor < 0) {
        if (error != 0) {
            raiseCannotOpen(a_file, error);
        }
        raiseNotRegularFile(a_file);
    }
    // Closes the descriptor on every way out, also when raiseCannotRead or an allocation throws.
    struct Closer {
        int m_descriptor;
        ~Closer() { ::close(m_descriptor); }
    } const closer{descriptor};
    std::string contents;
    if (int const readError = readToEnd(descriptor, contents); readError != 0) {
        raiseCannotRead(a_file, readError);
    }
    return contents;
}

void readRegularFile(fs::path const& a_file, std::function<void(std::istream&)> const& a_read) {
    FileInputBuffer buffer;
    std::string reason;
    if (!buffer.open(a_file.string(), reason)) {
        if (buffer.getOpenError() != 0) {
            raiseCannotOpen(a_file, buffer.getOpenError());
        }
        raiseNotRegularFile(a_file);
    }
    std::istream stream(&buffer);
    try {
        a_read(stream);
    } catch (...) {
        // A failed read cuts the input short, so the reader's exception may be a mere consequence
        // of it. The read error is the cause and takes precedence.
        if (buffer.getReadError() != 0) {
            raiseCannotRead(a_file, buffer.getReadError());
        }
        throw;
    }
    // a_read may also return normally after input that was cut short, so its return alone does not
    // prove that the reading worked.
    if (buffer.getReadError() != 0) {
        raiseCannotRead(a_file, buffer.getReadError());
    }
}

char const* describeFileType(fs::file_type a_type) {
    // Types without a text of their own, file_not_found among them, get the general one.
    switch (a_type) {
        case fs::fifo_file:
            return "not a regular file but a FIFO";
        case fs::socket_file:
            return "not a regular file but a socket";
        case fs::block_file:
        case fs::character_file:
            return "not a regular file but a device";
        case fs::directory_file:
            return "not a regular file but a directory";
        default:
            return "not a regular file";
    }
}

}  // namespace base
