#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/optional.hpp>

#include "base/files/RunFiles.h"
#include "base/log/FileIdentity.h"

namespace base {

class LogFileNamePattern;

namespace log {

class LogSinkFiles;

// Why a sink may not touch a name now (an empty reason: it may), and whether
// no name in that folder can be had (the folder lies in a folder the run
// reads, say).
struct FileRefusal {
    std::string reason;
    bool wholeFolder = false;
};

// The one way of the text file sinks to the file system. It knows what no
// sink may write, rename into or delete: the files of the run (RunFiles:
// what it reads and writes, whether there yet or not, the settings file and
// the standard streams among them) and the files of the sinks kept. It
// judges a sink's keys when the settings are read (judgeNames, and
// findConflict against the settings file) and at the check of the run's
// files (findConflict), and from then on performs every operation of a sink and judges the file it
// operates on, at that moment: it opens a file without following a link and
// without emptying it, through the descriptor of its folder, and compares
// the folder and the opened file (device and inode: a hard link of a file of
// the run is that file) with the run's files before it empties it; it makes
// a missing folder in the folder above it as opened, and opens what it made
// only as a folder; it
// renames without replacing any entry; it deletes an entry only once it has
// seen that it is the file stored. Not changed once the sinks write: used
// on any thread.
class LogFileDoor {
public:
    LogFileDoor() = default;
    explicit LogFileDoor(RunFiles a_runFiles) : m_files(std::move(a_runFiles)) {}

    // Adds what a kept sink writes, as outputs named
    // LogSinkFiles::entryName(a_sinkName): FileName and TargetFileName (a
    // pattern stands for its names, a fixed name for its file) and the
    // Target folder, so that the sinks after it are compared with them.
    void addSink(std::string const& a_sinkName, LogSinkFiles const& a_keys);

    // Why a text file sink's keys cannot name its files, or an empty text:
    // FileName (unless !a_hasFileName) and TargetFileName are patterns that
    // can be used (no unknown placeholder, one counter at most) whose fixed
    // names are regular files or links to one, or absent in a folder that
    // exists; a pattern's folder exists; Target is a folder or a link to
    // one, or absent in a folder that exists.
    static std::string judgeNames(LogSinkFiles const& a_keys, bool a_hasFileName = true);

    // Why the sink may not be kept, or an empty text: LogSinkFiles::findConflict.
    std::string findConflict(LogSinkFiles const& a_keys) const;

    // Why the sink a_sinkName may not touch the name now, a name that its key
    // a_key ("FileName", "TargetFileName", "Target") made: compared with
    // every file but the sink's own as a fixed name of that key is at the
    // check. wholeFolder only when the folder itself is refused.
    FileRefusal judge(std::string const& a_sinkName, char const* a_key, boost::filesystem::path const& a_file) const;

    enum class OpenMode {
        create,  // a new file, or the sink's own one there (a_own), appended to; any other entry is taken
        empty,   // the file there (a link followed) or a new one, emptied once judged
        append   // the same, appended to
    };
    // A file opened for writing, or why not.
    struct Opened {
        int descriptor = -1;
        FileIdentity identity;
        std::uintmax_t size = 0;  // as opened
        bool created = false;
        // Another entry has the name (create): for the sink, it is taken.
        bool taken = false;
        FileRefusal refusal;  // the door's, or no regular file
    };
    // Opens the file for the key "FileName" without waiting (a FIFO never
    // blocks) and without following a link at its name: judged by name,
    // then through its folder's descriptor (the folder as it is then), then
    // as the file opened. Raises as raiseCannotSave when the system refuses
    // (no rights, a name too long, a folder that is a file).
    Opened open(std::string const& a_sinkName, boost::filesystem::path const& a_file, OpenMode a_mode,
                FileIdentity const* a_own = nullptr) const;

    // Renames the sink's file a_from, which must still be a_identity, to a_to
    // or, when that is taken or refused, to the first free name of
    // "<a_to>.00001" to "<a_to>.99999" that passes (a_key made a_to: the
    // folder is made when absent); never over an entry, copied and removed
    // across file systems. Returns the name taken, or none when the entry at
    // a_from is not that file (put in its place: left as it is). Raises as
    // raiseCannotSave when it cannot be renamed (the folder refused, a FIFO
    // at a TargetFileName, every name taken, a file system that cannot
    // rename without replacing): the file then stays under its name.
    // a_movedAs, when given, gets the identity of the file under the name
    // taken: a_identity, or its copy's across file systems.
    boost::optional<boost::filesystem::path> rename(std::string const& a_sinkName, char const* a_key,
                                                    boost::filesystem::path const& a_from,
                                                    FileIdentity const& a_identity,
                                                    boost::filesystem::path const& a_to,
                                                    FileIdentity* a_movedAs = nullptr) const;

    // Deletes the entry when it is still the file stored (device, inode,
    // size and change time of a_stored), through its folder's descriptor;
    // the entry is moved aside and seen there before it goes, so that one
    // put in its place meanwhile is put back, never deleted. True when
    // deleted.
    bool remove(std::string const& a_sinkName, boost::filesystem::path const& a_file,
                struct stat const& a_stored) const;

    // The status of the entry (a link not followed) when it is that file.
    static bool isStill(boost::filesystem::path const& a_file, FileIdentity const& a_identity,
                        struct stat* a_status = nullptr);

private:
    FileRefusal findKeyConflict(std::string const& a_key, std::string const& a_value,
                                boost::optional<boost::filesystem::path> const& a_fixed,
                                boost::filesystem::path const& a_folder, LogFileNamePattern const& a_names,
                                bool a_withTakenCounter, std::string const& a_ownEntry) const;
    bool isSinkPattern(std::size_t a_entry) const;
    // Opens the folder of a name (made first when a_make and absent) and
    // judges the name in the folder as it is then; -1 with the refusal.
    int openFolder(std::string const& a_sinkName, char const* a_key, boost::filesystem::path const& a_file,
                   bool a_make, FileRefusal& a_refusal) const;
    // Makes the missing folder a_folder, in which the file a_rest would lie,
    // and opens it: in its folder above as opened (made the same way where
    // missing), once the file is judged where that folder is then, and
    // opened only as a folder, never through a link. -1 with errno, or with
    // the refusal.
    int makeFolder(std::string const& a_sinkName, char const* a_key, boost::filesystem::path const& a_folder,
                   boost::filesystem::path const& a_rest, FileRefusal& a_refusal) const;
    // Why the opened file may not be written: it is a file of the run or of
    // another sink (device and inode), or one the run reads through a folder.
    FileRefusal judgeOpened(std::string const& a_sinkName, char const* a_key, boost::filesystem::path const& a_file,
                            FileIdentity const& a_identity) const;
    // Copies the file to the other folder under the name, then removes it
    // (another file system); a_copy gets the copy's identity.
    enum class Copy { copied, taken, notTheFile };
    Copy copyAcross(int a_fromFolder, std::string const& a_fromName, FileIdentity const& a_identity,
                    int a_toFolder, boost::filesystem::path const& a_to, FileIdentity& a_copy) const;

    RunFiles m_files;
    std::vector<std::size_t> m_patterns;  // the entries of m_files that are a sink's pattern
};

}  // namespace log
}  // namespace base
