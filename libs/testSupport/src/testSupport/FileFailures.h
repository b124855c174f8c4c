#pragma once

#include <string>

#include "testSupport/ScopedEnvironmentVariable.h"

namespace testSupport {

// While it lives, the file calls that its rules name fail, as for a file or
// folder the user may not read or a failing disk, in every program the
// file-call shim is preloaded into: those a test starts while a FileCallShim
// lives, and the test program itself when its main called
// preloadFileCallShim(). Rules, separated by ";": "<call>:<text>:<error>"
// fails each such call on a path that contains the text with the error
// (EACCES, EIO, EPERM, ENOENT, ENOSPC, EROFS); calls are open (also openat),
// read, opendir, readdir (listing an opened directory) and mkdir;
// "read:<text>:<error>:<offset>" fails only the reads from that byte of the
// file on, as a disk that fails in the middle of a file.
class FileFailures {
public:
    explicit FileFailures(std::string const& a_rules);

    // Whether the shim is preloaded into this program, so that its own calls fail.
    static bool failHere();

private:
    ScopedEnvironmentVariable m_rules;
};

// For the main of a test program whose tests make its own file calls fail
// (FileFailures): starts the program again with the file-call shim preloaded,
// unless it is; ends the program when that cannot be done.
void preloadFileCallShim(int a_argc, char** a_argv);

}  // namespace testSupport
