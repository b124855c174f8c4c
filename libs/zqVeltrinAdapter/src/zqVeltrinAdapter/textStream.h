#pragma once

#include <sstream>

#include <boost/filesystem/path.hpp>
#include <boost/optional/optional.hpp>

namespace zqVeltrinAdapter {

// The file's text with its line ends (LF, CR LF, CR) read as LF, as a stream.
// A file that cannot be opened or read raises base::Exception naming it and
// the system's reason (base/fileAccess.h): it is never taken as empty.
std::istringstream openText(boost::filesystem::path const& a_path);

// The same for a file read again to describe one of its rows; none when it
// can no longer be read.
boost::optional<std::istringstream> reopenText(boost::filesystem::path const& a_path);

}  // namespace zqVeltrinAdapter
