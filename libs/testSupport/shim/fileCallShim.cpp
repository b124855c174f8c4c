// Preloaded into a program under test (LD_PRELOAD): records its opens and
// its calls of fsync, rename and link, and can hold one of them, an open or a write, so
// that a test sees the order of a save and can act while a save, a read or a
// write stands still.
//   FILE_CALL_LOG       file that gets one line per call: "fsync <path>",
//                       "rename <from> <to>" or "link <from> <to>" (opens
//                       are not recorded there)
//   FILE_CALL_OPENS     file that gets one line per open that succeeds
//                       (open, openat, creat, fopen, freopen and their
//                       64-bit and checked forms): "<descriptor> <flags in
//                       octal> <kind> <path>", the kind "f" for a regular
//                       file, "d" for a directory, "o" for anything else,
//                       the path as the system names the opened file
//   FILE_CALL_HOLD      "<call>:<text>": the first such call (fsync, rename,
//                       link, open or write) on a path that contains the text
//                       (the new name of a rename or link, the synced, opened
//                       or written file) is held after it has been made ...
//   FILE_CALL_HOLD_DIR  ... by creating "held" in this directory and waiting,
//                       without using the processor, until "release" appears
//                       there (two minutes at most, after which it makes
//                       "expired" there and goes on). Before "held", "thread"
//                       there gets the kernel's id of the held thread.
//   FILE_CALL_DELAY     "write:<text>:<milliseconds>[:<bytes>]": every write
//                       to a file whose path contains the text takes that
//                       much longer, as on a slow disk, and writes at most
//                       that many bytes (a short write) when they are given.
//                       Or "pieces:<text>:<milliseconds>:<pieces>": every
//                       write to such a file is made as that many writes of
//                       its bytes in order, one every that many milliseconds,
//                       and returns only once all are made, as a write that
//                       the kernel holds while a busy disk catches up: the
//                       file grows meanwhile (the shim's thread
//                       "shim-writeback" writes it) while the calling thread
//                       uses no processor time.
//                       Or "read:<text>:<milliseconds>": every read of such
//                       a file takes that much longer, as from a slow disk.
//   FILE_CALL_FAIL      rules "<call>:<text>:<error>[:<offset>]", separated
//                       by ";": each such call on a path that contains the
//                       text fails with the error (EACCES, EIO, EPERM,
//                       ENOENT, ENOSPC, EROFS or a number), as for a file the
//                       user may not read or a failing disk. Calls: open
//                       (open, openat and their 64-bit, checked and creat
//                       forms; not fopen), read (reads of
//                       the opened file, only those from the byte offset on
//                       when one is given), opendir, readdir (listing an
//                       opened directory) and mkdir.
//   FILE_CALL_FILL      "<text>:<byte>:<from>:<to>": reads of a file whose
//                       path contains the text give the byte (a number) in
//                       place of each NUL byte between the two offsets, so
//                       that a sparse file reads as one that holds the byte
//                       there, as large as it is, without taking the room.

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "fileCallShim.h"

namespace fileCallShim {

int openOwn(char const* a_path, int a_flags) {
    static auto const realOpen = real<Open>("open");
    return realOpen(a_path, a_flags | O_CLOEXEC, 0644);
}

using Write = ssize_t (*)(int, void const*, size_t);

ssize_t writeOwn(int a_descriptor, void const* a_data, size_t a_size) {
    static auto const realWrite = real<Write>("write");
    return realWrite(a_descriptor, a_data, a_size);
}

}  // namespace fileCallShim

using namespace fileCallShim;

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
    int const descriptor = openOwn(log, O_WRONLY | O_CREAT | O_APPEND);
    if (descriptor >= 0 && length > 0) {
        // One write per line: lines of several threads do not mix.
        ssize_t const written = writeOwn(descriptor, line, static_cast<size_t>(length));
        (void)written;
    }
    if (descriptor >= 0) {
        close(descriptor);
    }
}


// Whether the hold asks for that call (and none was held yet).
bool holdsCall(char const* a_call) {
    char const* const hold = getenv("FILE_CALL_HOLD");
    size_t const callLength = strlen(a_call);
    return __atomic_load_n(&g_held, __ATOMIC_SEQ_CST) == 0 && hold != nullptr &&
           strncmp(hold, a_call, callLength) == 0 && hold[callLength] == ':';
}

