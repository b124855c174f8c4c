#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace base {

// A new file beside a target ("<name>.<random>.tmp" in the target's directory),
// written through a buffered stream and put in place only when it is complete
// and on disk (synced before the rename, the directory synced after it): the
// target is either left as it was or replaced whole. The file gets the
// permissions of the file it replaces (those of a new file otherwise).
//
// A target that is a symbolic link is written through: the link stays and the
// file it names is replaced (or created). A target that exists and is no
// regular file (a directory, a device, a FIFO, a socket; also through a link)
// is refused.
//
// A file is registered for removal before it is created, and a file that is
// not committed is removed by the destructor and by removeAllOnSignal.
// Registering, renaming and forgetting these files are serialised with
// removeAllOnSignal, so that a process ending on a signal leaves neither a
// temporary file nor half of a commitTogether; the calls that create and
// remove them are not, so that one that hangs cannot hold back the end.
class TemporaryFile {
public:
    // Replace: the file is meant for commit or commitTogether. CreateNew: for
    // commitAsNew, which never replaces an entry; the target is then only the
    // first name tried, neither followed when it is a link nor refused.
    enum class Mode { Replace, CreateNew };

    // Raises base::Exception naming the target and the reason when the target
    // is refused or the file cannot be created.
    explicit TemporaryFile(boost::filesystem::path const& a_target, Mode a_mode = Mode::Replace);
    ~TemporaryFile();
    TemporaryFile(TemporaryFile const&) = delete;
    TemporaryFile& operator=(TemporaryFile const&) = delete;

    boost::filesystem::path const& getTarget() const { return m_target; }
    std::ostream& getStream();
    // Raises naming the target and the system's reason when a write has failed.
    void checkWrites() const;

    // Writes what is buffered, syncs and closes the file; raises naming the
    // target and the system's reason (a full disk, for example) when any write
    // failed.
    void close();
    // Closes the file if still open and renames it over the target.
    void commit();
    // Closes the file if still open and links it under the first of
    // a_nameOf(1), a_nameOf(2), ... (file names in the target's directory)
    // that does not exist yet, up to a_maxNmbNames names: an existing entry is
    // never replaced. Returns the path written. For a file made with
    // Mode::CreateNew.
    boost::filesystem::path commitAsNew(std::function<std::string(unsigned)> const& a_nameOf,
                                        unsigned a_maxNmbNames);

    // Commits two files one right after the other; a process ended by a
    // signal (base::Interruption) ends before the first rename or after the
    // second, never in between.
    static void commitTogether(TemporaryFile& a_first, TemporaryFile& a_second);

    // Closes every file, then commits them one after the other: a write that
    // fails leaves every target as it was.
    static void commitAll(std::vector<TemporaryFile*> const& a_files);

    // Raises base::Exception as the constructor does when the target would be
    // refused ("Cannot save '<target>': " and the reason), so that a program
    // can check its output files before it computes anything.
    static void checkTarget(boost::filesystem::path const& a_target);

    // Removes every file not yet committed, after waiting for a commit in
    // progress, and holds back every further creation, rename and removal of
    // these files for the rest of the process: for a process that ends right
    // afterwards (base::Interruption's second signal). A file whose creation
    // is under way removes itself once created; a creation that has not
    // returned after a second is not waited for. Not for a signal handler.
    static void removeAllOnSignal();

    // Whether one of these files is being synced to disk: a save under way,
    // for base::Interruption's watch. Each write of a file is a progress mark
    // (base::Progress).
    static bool isSyncing();

    // The files this process has committed (by any of the commits) that are
    // still regular files where they were put, named as their targets were
    // given (for commitAsNew, the name written), in the order of their
    // commits: what the run has saved, for a program's last words. Complete
    // once removeAllOnSignal has returned: a commit is noted as it is made.
    static std::vector<boost::filesystem::path> getSavedFiles();

private:
    [[noreturn]] void fail(std::string const& a_reason) const;
    int renameHeld();
    void syncDirectory() const;
    static void noteSaved(boost::filesystem::path const& a_file);

    class Buffer;
    boost::filesystem::path m_target;
    boost::filesystem::path m_file;  // the file the target names (links resolved)
    boost::filesystem::path m_path;
    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<std::ostream> m_stream;
    bool m_registered = false;
    bool m_committed = false;
};

}  // namespace base
