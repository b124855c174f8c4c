#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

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
// stdio). Calls that fail as for a file the user may not read: FileFailures.
class FileCallShim {
public:
    explicit FileCallShim(std::string const& a_hold = "", std::string const& a_delay = "");

    // True once a program has reached the held call; false after the timeout.
    bool waitUntilHeld(double a_timeoutSeconds = 60.0) const;
    // The kernel's id of the thread that stands in the held call, once held;
    // 0 before.
    pid_t getHeldThread() const;
    void release() const;
    // The recorded calls in order: "fsync <path>", "rename <from> <to>",
    // "link <from> <to>".
    std::vector<std::string> getCalls() const;

private:
    TemporaryDirectory m_directory;
    std::string m_log;
    ScopedEnvironmentVariable m_preload;
    ScopedEnvironmentVariable m_logVariable;
    ScopedEnvironmentVariable m_hold;
    ScopedEnvironmentVariable m_holdDirectory;
    ScopedEnvironmentVariable m_delay;
    ScopedEnvironmentVariable m_asanOptions;
};

}  // namespace testSupport
