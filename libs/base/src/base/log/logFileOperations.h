#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include <boost/filesystem/path.hpp>

namespace base::log {

// The plain file calls of the text file sinks; whether a sink may touch a
// name at all is LogFileDoor's to judge.

// Raises std::runtime_error "Cannot save '<file>': <reason>".
[[noreturn]] void raiseCannotSave(boost::filesystem::path const& a_file, std::string const& a_reason);

// Why an entry of that mode is not written to ("not a regular file but a
// FIFO", the system's text for a directory).
std::string describeEntry(mode_t a_mode);

// Writes all of a_size bytes; 0 or the system's error number.
int writeAll(int a_descriptor, char const* a_data, std::size_t a_size);

// The path the system gives the open folder (/proc/self/fd), or an empty
// path where it cannot be had.
boost::filesystem::path pathOfOpenFolder(int a_descriptor);

}  // namespace base::log
