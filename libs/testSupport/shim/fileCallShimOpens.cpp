// The opens of the file-call shim (fileCallShim.cpp describes its settings):
// failed as FILE_CALL_FAIL asks, held as FILE_CALL_HOLD asks, and recorded
// in FILE_CALL_OPENS.

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileCallShim.h"

using namespace fileCallShim;

namespace {

// Records a successful open (FILE_CALL_OPENS): the descriptor, the flags
// asked for, the kind of file and its path as /proc names it.
void recordOpen(int a_descriptor, int a_flags) {
    char const* const log = getenv("FILE_CALL_OPENS");
    // A failed open has no descriptor to describe, so it leaves no line in the log.
    if (log == nullptr || a_descriptor < 0) {
        return;
    }
    // The calls below may change errno, which the program may still read after its open; it is
    // kept here and put back at the end.
    int const error = errno;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", a_descriptor);
    char path[PATH_MAX];
    // readlink writes no terminator, so one byte is kept back for it. On failure the length is -1
    // and the path is recorded as empty.
    ssize_t const length = readlink(link, path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    struct stat status;
    // fstat comes first, so status is read only once it is filled. A failed fstat, a pipe, a
    // socket or a device all give 'o'.
    char const kind = fstat(a_descriptor, &status) != 0 ? 'o'
                      : S_ISREG(status.st_mode)         ? 'f'
                      : S_ISDIR(status.st_mode)         ? 'd'
                                                        : 'o';
    // The 64 bytes beyond the longest path hold the descriptor, the octal flags, the kind, the
    // spaces, the newline and the terminator. On Linux x86, descriptor 5 opened with O_WRONLY |
    // O_CREAT | O_TRUNC on /tmp/a gives "5 1101 f /tmp/a".
    char line[PATH_MAX + 64];
    int const size =
        snprintf(line, sizeof line, "%d %o %c %s\n", a_descriptor, static_cast<unsigned>(a_flags), kind, path);
    // Going through open here would record the log's own open, which would open the log again
    // without end. O_APPEND puts each line at the current end of the file.
    int const descriptor = openOwn(log, O_WRONLY | O_CREAT | O_APPEND);
    if (descriptor >= 0 && size > 0) {
        // One write per line: lines of several threads do not mix.
        ssize_t const written = writeOwn(descriptor, line, static_cast<size_t>(size));
        (void)written;
    }
    if (descriptor >= 0) {
        close(descriptor);
    }
    errno = error;
}

// The flags of open for a mode of fopen ("r", "w+", "ab", ...).
int flagsOfMode(char const* a_mode) {
    // The '+' may stand anywhere in the mode: "ab+" gives O_RDWR | O_CREAT | O_APPEND, as "a+b"
    // does. A null mode counts as "r", and other letters after the first are not reflected in the
    // flags.
    bool const update = a_mode != nullptr && strchr(a_mode, '+') != nullptr;
    int const access = update ? O_RDWR : O_WRONLY;
    switch (a_mode != nullptr ? a_mode[0] : 'r') {
        case 'w':
            return access | O_CREAT | O_TRUNC;
        case 'a':
            return access | O_CREAT | O_APPEND;
        default:
            return update ? O_RDWR : O_RDONLY;
    }
}

// The mode argument may be read only when the caller had to pass one. O_TMPFILE shares a bit with
// O_DIRECTORY on Linux, so the whole mask is compared; testing for any bit would read a missing
// argument on a plain directory open.
mode_t modeOf(int a_flags, va_list a_arguments) {
    return (a_flags & O_CREAT) != 0 || (a_flags & O_TMPFILE) == O_TMPFILE ? va_arg(a_arguments, mode_t) : 0;
}

// The asked failure is checked before the real call, so a call made to fail creates or truncates
// nothing, and is neither recorded nor held.
int openHeld(Open a_open, char const* a_path, int a_flags, mode_t a_mode) {
    startWriteback();
    if (int const error = failureOf("open", a_path); error != 0) {
        errno = error;
        return -1;
    }
    int const result = a_open(a_path, a_flags, a_mode);
    // Saved because holdIfAsked runs between the real call and the return, and the caller must see
    // the errno of the real call.
    int const error = errno;
    recordOpen(result, a_flags);
    // The hold comes after the real open and its record: while the caller waits, the file is
    // already created or truncated and its line is already written. A real open that failed
    // reaches this point too.
    holdIfAsked("open", a_path);
    errno = error;
    return result;
}

using OpenAt = int (*)(int, char const*, int, ...);

// Shares the "open" failure rule with openHeld but has no hold step. The rule sees the path as the
// caller passed it, not joined with a_directory. errno needs no saving here, as recordOpen
// restores it.
int openAtFailing(OpenAt a_open, int a_directory, char const* a_path, int a_flags, mode_t a_mode) {
    startWriteback();
    if (int const error = failureOf("open", a_path); error != 0) {
        errno = error;
        return -1;
    }
    int const result = a_open(a_directory, a_path, a_flags, a_mode);
    recordOpen(result, a_flags);
    return result;
}

using FOpen = FILE* (*)(char const*, char const*);
using FReopen = FILE* (*)(char const*, char const*, FILE*);

FILE* openStream(FOpen a_open, char const* a_path, char const* a_mode) {
    // A program's first open may come through a stream, so the thread is started here as well.
    startWriteback();
    FILE* const stream = a_open(a_path, a_mode);
    if (stream != nullptr) {
        recordOpen(fileno(stream), flagsOfMode(a_mode));
    }
    return stream;
}

FILE* reopenStream(FReopen a_reopen, char const* a_path, char const* a_mode, FILE* a_stream) {
    FILE* const stream = a_reopen(a_path, a_mode, a_stream);
    // freopen with a null path changes the mode of the stream it is given and names no new file,
    // so nothing is recorded.
    if (stream != nullptr && a_path != nullptr) {
        recordOpen(fileno(stream), flagsOfMode(a_mode));
    }
    return stream;
}

}  // namespace

extern "C" int open(char const* a_path, int a_flags, ...) {
    // Looked up once, on the first call; the initialization of a local static is safe between
    // threads.
    static auto const realOpen = real<Open>("open");
    va_list arguments;
    va_start(arguments, a_flags);
    mode_t const mode = modeOf(a_flags, arguments);
    va_end(arguments);
    return openHeld(realOpen, a_path, a_flags, mode);
}

extern "C" int open64(char const* a_path, int a_flags, ...) {
    // Each 64 form looks up its own 64 name, so the caller keeps the large-file behaviour it asked
    // for.
    static auto const realOpen = real<Open>("open64");
    va_list arguments;
    va_start(arguments, a_flags);
    mode_t const mode = modeOf(a_flags, arguments);
    va_end(arguments);
    return openHeld(realOpen, a_path, a_flags, mode);
}

extern "C" int openat(int a_directory, char const* a_path, int a_flags, ...) {
    static auto const realOpenAt = real<OpenAt>("openat");
    va_list arguments;
    va_start(arguments, a_flags);
    mode_t const mode = modeOf(a_flags, arguments);
    va_end(arguments);
    return openAtFailing(realOpenAt, a_directory, a_path, a_flags, mode);
}

extern "C" int openat64(int a_directory, char const* a_path, int a_flags, ...) {
    static auto const realOpenAt = real<OpenAt>("openat64");
    va_list arguments;
    va_start(arguments, a_flags);
    mode_t const mode = modeOf(a_flags, arguments);
    va_end(arguments);
    return openAtFailing(realOpenAt, a_directory, a_path, a_flags, mode);
}

// The checked forms that code built with _FORTIFY_SOURCE calls.
extern "C" int __open_2(char const* a_path, int a_flags) {
    // This form has no mode parameter, so 0 is passed on. It calls the real open rather than the
    // real __open_2, and the settings see it as "open".
    static auto const realOpen = real<Open>("open");
    return openHeld(realOpen, a_path, a_flags, 0);
}

extern "C" int __open64_2(char const* a_path, int a_flags) {
    static auto const realOpen = real<Open>("open64");
    return openHeld(realOpen, a_path, a_flags, 0);
}

extern "C" int __openat_2(int a_directory, char const* a_path, int a_flags) {
    static auto const realOpenAt = real<OpenAt>("openat");
    return openAtFailing(realOpenAt, a_directory, a_path, a_flags, 0);
}

extern "C" int __openat64_2(int a_directory, char const* a_path, int a_flags) {
    static auto const realOpenAt = real<OpenAt>("openat64");
    return openAtFailing(realOpenAt, a_directory, a_path, a_flags, 0);
}

extern "C" int creat(char const* a_path, mode_t a_mode) {
    static auto const realOpen = real<Open>("open");
    // creat is open with these fixed flags, so it shares the failure, hold and record steps, and
    // its line in the log looks like that of an open.
    return openHeld(realOpen, a_path, O_WRONLY | O_CREAT | O_TRUNC, a_mode);
}

extern "C" int creat64(char const* a_path, mode_t a_mode) {
    static auto const realOpen = real<Open>("open64");
    return openHeld(realOpen, a_path, O_WRONLY | O_CREAT | O_TRUNC, a_mode);
}

// The C library opens a stream's file without the calls above (the C++
// library's file streams open theirs there): only recorded.
extern "C" FILE* fopen(char const* a_path, char const* a_mode) {
    static auto const realFopen = real<FOpen>("fopen");
    return openStream(realFopen, a_path, a_mode);
}

extern "C" FILE* fopen64(char const* a_path, char const* a_mode) {
    static auto const realFopen = real<FOpen>("fopen64");
    return openStream(realFopen, a_path, a_mode);
}

extern "C" FILE* freopen(char const* a_path, char const* a_mode, FILE* a_stream) {
    static auto const realFreopen = real<FReopen>("freopen");
    return reopenStream(realFreopen, a_path, a_mode, a_stream);
}

extern "C" FILE* freopen64(char const* a_path, char const* a_mode, FILE* a_stream) {
    static auto const realFreopen = real<FReopen>("freopen64");
    return reopenStream(realFreopen, a_path, a_mode, a_stream);
}
