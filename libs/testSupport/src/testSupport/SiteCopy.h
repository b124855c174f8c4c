#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

#include "testSupport/TemporaryDirectory.h"
#include "testSupport/WorkingDirectory.h"

namespace testSupport {

// A fresh copy of a site directory as the working directory while it lives,
// since the paths of a site configuration count from there. The copy gets the
// empty output directory that git cannot keep. Without a site (an empty path)
// it is an empty directory.
class SiteCopy {
public:
    explicit SiteCopy(boost::filesystem::path const& a_site, std::string const& a_prefix = "site-");

    boost::filesystem::path const& root() const { return m_directory.path(); }

    static void write(boost::filesystem::path const& a_path, std::string const& a_text, bool a_append = false);
    static std::string read(boost::filesystem::path const& a_path);

private:
    TemporaryDirectory m_directory;
    WorkingDirectory m_workingDirectory;  // left before the directory is removed
};

}  // namespace testSupport
