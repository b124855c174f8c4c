#pragma once

#include <memory>
#include <ostream>
#include <string>

#include <boost/filesystem/path.hpp>

namespace base {

// A new file beside a target ("<name>.<random>.tmp" in the target's directory),
// written through a buffered stream and renamed over the target only when it
// is complete: the target is either left as it was or replaced whole. The file
// gets the permissions of the file it replaces (those of a new file
// otherwise). A file that is not committed is removed by the destructor, and
// by removeAllOnSignal, which a signal handler may call before the process
// ends.
class TemporaryFile {
public:
    // Raises base::Exception naming the target and the system's reason when
    // the file cannot be created.
    explicit TemporaryFile(boost::filesystem::path const& a_target);
    ~TemporaryFile();
    TemporaryFile(TemporaryFile const&) = delete;
    TemporaryFile& operator=(TemporaryFile const&) = delete;

    boost::filesystem::path const& getTarget() const { return m_target; }
    std::ostream& getStream();
    // Raises naming the target and the system's reason when a write has failed.
    void checkWrites() const;

    // Writes what is buffered and closes the file; raises naming the target and
    // the system's reason (a full disk, for example) when any write failed.
    void close();
    // Closes the file if still open and renames it over the target.
    void commit();

    // Commits several files one right after the other, with SIGINT, SIGTERM and
    // SIGHUP held back between the first and the last rename, so that a
    // signal does not leave a new file beside an old one of the same save.
    static void commitTogether(TemporaryFile& a_first, TemporaryFile& a_second);

    // Async-signal-safe: removes every file not yet committed.
    static void removeAllOnSignal();

private:
    [[noreturn]] void fail(std::string const& a_reason) const;
    void rename();

    class Buffer;
    boost::filesystem::path m_target;
    boost::filesystem::path m_path;
    int m_slot = -1;
    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<std::ostream> m_stream;
    bool m_committed = false;
};

}  // namespace base
