/*
 * Guards an output directory with flock on a descriptor of the directory. The lock lives as long
 * as the descriptor, so the class is mainly about owning it: the constructor opens and locks, the
 * moves hand it over, and the destructor closes it. A separate probe tests whether files can be
 * created.
 */
#include "base/files/OutputDirectoryLock.h"

#include <cerrno>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/core/Exception.h"
#include "base/core/stringtools.h"

namespace base {

namespace {

[[noreturn]] void fail(boost::filesystem::path const& a_directory, std::string const& a_reason) {
    // Thrown directly: these are errors of the command line, not of the program.
    throw base::Exception(base::stringtools::concat("Output directory ", a_directory, " ", a_reason));
}

}  // namespace

OutputDirectoryLock::OutputDirectoryLock(boost::filesystem::path const& a_directory) {
    // O_DIRECTORY makes a plain file fail here, and O_CLOEXEC keeps a program started with exec
    // from inheriting the descriptor, which could hold the lock beyond this object's life.
    int const descriptor = ::open(a_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        fail(a_directory, base::stringtools::concat("cannot be opened: ", std::generic_category().message(errno), "."));
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close() may change errno. The descriptor is closed by hand since
        // the destructor does not run when the constructor throws.
        int const error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) {
            fail(a_directory, "is in use by another run.");
        }
        fail(a_directory, base::stringtools::concat("cannot be locked: ", std::generic_category().message(error), "."));
    }
    m_descriptor = descriptor;
}

OutputDirectoryLock::~OutputDirectoryLock() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);  // releases the lock
    }
}

OutputDirectoryLock::OutputDirectoryLock(OutputDirectoryLock&& a_other) noexcept
    : m_descriptor(std::exchange(a_other.m_descriptor, -1)) {}

OutputDirectoryLock& OutputDirectoryLock::operator=(OutputDirectoryLock&& a_other) noexcept {
    // Without this test a self-move would close the descriptor and so give up the lock.
    if (this != &a_other) {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
        m_descriptor = std::exchange(a_other.m_descriptor, -1);
    }
    return *this;
}

void OutputDirectoryLock::assertWritable(boost::filesystem::path const& a_directory) {
    std::string pattern = (a_directory / ".probe-XXXXXX").string();
    // mkstemp writes the chosen name over the X characters, so it needs a writable,
    // null-terminated copy; the name is a new one, so no existing file is touched.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int const descriptor = ::mkstemp(name.data());
    if (descriptor < 0) {
        fail(a_directory, base::stringtools::concat("is not writable: ", std::generic_category().message(errno), "."));
    }
    ::close(descriptor);
    ::unlink(name.data());
}

}  // namespace base
