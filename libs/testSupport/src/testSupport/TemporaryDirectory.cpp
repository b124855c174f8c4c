/*
 * Creates a randomly named directory and removes the whole tree at the end.
 */
#include "testSupport/TemporaryDirectory.h"

#include <fstream>
#include <iterator>

namespace fs = boost::filesystem;

namespace testSupport {

// The path is made absolute at once, so it still names the same directory after a change of
// working directory.
TemporaryDirectory::TemporaryDirectory(std::string const& a_prefix, fs::path const& a_parent)
    : m_path(fs::absolute(a_parent / fs::unique_path(a_prefix + "%%%%-%%%%-%%%%"))) {
    fs::create_directories(m_path);
}

TemporaryDirectory::~TemporaryDirectory() {
    // With an error code remove_all does not throw, which a destructor must not do.
    boost::system::error_code ignored;
    fs::remove_all(m_path, ignored);
}

fs::path TemporaryDirectory::write(std::string const& a_name, std::string const& a_content) const {
    fs::path const file = m_path / a_name;
    std::ofstream(file.string(), std::ios::binary) << a_content;
    return file;
}

std::size_t TemporaryDirectory::nmbEntries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_path), fs::directory_iterator()));
}

}  // namespace testSupport
