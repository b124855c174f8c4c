#pragma once

#include <functional>
#include <istream>
#include <string>

#include <sys/types.h>

#include <boost/filesystem/operations.hpp>

namespace base {

// Opens a regular file (links followed) for reading without waiting, so that a
// FIFO or device put in its place is refused instead of blocking the program.
// Returns the descriptor, which reads as usual (waiting for data), or -1:
// a_error then holds the system's errno, or 0 when the path is no regular
// file (a_isDirectory tells a directory).
int openRegularFile(char const* a_path, int& a_error, bool& a_isDirectory);

// One read(2), repeated when a signal interrupts it: the number of bytes read,
// 0 at the end of the file, or -1 with errno set.
ssize_t readSome(int a_descriptor, char* a_data, std::size_t a_size);

// Appends what is left to read from a_descriptor to a_contents. Returns 0 at
// the end of the file, EFBIG as soon as a_contents holds more than a_limit
// bytes, or the system's errno of a failed read.
int readToEnd(int a_descriptor, std::string& a_contents, std::size_t a_limit = std::string::npos);

// The whole contents of a regular file (links followed). The file is opened
// without waiting, so a FIFO put in its place cannot block the program.
// Raises base::Exception naming the file and the reason ("not a regular file",
// or the system's: base/fileAccess.h).
std::string readRegularFile(boost::filesystem::path const& a_file);

// Hands a_read a stream of the regular file, opened as readRegularFile opens
// it and read as far as a_read takes it: a reader that stops at a fault
// reads no more of the file. A read that failed raises as readRegularFile
// raises, also in place of what a_read made of the input it cut.
void readRegularFile(boost::filesystem::path const& a_file, std::function<void(std::istream&)> const& a_read);

// Why an entry of the given type is no regular file, for messages:
// "not a regular file but a FIFO", "... a socket", "... a device",
// "... a directory", or "not a regular file".
char const* describeFileType(boost::filesystem::file_type a_type);

}  // namespace base
