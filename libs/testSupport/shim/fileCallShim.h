#pragma once

// What the parts of the file-call shim share (fileCallShim.cpp holds the
// rules it reads from the environment).

#include <dlfcn.h>
#include <sys/types.h>

namespace fileCallShim {

// The call the shim stands in front of.
template <typename Function>
Function real(char const* a_name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, a_name));
}

using Open = int (*)(char const*, int, ...);

// The shim's own files are opened and written past the held and recorded
// calls.
int openOwn(char const* a_path, int a_flags);
ssize_t writeOwn(int a_descriptor, void const* a_data, size_t a_size);

// Holds the first call that FILE_CALL_HOLD asks for, on a path holding its text.
void holdIfAsked(char const* a_call, char const* a_path);
// Starts the thread of the writes made in pieces, where FILE_CALL_DELAY asks
// for them; the first open calls it.
void startWriteback();
// The error FILE_CALL_FAIL asks the call on the path to fail with, 0 for
// none; a_offset is the file's offset for reads (0 for other calls).
int failureOf(char const* a_call, char const* a_path, long a_offset = 0);

}  // namespace fileCallShim
