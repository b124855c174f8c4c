/*
 * Feeds a stream from a file descriptor. open() takes the descriptor and resets the state of the
 * previous file; underflow() then fills the block for small reads, while xsgetn() empties that
 * block and reads the rest past it. Both end the input on a failure and leave the errno in
 * m_readError.
 */
#include "base/files/FileInputBuffer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/files/regularFile.h"

namespace base {

namespace {
constexpr std::size_t BLOCK_SIZE = 64 * 1024;
}  // namespace

FileInputBuffer::FileInputBuffer() : m_buffer(BLOCK_SIZE) {}

FileInputBuffer::~FileInputBuffer() { close(); }

void FileInputBuffer::close() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

bool FileInputBuffer::open(std::string const& a_path, std::string& a_reason) {
    close();
    // Drops what is left in the block from an earlier file; its bytes would otherwise be read as
    // the start of this one.
    setg(nullptr, nullptr, nullptr);
    m_readError = 0;
    m_size = 0;
    bool isDirectory = false;
    m_descriptor = openRegularFile(a_path.c_str(), m_openError, isDirectory);
    if (m_descriptor < 0) {
        // Without a system error the path itself was of the wrong kind; a directory gets the
        // system's text for EISDIR.
        a_reason = m_openError != 0 ? std::strerror(m_openError)
                   : isDirectory    ? std::strerror(EISDIR)
                                    : "not a regular file";
        return false;
    }
    struct stat status {};
    // If fstat fails the size is 0, as for an empty file, and open() still succeeds.
    m_size = ::fstat(m_descriptor, &status) == 0 && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    return true;
}

std::streamsize FileInputBuffer::xsgetn(char* a_data, std::streamsize a_size) {
    std::streamsize taken = std::min(a_size, static_cast<std::streamsize>(egptr() - gptr()));
    if (taken > 0) {
        std::memcpy(a_data, gptr(), static_cast<std::size_t>(taken));
        setg(eback(), gptr() + taken, egptr());
    }
    while (taken < a_size && m_descriptor >= 0) {
        // The block is empty by now, so reading straight into a_data keeps the order: with 10
        // bytes held and 100 asked for, 10 are copied and up to 90 are read here. A short read
        // goes round again.
        ssize_t const read = readSome(m_descriptor, a_data + taken, static_cast<std::size_t>(a_size - taken));
        if (read <= 0) {
            // As in underflow().
            m_readError = read < 0 ? errno : 0;
            break;
        }
        taken += read;
    }
    return taken;
}

FileInputBuffer::int_type FileInputBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    if (m_descriptor < 0) {
        return traits_type::eof();
    }
    ssize_t const read = readSome(m_descriptor, m_buffer.data(), m_buffer.size());
    if (read <= 0) {
        // A read error ends the input as the end of the file does; the
        // reader finds the document incomplete.
        m_readError = read < 0 ? errno : 0;
        return traits_type::eof();
    }
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + read);
    return traits_type::to_int_type(*gptr());
}

}  // namespace base
