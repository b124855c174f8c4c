/*
 * Writes text to a temporary file beside the target and renames it over the target in commit, so
 * that the target keeps its old content until the text is complete. The object is the buffer of
 * its own stream: overflow and sync hand the collected text to drain, which keeps a write error in
 * m_error for checkWrites or commit to raise. Without a successful commit the destructor removes
 * the temporary file.
 */
#include "zqAdapter/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <boost/filesystem/operations.hpp>

#include "base/Exception.h"
#include "base/raise.h"

namespace zqAdapter {

namespace {
constexpr std::size_t BUFFER_SIZE = 1 << 20;
}  // namespace

ReplacingFile::ReplacingFile(boost::filesystem::path const& a_target)
    : m_target(a_target), m_buffer(BUFFER_SIZE), m_stream(this) {
    boost::filesystem::path const name = a_target.filename();
    if (name.empty() || name.filename_is_dot() || name.filename_is_dot_dot()) {
        fail("the path names no file");
    }
    // The temporary file goes into the target's own directory because rename cannot move a file to
    // another file system.
    boost::filesystem::path directory = a_target.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    // Created exclusively, with the permissions a new file gets or those of the
    // file it replaces.
    for (int attempt = 0; attempt < 100 && m_descriptor < 0; ++attempt) {
        m_temporary = directory / (name.string() + "." + boost::filesystem::unique_path("%%%%%%%%").string() + ".tmp");
        m_descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another attempt with a new random one.
        if (m_descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (m_descriptor < 0) {
        // Saved first, as the calls that follow may change errno.
        int const error = errno;
        m_temporary.clear();
        fail("cannot create a file in '" + directory.string() + "': " + std::strerror(error));
    }
    struct stat existing {};
    if (::stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        // Best effort: the text is written all the same.
        [[maybe_unused]] int const ignored = ::fchmod(m_descriptor, existing.st_mode & 07777);
    }
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

ReplacingFile::~ReplacingFile() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
    }
}

bool ReplacingFile::drain() {
    char const* data = pbase();
    std::size_t remaining = static_cast<std::size_t>(pptr() - pbase());
    // Resets only the pointers; data still refers to the bytes to be written. After an error they
    // are dropped, and m_error stays set.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    while (remaining > 0 && m_error == 0) {
        ssize_t const written = ::write(m_descriptor, data, remaining);
        if (written < 0) {
            if (errno != EINTR) {
                m_error = errno;
            }
            continue;
        }
        // write may take only a part: of 10 bytes it may accept 6, and the loop goes on with the
        // other 4.
        data += written;
        remaining -= static_cast<std::size_t>(written);
    }
    return m_error == 0;
}

int ReplacingFile::overflow(int a_c) {
    if (!drain()) {
        return traits_type::eof();
    }
    // An eof argument asks only for draining; otherwise the character that found no room goes into
    // the emptied buffer.
    if (!traits_type::eq_int_type(a_c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(a_c);
        pbump(1);
    }
    return traits_type::not_eof(a_c);
}

int ReplacingFile::sync() { return drain() ? 0 : -1; }

void ReplacingFile::checkWrites() {
    if (m_error != 0) {
        fail(std::strerror(m_error));
    }
}

void ReplacingFile::commit() {
    m_stream.flush();
    drain();
    // Comes before the test of the stream, because the stored error gives the more exact reason.
    checkWrites();
    if (!m_stream) {
        fail("the text could not be written");
    }
    // Some file systems report write errors only when the file is closed.
    int const closed = ::close(m_descriptor);
    // Reset before the result is checked, so that the destructor does not close the descriptor
    // again.
    m_descriptor = -1;
    if (closed != 0) {
        fail(std::strerror(errno));
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        fail(std::strerror(errno));
    }
    // The file now bears the target's name, so nothing is left for the destructor to remove.
    m_temporary.clear();
}

void ReplacingFile::fail(std::string const& a_reason) {
    base::raise<base::Exception>("Cannot save '" + m_target.string() + "': " + a_reason);
}

}  // namespace zqAdapter
