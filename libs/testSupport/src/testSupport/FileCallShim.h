#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "testSupport/ScopedEnvironmentVariable.h"
#include "testSupport/TemporaryDirectory.h"

namespace testSupport {

// While it lives, programs started by the test run with the file-call shim
// preloaded: their calls of fsync, rename and link are recorded, and with a
// hold ("<call>:<text>", such as "rename:Solution.xml", "open:lots.xml" to
// catch a program while it reads, or "write:/run.log" while it writes a file)
// the first matching call stands still, once made, until release(), using no
// processor time. With a delay ("write:<text>:<milliseconds>", or
// "write:<text>:<milliseconds>:<bytes>" for writes of at most that many bytes
// each) every write to a file whose path holds the text takes that much
// longer; with "pieces:<text>:<milliseconds>:<pieces>" every such write is
// made in that many pieces, one every that many milliseconds, and returns
// only once the last is written, as a write that the kernel holds while a
// busy disk catches up (the file grows meanwhile; the calling thread uses no
// processor time); with "read:<text>:<milliseconds>" every read of such a
// file takes that much longer, as from a slow disk. Only writes through the C library's write() are seen (not those of
// stdio). Every open that succeeds is recorded, those of stdio and of the
// C++ file streams too (getOpens). Calls that fail as for a file the user
// may not read: FileFailures.
class FileCallShim {
public:
    // A file a program opened: on which descriptor, with which flags of
    // open (those of fopen's mode for a stream), and whether it was a
    // regular file, a directory or something else ('f', 'd', 'o').
    struct Open {
        int descriptor = -1;
        int flags = 0;
        char kind = 'o';
        boost::filesystem::path path;  // as the system names the opened file

        bool writes() const;  // opened for writing, or to be created or emptied
    };

    explicit FileCallShim(std::string const& a_hold = "", std::string const& a_delay = "");

    // True once a program has reached the held call; false after the timeout.
    bool waitUntilHeld(double a_timeoutSeconds = 60.0) const;
    // The kernel's id of the thread that stands in the held call, once held;
    // 0 before.
    pid_t getHeldThread() const;
    void release() const;
    // Whether the held call went on by itself, unreleased, two minutes after
    // it was made: a test that acted on the program later found it no longer
    // held.
    bool holdExpired() const;
    // The recorded calls in order: "fsync <path>", "rename <from> <to>",
    // "link <from> <to>".
    std::vector<std::string> getCalls() const;
    // The opens of every program started meanwhile, in order.
    std::vector<Open> getOpens() const;

private:
    TemporaryDirectory m_directory;
    std::string m_log;
    std::string m_opens;
    ScopedEnvironmentVariable m_preload;
    ScopedEnvironmentVariable m_logVariable;
    ScopedEnvironmentVariable m_opensVariable;
    ScopedEnvironmentVariable m_hold;
    ScopedEnvironmentVariable m_holdDirectory;
    ScopedEnvironmentVariable m_delay;
    ScopedEnvironmentVariable m_asanOptions;
};

}  // namespace testSupport
