#pragma once

#include <boost/filesystem/path.hpp>

namespace zqVeltrinRunner {

// What the command line hands to the computation: the site configuration file.
struct RunRequest {
    boost::filesystem::path m_path;
};

}  // namespace zqVeltrinRunner
