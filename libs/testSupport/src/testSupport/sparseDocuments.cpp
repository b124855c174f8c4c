/*
 * Builds test files that consist mostly of a hole, and the rule strings that change how reads of
 * them behave. The variant with a run lays the file out through the plain one, then puts its tail
 * in place. Both turn a failed system call into a std::runtime_error that names the path.
 */
#include "testSupport/sparseDocuments.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testSupport::sparseDocuments {

void write(boost::filesystem::path const& a_path, std::string const& a_head, std::uint64_t a_size) {
    int const descriptor = ::open(a_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = descriptor >= 0;
    // A write may take fewer bytes than asked, so the next one goes on where it stopped.
    for (std::size_t at = 0; written && at < a_head.size();) {
        ssize_t const nmbWritten = ::write(descriptor, a_head.data() + at, a_head.size() - at);
        written = nmbWritten > 0;
        at += written ? static_cast<std::size_t>(nmbWritten) : 0;
    }
    written = written && ::ftruncate(descriptor, static_cast<off_t>(a_size)) == 0;
    // Kept before close(), which may change errno.
    int const error = errno;
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    if (!written) {
        throw std::runtime_error("Cannot write the sparse file " + a_path.string() + ": " + std::strerror(error));
    }
}

void writeWithRun(boost::filesystem::path const& a_path, std::string const& a_head, std::uint64_t a_run,
                  std::string const& a_tail) {
    write(a_path, a_head, a_head.size() + a_run + a_tail.size());
    // Opened without O_TRUNC, which would discard the head just written.
    int const descriptor = ::open(a_path.c_str(), O_WRONLY | O_CLOEXEC);
    // With a head of 10 bytes, a run of 100 and a tail of 5, the file is 115 bytes long and the
    // tail starts at offset 110.
    bool const written = descriptor >= 0 && ::pwrite(descriptor, a_tail.data(), a_tail.size(),
                                                     static_cast<off_t>(a_head.size() + a_run)) ==
                                                static_cast<ssize_t>(a_tail.size());
    int const error = errno;
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    if (!written) {
        throw std::runtime_error("Cannot write the sparse file " + a_path.string() + ": " + std::strerror(error));
    }
}

std::string fillRule(std::string const& a_file, char a_byte, std::uint64_t a_from, std::uint64_t a_to) {
    // Through unsigned char, the byte 0xFF gives 255 even where char is signed.
    return a_file + ":" + std::to_string(static_cast<unsigned char>(a_byte)) + ":" + std::to_string(a_from) + ":" +
           std::to_string(a_to);
}

std::string readLimitRule(std::string const& a_file, std::size_t a_headSize) {
    return "read:" + a_file + ":EIO:" + std::to_string(a_headSize + READ_LIMIT);
}

}  // namespace testSupport::sparseDocuments
