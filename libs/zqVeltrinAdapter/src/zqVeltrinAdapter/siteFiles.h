#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

#include "base/files/RunFiles.h"
#include "zqVeltrinAdapter/InputConfiguration.h"

namespace zqVeltrinAdapter {

// Registers the files of a run on a site with the files of the run, as read
// and Transformation::writeResponse resolve them: the configuration file
// (named a_name), the input directory and the scheduler parameters file it
// names as inputs and, where the run saves, the output directory with the
// request and solution files written there. The site's relative paths count
// from a_base, the working directory in which the site is read (the current
// one when empty).
void addSiteFiles(base::RunFiles& a_files, std::string const& a_name,
                  boost::filesystem::path const& a_configurationFile, InputConfiguration const& a_configuration,
                  bool a_saves, boost::filesystem::path const& a_base = boost::filesystem::path());

}  // namespace zqVeltrinAdapter