// The numbers that FILE_CALL_DELAY gives for writes to a path where it is of
// the kind ("write:" or "pieces:") and its text is part of the path:
// "<kind><text>:<first>" or "<kind><text>:<first>:<second>". Returns how many
// it gives, 0 where it asks nothing of the path.
int delayNumbers(char const* a_kind, char const* a_path, long (&a_numbers)[2]) {
    char const* const setting = getenv("FILE_CALL_DELAY");
    size_t const kindLength = strlen(a_kind);
    if (setting == nullptr || strncmp(setting, a_kind, kindLength) != 0) {
        return 0;
    }
    char wanted[PATH_MAX];
    snprintf(wanted, sizeof wanted, "%s", setting + kindLength);
    char* last = strrchr(wanted, ':');
    if (last == nullptr) {
        return 0;
    }
    *last = '\0';
    int nmb = 1;
    char* const previous = strrchr(wanted, ':');
    char* end = nullptr;
    if (previous != nullptr && strtol(previous + 1, &end, 10) >= 0 && end != previous + 1 && *end == '\0') {
        *previous = '\0';
        a_numbers[1] = strtol(last + 1, nullptr, 10);
        last = previous;
        nmb = 2;
    }
    if (strstr(a_path, wanted) == nullptr) {
        return 0;
    }
    a_numbers[0] = strtol(last + 1, nullptr, 10);
    return nmb;
}

// What a FILE_CALL_DELAY of "write:..." asks for writes to a path: the delay
// in milliseconds (0 for none) and the most bytes one write writes (0 for no
// limit).
struct Delay {
    long milliseconds = 0;
    size_t maxBytes = 0;
};

Delay writeDelay(char const* a_path) {
    Delay delay;
    long numbers[2] = {0, 0};
    if (int const nmb = delayNumbers("write:", a_path, numbers); nmb > 0) {
        delay.milliseconds = numbers[0];
        delay.maxBytes = nmb == 2 ? static_cast<size_t>(numbers[1]) : 0;
    }
    return delay;
}

// What a FILE_CALL_DELAY of "pieces:<text>:<milliseconds>:<pieces>" asks for
// writes to a path: the number of pieces (0 for a write made at once) and
// the pause after each.
struct Pieces {
    long nmb = 0;
    long milliseconds = 0;
};

Pieces writePieces(char const* a_path) {
    Pieces pieces;
    long numbers[2] = {0, 0};
    if (delayNumbers("pieces:", a_path, numbers) == 2) {
        pieces.milliseconds = numbers[0];
        pieces.nmb = numbers[1];
    }
    return pieces;
}

// A write made in pieces by a thread of the shim.
struct PieceWrite {
    int descriptor;
    char const* data;
    size_t size;
    Pieces pieces;
    ssize_t result;
    int error;
    bool done;
};

void* writePieceByPiece(void* a_write) {
    PieceWrite& write = *static_cast<PieceWrite*>(a_write);
    size_t const piece =
        (write.size + static_cast<size_t>(write.pieces.nmb) - 1) / static_cast<size_t>(write.pieces.nmb);
    size_t done = 0;
    write.result = 0;
    while (done < write.size) {
        ssize_t const written =
            writeOwn(write.descriptor, write.data + done, piece < write.size - done ? piece : write.size - done);
        if (written <= 0) {
            write.error = errno;
            write.result = done > 0 ? static_cast<ssize_t>(done) : written;
            return nullptr;
        }
        done += static_cast<size_t>(written);
        write.result = static_cast<ssize_t>(done);
        if (done < write.size) {
            usleep(static_cast<useconds_t>(write.pieces.milliseconds * 1000));
        }
    }
    return nullptr;
}

// The writes in pieces are made, one at a time, by a thread of the shim that
// stands for the kernel, which goes on with a held write whatever share of
// the processor the program gets. It is started by the program's first open,
// before a test moves the program's threads onto a loaded core, which leaves
// it where it is by its name (testSupport::LoadedCore), and holds back every
// signal, as the kernel takes none of the program's.
struct Writeback {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
    PieceWrite* request = nullptr;  // being written
    bool started = false;
};

Writeback g_writeback;

