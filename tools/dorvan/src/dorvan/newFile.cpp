#include "dorvan/newFile.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>

#include "base/Exception.h"
#include "base/raise.h"
#include "base/stringtools.h"

namespace dorvan {

namespace {

// The largest number of names tried before giving up.
unsigned const MAX_NMB_CANDIDATES = 10000;

[[noreturn]] void raiseWriteError(boost::filesystem::path const& a_file, std::string const& a_reason) {
    base::raise<base::Exception>(base::stringtools::concat("Cannot write ", a_file, ": ", a_reason));
}

// The system's text for the error number; safe on every thread.
std::string reason(int a_error) { return std::generic_category().message(a_error); }

}  // namespace

boost::filesystem::path writeNewFile(boost::filesystem::path const& a_directory,
                                     std::function<std::string(unsigned)> const& a_nameOf,
                                     std::string const& a_contents) {
    boost::filesystem::path const firstTarget = a_directory / a_nameOf(1);
    boost::system::error_code error;
    boost::filesystem::path const temporary =
        boost::filesystem::unique_path(a_directory / ".dorvan-%%%%-%%%%-%%%%-%%%%.tmp", error);
    if (error) {
        raiseWriteError(firstTarget, error.message());
    }
    int const descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        raiseWriteError(firstTarget, reason(errno));
    }
    struct TemporaryRemover {
        boost::filesystem::path const& m_path;
        ~TemporaryRemover() {
            boost::system::error_code ignored;
            boost::filesystem::remove(m_path, ignored);
        }
    } const remover{temporary};

    {
        char const* data = a_contents.data();
        std::size_t left = a_contents.size();
        int failure = 0;
        while (left > 0 && failure == 0) {
            ssize_t const written = ::write(descriptor, data, left);
            if (written < 0) {
                failure = errno == EINTR ? 0 : errno;
            } else if (written == 0) {
                failure = EIO;
            } else {
                data += written;
                left -= static_cast<std::size_t>(written);
            }
        }
        // A full disk may show only when the data reaches it: the file is put
        // in place only once it is known to be complete.
        if (failure == 0 && ::fsync(descriptor) != 0) {
            failure = errno;
        }
        if (::close(descriptor) != 0 && failure == 0) {
            failure = errno;
        }
        if (failure != 0) {
            raiseWriteError(firstTarget, reason(failure));
        }
    }
    for (unsigned number = 1; number <= MAX_NMB_CANDIDATES; ++number) {
        boost::filesystem::path const target = number == 1 ? firstTarget : a_directory / a_nameOf(number);
        // link() fails instead of replacing an existing file.
        if (::link(temporary.c_str(), target.c_str()) == 0) {
            return target;
        }
        if (errno != EEXIST) {
            raiseWriteError(target, reason(errno));
        }
    }
    raiseWriteError(firstTarget, "no free file name");
}

}  // namespace dorvan
