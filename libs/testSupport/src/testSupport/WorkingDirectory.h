#pragma once

#include <boost/filesystem/path.hpp>

namespace testSupport {

// Makes a_directory the working directory while it lives and returns to the
// one before afterwards.
class WorkingDirectory {
public:
    explicit WorkingDirectory(boost::filesystem::path const& a_directory);
    ~WorkingDirectory();
    WorkingDirectory(WorkingDirectory const&) = delete;
    WorkingDirectory& operator=(WorkingDirectory const&) = delete;

private:
    boost::filesystem::path m_previous;
};

}  // namespace testSupport