void* writeBack(void*) {
    pthread_mutex_lock(&g_writeback.mutex);
    for (;;) {
        while (g_writeback.request == nullptr) {
            pthread_cond_wait(&g_writeback.changed, &g_writeback.mutex);
        }
        PieceWrite* const write = g_writeback.request;
        pthread_mutex_unlock(&g_writeback.mutex);
        writePieceByPiece(write);
        pthread_mutex_lock(&g_writeback.mutex);
        write->done = true;
        g_writeback.request = nullptr;
        pthread_cond_broadcast(&g_writeback.changed);
    }
    return nullptr;
}


// Writes the bytes as that many writes, pausing after each but the last, on
// the shim's writeback thread (or one of its own) while the calling thread
// waits without using the processor, as one held in the kernel; returns what
// a write returns.
ssize_t writeInPieces(int a_descriptor, char const* a_data, size_t a_size, Pieces const& a_pieces) {
    PieceWrite write{a_descriptor, a_data, a_size, a_pieces, -1, 0, false};
    startWriteback();
    pthread_t thread;
    if (g_writeback.started) {
        pthread_mutex_lock(&g_writeback.mutex);
        while (g_writeback.request != nullptr) {
            pthread_cond_wait(&g_writeback.changed, &g_writeback.mutex);
        }
        g_writeback.request = &write;
        pthread_cond_broadcast(&g_writeback.changed);
        while (!write.done) {
            pthread_cond_wait(&g_writeback.changed, &g_writeback.mutex);
        }
        pthread_mutex_unlock(&g_writeback.mutex);
    } else if (pthread_create(&thread, nullptr, writePieceByPiece, &write) != 0) {
        writePieceByPiece(&write);
    } else {
        pthread_join(thread, nullptr);
    }
    errno = write.error;
    return write.result;
}

// The path of an open descriptor, or "" when it has none.
void pathOf(int a_descriptor, char (&a_path)[PATH_MAX]) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", a_descriptor);
    ssize_t const length = readlink(link, a_path, sizeof a_path - 1);
    a_path[length > 0 ? length : 0] = '\0';
}

int errorNamed(char const* a_name, size_t a_length) {
    static struct {
        char const* name;
        int error;
    } const errors[] = {{"EACCES", EACCES}, {"EIO", EIO},       {"EPERM", EPERM},
                        {"ENOENT", ENOENT}, {"ENOSPC", ENOSPC}, {"EROFS", EROFS}};
    for (auto const& entry : errors) {
        if (strlen(entry.name) == a_length && strncmp(entry.name, a_name, a_length) == 0) {
            return entry.error;
        }
    }
    return static_cast<int>(strtol(a_name, nullptr, 10));
}


}  // namespace

