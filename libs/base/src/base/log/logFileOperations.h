#pragma once

#include <functional>
#include <string>

#include <boost/filesystem/path.hpp>

namespace base::log {

// The file operations of the text file sinks (TextFileLogBackend and its
// LogFileCollector): none waits for a file, and none writes to, renames over
// or removes a file that is not a regular one.

// Why a sink may not open, rename a file to or store a file as a file now
// (an empty reason: it may), and whether that holds for every name in the
// file's folder (a folder the run reads, say).
struct FileRefusal {
    std::string reason;
    bool wholeFolder = false;
};

// The one comparison every file a sink opens goes through (LogFileDoor):
// given the key that makes the name ("FileName", "TargetFileName", "Target")
// and the file.
using FileDoor = std::function<FileRefusal(char const* a_key, boost::filesystem::path const& a_file)>;

// Raises std::runtime_error "Cannot save '<file>': <reason>".
[[noreturn]] void raiseCannotSave(boost::filesystem::path const& a_file, std::string const& a_reason);

// Why the entry that is there now (links followed) is no file to write to,
// or an empty text when it is a regular file or absent.
std::string describeIfNotRegular(boost::filesystem::path const& a_file);

enum class OpenMode { empty, append, create };

// Opens the file for writing without waiting (a FIFO put in its place would
// otherwise wait for a reader), creating it when absent; -1 with the reason
// when it is no regular file or cannot be opened. Emptied, appended to, or
// (OpenMode::create) only created: any entry of that name (a FIFO or a link
// too) gives -1 with errno EEXIST.
int openForWriting(boost::filesystem::path const& a_file, OpenMode a_mode, std::string& a_reason);

// Writes all of a_size bytes; 0 or the system's error number.
int writeAll(int a_descriptor, char const* a_data, std::size_t a_size);

// Renames a_from to a_to, or, when a_to is taken or refused by the door, to
// the first free name of "<a_to>.00001" to "<a_to>.99999" that the door lets
// pass (a_key names the key that makes a_to): never over another file
// (copied and removed across file systems). Returns the name taken; raises as
// raiseCannotSave, also when the door refuses the whole folder.
boost::filesystem::path renameToFreeName(boost::filesystem::path const& a_from, boost::filesystem::path const& a_to,
                                         FileDoor const& a_door, char const* a_key);

}  // namespace base::log
