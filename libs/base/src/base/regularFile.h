#pragma once

#include <string>

#include <boost/filesystem/operations.hpp>

namespace base {

// The whole contents of a regular file (links followed). The file is opened
// without waiting, so a FIFO put in its place cannot block the program.
// Raises base::Exception naming the file and the reason ("not a regular file",
// or the system's).
std::string readRegularFile(boost::filesystem::path const& a_file);

// Why an entry of the given type is no regular file, for messages:
// "not a regular file but a FIFO", "... a socket", "... a device", or
// "not a regular file".
char const* describeFileType(boost::filesystem::file_type a_type);

}  // namespace base
