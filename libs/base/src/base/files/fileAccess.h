#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

namespace base {

// What every reader and walk does with a file or folder that cannot be used:
// it raises base::Exception (logged unless deferred, base::raise) with one
// line that names the path (quoted, as base::stringtools::concat writes a
// path) and the system's reason, so that it is never taken as missing, empty
// or a file of no kind:
//   Cannot access "<path>": <reason>                 its status cannot be queried
//   Cannot open "<path>": <reason>                   it cannot be opened
//   Cannot read "<path>": <reason>                   reading it failed
//   Cannot read "<path>": not a regular file[ but a FIFO]  a FIFO, device, socket or directory
//   Cannot list the directory "<path>": <reason>     its entries cannot be listed
//   Cannot create the directory "<path>": <reason>

// The system's text for an errno value ("Permission denied").
std::string systemReason(int a_error);

[[noreturn]] void raiseCannotAccess(boost::filesystem::path const& a_path, std::string const& a_reason);
[[noreturn]] void raiseCannotOpen(boost::filesystem::path const& a_path, int a_error);
[[noreturn]] void raiseCannotRead(boost::filesystem::path const& a_path, int a_error);
[[noreturn]] void raiseNotRegularFile(boost::filesystem::path const& a_path);
// The same, saying what it is ("not a regular file but a FIFO", base/regularFile.h).
[[noreturn]] void raiseNotRegularFile(boost::filesystem::path const& a_path, boost::filesystem::file_type a_type);

// The status of the path, links followed; a path that does not exist (a
// dangling link included) has the type file_not_found. Any other failure of
// the query (missing rights to a folder on the way, a link loop) raises
// "Cannot access".
boost::filesystem::file_status statusOf(boost::filesystem::path const& a_path);

// The status of the path itself (a link is not followed), as statusOf.
boost::filesystem::file_status linkStatusOf(boost::filesystem::path const& a_path);

// Whether a data file is given, for a reader that looks for it by its name or
// finds it in a folder: false when no entry has the name (the data are not
// given), true when it is a regular file (links followed), which is then
// read. Anything else under the name is a file that cannot be read and raises
// as one: a link to nothing or a link loop "Cannot open" with the system's
// reason ("No such file or directory"), a FIFO, device, socket or directory
// "Cannot read "<path>": not a regular file but a FIFO" (... a device, ...).
bool isDataFileGiven(boost::filesystem::path const& a_file);

// Calls a_visit with the path of each entry of the directory, in the order
// the system lists them, until it returns false. False when the directory
// cannot be opened or listed, with the system's reason in a_reason (entries
// visited before a failure stay visited).
bool visitDirectory(boost::filesystem::path const& a_directory,
                    std::function<bool(boost::filesystem::path const&)> const& a_visit, std::string& a_reason);

// The entries of the directory (the first a_most of them), in the order the
// system lists them; raises "Cannot list the directory" when it cannot be
// opened or listed.
std::vector<boost::filesystem::path> listDirectory(boost::filesystem::path const& a_directory,
                                                   std::size_t a_most = SIZE_MAX);

// Creates the directory and its missing parents; raises "Cannot create the
// directory" naming the one that cannot be created.
void createDirectories(boost::filesystem::path const& a_directory);

}  // namespace base
