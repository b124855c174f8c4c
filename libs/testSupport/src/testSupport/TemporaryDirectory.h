#pragma once

#include <cstddef>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

namespace testSupport {

// A fresh directory, named by a_prefix and a random part, below a_parent (by
// default the system's temporary folder); removed with its content at the end.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(std::string const& a_prefix = "test-",
                                boost::filesystem::path const& a_parent = boost::filesystem::temp_directory_path());
    ~TemporaryDirectory();
    TemporaryDirectory(TemporaryDirectory const&) = delete;
    TemporaryDirectory& operator=(TemporaryDirectory const&) = delete;

    boost::filesystem::path const& path() const { return m_path; }
    // Writes the file a_name below the directory as it is (binary); returns its path.
    boost::filesystem::path write(std::string const& a_name, std::string const& a_content) const;
    std::size_t nmbEntries() const;

private:
    boost::filesystem::path m_path;
};

}  // namespace testSupport
