// Preloaded into a program under test (LD_PRELOAD): records its calls of
// fsync, rename and link, and can hold one of them, so that a test sees the
// order of a save and can act while the save stands still.
//   FILE_CALL_LOG       file that gets one line per call: "fsync <path>",
//                       "rename <from> <to>" or "link <from> <to>"
//   FILE_CALL_HOLD      "<call>:<text>": the first such call on a path that
//                       contains the text (the new name of a rename or link,
//                       the synced file) is held after it has been made ...
//   FILE_CALL_HOLD_DIR  ... by creating "held" in this directory and waiting
//                       until "release" appears there (two minutes at most).

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

int g_held = 0;

void record(char const* a_call, char const* a_first, char const* a_second) {
    char const* const log = getenv("FILE_CALL_LOG");
    if (log == nullptr) {
        return;
    }
    char line[2 * PATH_MAX + 32];
    int const length = a_second != nullptr ? snprintf(line, sizeof line, "%s %s %s\n", a_call, a_first, a_second)
                                           : snprintf(line, sizeof line, "%s %s\n", a_call, a_first);
    int const descriptor = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor >= 0 && length > 0) {
        // One write per line: lines of several threads do not mix.
        ssize_t const written = write(descriptor, line, static_cast<size_t>(length));
        (void)written;
    }
    if (descriptor >= 0) {
        close(descriptor);
    }
}

void holdIfAsked(char const* a_call, char const* a_path) {
    char const* const hold = getenv("FILE_CALL_HOLD");
    char const* const directory = getenv("FILE_CALL_HOLD_DIR");
    if (hold == nullptr || directory == nullptr) {
        return;
    }
    size_t const callLength = strlen(a_call);
    if (strncmp(hold, a_call, callLength) != 0 || hold[callLength] != ':' ||
        strstr(a_path, hold + callLength + 1) == nullptr || __atomic_exchange_n(&g_held, 1, __ATOMIC_SEQ_CST) != 0) {
        return;
    }
    char marker[PATH_MAX];
    snprintf(marker, sizeof marker, "%s/held", directory);
    int const descriptor = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor >= 0) {
        close(descriptor);
    }
    snprintf(marker, sizeof marker, "%s/release", directory);
    for (int i = 0; i < 120000 && access(marker, F_OK) != 0; ++i) {
        usleep(1000);
    }
}

template <typename Function>
Function real(char const* a_name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, a_name));
}

}  // namespace

extern "C" int fsync(int a_descriptor) {
    static auto const realFsync = real<int (*)(int)>("fsync");
    int const result = realFsync(a_descriptor);
    int const error = errno;
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", a_descriptor);
    ssize_t const length = readlink(link, path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    record("fsync", path, nullptr);
    holdIfAsked("fsync", path);
    errno = error;
    return result;
}

extern "C" int rename(char const* a_from, char const* a_to) {
    static auto const realRename = real<int (*)(char const*, char const*)>("rename");
    int const result = realRename(a_from, a_to);
    int const error = errno;
    record("rename", a_from, a_to);
    holdIfAsked("rename", a_to);
    errno = error;
    return result;
}

extern "C" int link(char const* a_from, char const* a_to) {
    static auto const realLink = real<int (*)(char const*, char const*)>("link");
    int const result = realLink(a_from, a_to);
    int const error = errno;
    record("link", a_from, a_to);
    holdIfAsked("link", a_to);
    errno = error;
    return result;
}
