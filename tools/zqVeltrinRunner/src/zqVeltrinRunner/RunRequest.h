#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/optional.hpp>

#include "zqVeltrinAdapter/InputConfiguration.h"

namespace zqVeltrinRunner {

// What the command line hands to the computation: the site configuration file,
// and the configuration once it has been read from it.
struct RunRequest {
    boost::filesystem::path m_path;
    boost::optional<zqVeltrinAdapter::InputConfiguration> m_configuration;
};

}  // namespace zqVeltrinRunner
