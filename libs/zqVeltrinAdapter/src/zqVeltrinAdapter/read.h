#pragma once

#include <boost/filesystem/path.hpp>

#include "zqVeltrinAdapter/Request.h"

namespace zqVeltrinAdapter {

// Reads the site configuration file and every export below its input directory
// (each directory's entries in name order, a subdirectory's right after it),
// recognising each file's kind by its header; loads the configured scheduler
// parameters. Raises when lots, tools, masks or processabilities are missing.
Request read(boost::filesystem::path const& a_configurationFile);
// The same with the configuration already read from the file, so that its
// warnings are given once.
Request read(boost::filesystem::path const& a_configurationFile, InputConfiguration a_configuration);

}  // namespace zqVeltrinAdapter
