#include "dorvan/newFile.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include <boost/filesystem/fstream.hpp>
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
    struct TemporaryRemover {
        boost::filesystem::path const& m_path;
        ~TemporaryRemover() {
            boost::system::error_code ignored;
            boost::filesystem::remove(m_path, ignored);
        }
    } const remover{temporary};

    {
        boost::filesystem::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            raiseWriteError(firstTarget, std::strerror(errno));
        }
        file.write(a_contents.data(), static_cast<std::streamsize>(a_contents.size()));
        file.close();
        if (!file) {
            raiseWriteError(firstTarget, "writing the temporary file failed");
        }
    }
    for (unsigned number = 1; number <= MAX_NMB_CANDIDATES; ++number) {
        boost::filesystem::path const target = number == 1 ? firstTarget : a_directory / a_nameOf(number);
        // link() fails instead of replacing an existing file.
        if (::link(temporary.c_str(), target.c_str()) == 0) {
            return target;
        }
        if (errno != EEXIST) {
            raiseWriteError(target, std::strerror(errno));
        }
    }
    raiseWriteError(firstTarget, "no free file name");
}

}  // namespace dorvan
