// Feeds arbitrary bytes to the ZQ directory reader: the input, cut at its NUL
// bytes, gives the list files of a directory (at most 16), which is read and,
// when that succeeds, translated. Errors are expected; crashes, reads outside
// buffers, hangs and unbounded memory are not.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

#include "zqAdapter/Transformation.h"
#include "zqAdapter/read.h"

#include "fuzzSupport.h"

namespace {

namespace fs = boost::filesystem;

// The directory the inputs are written to, removed at exit.
class Directory {
public:
    Directory() : m_path(fs::temp_directory_path() / fs::unique_path("fuzzZqDirectory-%%%%-%%%%-%%%%")) {
        fs::create_directories(m_path);
    }
    ~Directory() {
        boost::system::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    fs::path const& path() const { return m_path; }

    // Replaces the files by the parts of the input.
    void fill(std::string const& a_input) const {
        for (fs::directory_iterator it(m_path), end; it != end; ++it) {
            fs::remove(it->path());
        }
        std::size_t begin = 0;
        for (int file = 0; begin <= a_input.size(); ++file) {
            std::size_t end = a_input.find('\0', begin);
            if (end == std::string::npos || file == 15) {
                end = a_input.size();
            }
            std::ofstream((m_path / ("list" + std::to_string(file) + ".xml")).string(), std::ios::binary)
                << a_input.substr(begin, end - begin);
            begin = end + 1;
        }
    }

private:
    fs::path m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* a_data, std::size_t a_size) {
    fuzz::quietLogging();
    static Directory const directory;
    directory.fill(std::string(reinterpret_cast<char const*>(a_data), a_size));
    try {
        zqAdapter::Transformation transformation;
        transformation.setRequest(zqAdapter::Parameters(), zqAdapter::read(directory.path()));
    } catch (std::exception const&) {
    }
    return 0;
}
