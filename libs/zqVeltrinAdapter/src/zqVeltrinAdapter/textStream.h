#pragma once

#include <sstream>

#include <boost/filesystem/path.hpp>

namespace zqVeltrinAdapter {

// The file's text with its line ends (LF, CR LF, CR) read as LF, as a stream;
// empty when the file cannot be read.
std::istringstream openText(boost::filesystem::path const& a_path);

}  // namespace zqVeltrinAdapter
