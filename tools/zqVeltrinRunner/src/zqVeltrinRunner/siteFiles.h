#pragma once

#include <boost/filesystem/path.hpp>

#include "base/RunFiles.h"
#include "zqVeltrinAdapter/InputConfiguration.h"

namespace zqVeltrinRunner {

// Registers the files of a run on a site: the configuration file (named by
// a_option), the input directory and the scheduler parameters it names as
// inputs and, where the run saves, the output directory with the request and
// the solution files that it writes there.
void addSiteFiles(base::RunFiles& a_files, char const* a_option, boost::filesystem::path const& a_configurationFile,
                  zqVeltrinAdapter::InputConfiguration const& a_configuration, bool a_saves);

}  // namespace zqVeltrinRunner