namespace fileCallShim {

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
    // Watched before "held" appears, so that no release is missed.
    int const watch = inotify_init1(IN_CLOEXEC);
    if (watch >= 0) {
        inotify_add_watch(watch, directory, IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    char marker[PATH_MAX];
    snprintf(marker, sizeof marker, "%s/thread", directory);
    int const thread = openOwn(marker, O_WRONLY | O_CREAT | O_TRUNC);
    if (thread >= 0) {
        char id[32];
        int const length = snprintf(id, sizeof id, "%ld\n", static_cast<long>(gettid()));
        ssize_t const written = writeOwn(thread, id, static_cast<size_t>(length));
        (void)written;
        close(thread);
    }
    snprintf(marker, sizeof marker, "%s/held", directory);
    int const descriptor = openOwn(marker, O_WRONLY | O_CREAT);
    if (descriptor >= 0) {
        close(descriptor);
    }
    snprintf(marker, sizeof marker, "%s/release", directory);
    // Stands still in poll() meanwhile, using no processor time, as a call
    // that does not return.
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (access(marker, F_OK) != 0) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long const remaining = 120000 - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
        if (remaining <= 0) {
            // Made before the call goes on, for a test that acts too late.
            snprintf(marker, sizeof marker, "%s/expired", directory);
            int const expired = openOwn(marker, O_WRONLY | O_CREAT);
            if (expired >= 0) {
                close(expired);
            }
            break;
        }
        if (watch < 0) {
            usleep(1000);
            continue;
        }
        struct pollfd events = {watch, POLLIN, 0};
        if (poll(&events, 1, static_cast<int>(remaining)) > 0) {
            char buffer[4096];
            ssize_t const drained = read(watch, buffer, sizeof buffer);
            (void)drained;
        }
    }
    if (watch >= 0) {
        close(watch);
    }
}

void startWriteback() {
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, [] {
        char const* const delay = getenv("FILE_CALL_DELAY");
        if (delay == nullptr || strncmp(delay, "pieces:", 7) != 0) {
            return;
        }
        sigset_t all;
        sigset_t before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        pthread_t thread;
        if (pthread_create(&thread, nullptr, writeBack, nullptr) == 0) {
            pthread_setname_np(thread, "shim-writeback");
            pthread_detach(thread);
            g_writeback.started = true;
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    });
}

int failureOf(char const* a_call, char const* a_path, long a_offset) {
    char const* rule = getenv("FILE_CALL_FAIL");
    if (rule == nullptr || a_path == nullptr) {
        return 0;
    }
    size_t const callLength = strlen(a_call);
    while (*rule != '\0') {
        char const* const end = strchrnul(rule, ';');
        // "<call>:<text>:<error>[:<offset>]"
        char const* const text = rule + callLength + 1;
        char const* const textEnd = static_cast<char const*>(memchr(text, ':', text < end ? end - text : 0));
        if (rule + callLength < end && strncmp(rule, a_call, callLength) == 0 && rule[callLength] == ':' &&
            textEnd != nullptr) {
            char const* const error = textEnd + 1;
            char const* const errorEnd = static_cast<char const*>(memchr(error, ':', end - error));
            long const offset = errorEnd != nullptr ? strtol(errorEnd + 1, nullptr, 10) : 0;
            char wanted[PATH_MAX];
            snprintf(wanted, sizeof wanted, "%.*s", static_cast<int>(textEnd - text), text);
            if (strstr(a_path, wanted) != nullptr && a_offset >= offset) {
                return errorNamed(error, static_cast<size_t>((errorEnd != nullptr ? errorEnd : end) - error));
            }
        }
        rule = *end == ';' ? end + 1 : end;
    }
    return 0;
}

}  // namespace fileCallShim

namespace {

// Whether FILE_CALL_FAIL holds a rule for the call (so that a call need not
// look up its path otherwise).
bool failsSome(char const* a_call) {
    char const* const rules = getenv("FILE_CALL_FAIL");
    if (rules == nullptr) {
        return false;
    }
    size_t const callLength = strlen(a_call);
    for (char const* rule = rules; *rule != '\0';) {
        if (strncmp(rule, a_call, callLength) == 0 && rule[callLength] == ':') {
            return true;
        }
        char const* const end = strchrnul(rule, ';');
        rule = *end == ';' ? end + 1 : end;
    }
    return false;
}

}  // namespace

// The bytes just read into a_data, which end at the file's offset, with
// FILE_CALL_FILL's byte in place of their NUL bytes in its range.
void fillIfAsked(int a_descriptor, char* a_data, size_t a_size) {
    char const* const rule = getenv("FILE_CALL_FILL");
    char const* const textEnd = rule == nullptr ? nullptr : strchr(rule, ':');
    if (textEnd == nullptr) {
        return;
    }
    int const error = errno;
    char path[PATH_MAX];
    pathOf(a_descriptor, path);
    char wanted[PATH_MAX];
    snprintf(wanted, sizeof wanted, "%.*s", static_cast<int>(textEnd - rule), rule);
    char* end = nullptr;
    long const byte = strtol(textEnd + 1, &end, 10);
    long const from = *end == ':' ? strtol(end + 1, &end, 10) : 0;
    long const to = *end == ':' ? strtol(end + 1, &end, 10) : 0;
    long const start = static_cast<long>(lseek(a_descriptor, 0, SEEK_CUR)) - static_cast<long>(a_size);
    if (strstr(path, wanted) != nullptr && start >= 0) {
        for (long at = from > start ? from : start; at < to && at < start + static_cast<long>(a_size); ++at) {
            char& c = a_data[at - start];
            c = c == '\0' ? static_cast<char>(byte) : c;
        }
    }
    errno = error;
}

extern "C" ssize_t read(int a_descriptor, void* a_data, size_t a_size) {
    static auto const realRead = real<ssize_t (*)(int, void*, size_t)>("read");
    if (failsSome("read")) {
        char path[PATH_MAX];
        pathOf(a_descriptor, path);
        if (int const error = failureOf("read", path, static_cast<long>(lseek(a_descriptor, 0, SEEK_CUR)));
            error != 0) {
            errno = error;
            return -1;
        }
    }
    ssize_t const result = realRead(a_descriptor, a_data, a_size);
    if (result > 0) {
        fillIfAsked(a_descriptor, static_cast<char*>(a_data), static_cast<size_t>(result));
    }
    char const* const delaySetting = getenv("FILE_CALL_DELAY");
    if (delaySetting != nullptr && strncmp(delaySetting, "read:", 5) == 0) {
        int const error = errno;
        char path[PATH_MAX];
        pathOf(a_descriptor, path);
        long numbers[2] = {0, 0};
        if (delayNumbers("read:", path, numbers) == 1 && numbers[0] > 0) {
            usleep(static_cast<useconds_t>(numbers[0] * 1000));
        }
        errno = error;
    }
    return result;
}

extern "C" DIR* opendir(char const* a_path) {
    static auto const realOpendir = real<DIR* (*)(char const*)>("opendir");
    if (int const error = failureOf("opendir", a_path); error != 0) {
        errno = error;
        return nullptr;
    }
    return realOpendir(a_path);
}

// Whether a rule asks the listing of the opened directory to fail (errno set).
static bool failsListing(DIR* a_directory) {
    if (!failsSome("readdir") || a_directory == nullptr) {
        return false;
    }
    char path[PATH_MAX];
    pathOf(dirfd(a_directory), path);
    if (int const error = failureOf("readdir", path); error != 0) {
        errno = error;
        return true;
    }
    return false;
}

extern "C" struct dirent* readdir(DIR* a_directory) {
    static auto const realReaddir = real<struct dirent* (*)(DIR*)>("readdir");
    return failsListing(a_directory) ? nullptr : realReaddir(a_directory);
}

extern "C" struct dirent64* readdir64(DIR* a_directory) {
    static auto const realReaddir = real<struct dirent64* (*)(DIR*)>("readdir64");
    return failsListing(a_directory) ? nullptr : realReaddir(a_directory);
}

extern "C" int mkdir(char const* a_path, mode_t a_mode) {
    static auto const realMkdir = real<int (*)(char const*, mode_t)>("mkdir");
    if (int const error = failureOf("mkdir", a_path); error != 0) {
        errno = error;
        return -1;
    }
    return realMkdir(a_path, a_mode);
}

// Tells a test program that the shim is preloaded into it.
extern "C" int fileCallShimIsLoaded() { return 1; }

extern "C" int fsync(int a_descriptor) {
    static auto const realFsync = real<int (*)(int)>("fsync");
    int const result = realFsync(a_descriptor);
    int const error = errno;
    char path[PATH_MAX];
    pathOf(a_descriptor, path);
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

// Not recorded: only held or delayed.
extern "C" ssize_t write(int a_descriptor, void const* a_data, size_t a_size) {
    char const* const delaySetting = getenv("FILE_CALL_DELAY");
    bool const delays = delaySetting != nullptr && *delaySetting != '\0';
    if (!delays && !holdsCall("write")) {
        return writeOwn(a_descriptor, a_data, a_size);
    }
    char path[PATH_MAX];
    pathOf(a_descriptor, path);
    if (Pieces const pieces = delays ? writePieces(path) : Pieces(); pieces.nmb > 0 && a_size > 0) {
        ssize_t const result = writeInPieces(a_descriptor, static_cast<char const*>(a_data), a_size, pieces);
        int const error = errno;
        holdIfAsked("write", path);
        errno = error;
        return result;
    }
    Delay const delay = delays ? writeDelay(path) : Delay();
    ssize_t const result =
        writeOwn(a_descriptor, a_data, delay.maxBytes > 0 && a_size > delay.maxBytes ? delay.maxBytes : a_size);
    int const error = errno;
    if (delay.milliseconds > 0) {
        usleep(static_cast<useconds_t>(delay.milliseconds * 1000));
    }
    holdIfAsked("write", path);
    errno = error;
    return result;
}
