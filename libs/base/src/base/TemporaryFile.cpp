/*
 * Writes a document to a new file beside its target and renames it over the target on commit, so
 * the target keeps its old contents until the new ones are complete. Text goes through the stream
 * into Buffer, which writes large blocks and keeps the first error for checkWrites and close to
 * raise. A file that is never committed is removed by its destructor, or by removeAllOnSignal
 * through the path stored in its slot.
 */
#include "base/TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <streambuf>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "base/Exception.h"
#include "base/raise.h"
#include "base/stringtools.h"

namespace base {

namespace {

// The paths of the files not yet committed, for removal from a signal handler:
// fixed storage, and a slot's flag is set only once its path is complete.
struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> active{false};
    char path[4096] = {};
};
std::array<Slot, 16> g_slots;
// A handler may interrupt a thread in the middle of an operation on a flag, so the flags must not
// rely on a lock.
static_assert(std::atomic<bool>::is_always_lock_free);

int claimSlot(std::string const& a_path) {
    // The terminating zero needs a byte too: a path of 4095 bytes still fits, one of 4096 does
    // not.
    if (a_path.size() >= sizeof(Slot::path)) {
        return -1;
    }
    for (std::size_t index = 0; index < g_slots.size(); ++index) {
        bool expected = false;
        // The exchange lets only one of several threads take a free slot.
        if (g_slots[index].claimed.compare_exchange_strong(expected, true)) {
            std::memcpy(g_slots[index].path, a_path.c_str(), a_path.size() + 1);
            g_slots[index].active.store(true);
            return static_cast<int>(index);
        }
    }
    return -1;  // removed by the destructor only
}

void releaseSlot(int a_slot) {
    if (a_slot >= 0) {
        // Cleared before claimed: in the opposite order another thread could take the slot and
        // activate it, and this store would then switch off its entry.
        g_slots[static_cast<std::size_t>(a_slot)].active.store(false);
        g_slots[static_cast<std::size_t>(a_slot)].claimed.store(false);
    }
}

std::string systemError(int a_errno) { return std::strerror(a_errno); }

// Holds back the signals that end a run for its lifetime.
class StopSignalsHeld {
public:
    // Blocks the signals for the calling thread only; one that arrives stays pending until the
    // destructor restores the mask.
    StopSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGHUP);
        ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    StopSignalsHeld(StopSignalsHeld const&) = delete;
    StopSignalsHeld& operator=(StopSignalsHeld const&) = delete;

private:
    sigset_t m_previous{};
};

}  // namespace

// Writes to the descriptor in large blocks; remembers the first error.
class TemporaryFile::Buffer : public std::streambuf {
public:
    explicit Buffer(int a_descriptor) : m_descriptor(a_descriptor), m_data(1u << 20) {
        setp(m_data.data(), m_data.data() + m_data.size());
    }

    int getError() const { return m_error; }
    int getDescriptor() const { return m_descriptor; }

    // Writes the rest and closes the descriptor; false on any error.
    bool closeFile() {
        bool const flushed = flush();
        int const closed = ::close(m_descriptor);
        m_descriptor = -1;
        if (closed != 0 && m_error == 0) {
            m_error = errno;  // some file systems report write errors only here
        }
        return flushed && m_error == 0;
    }

    // Closes without flushing: text still buffered here belongs to a file that is being given up.
    ~Buffer() override {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }

protected:
    // Called when the buffer is full; after the flush it is empty, so the character that did not
    // fit has room.
    int_type overflow(int_type a_c) override {
        if (!flush()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(a_c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(a_c);
            pbump(1);
        }
        return traits_type::not_eof(a_c);
    }

    std::streamsize xsputn(char const* a_data, std::streamsize a_size) override {
        // With 1,000,000 of the 1,048,576 bytes filled, a text of 100,000 bytes exceeds the 48,576
        // left: the buffer is flushed, then the text is copied in. A text of 2 MiB is written
        // directly, after the flush so that the order holds.
        if (a_size > epptr() - pptr()) {
            if (!flush()) {
                return 0;
            }
            if (a_size >= static_cast<std::streamsize>(m_data.size())) {
                return writeAll(a_data, static_cast<std::size_t>(a_size)) ? a_size : 0;
            }
        }
        std::memcpy(pptr(), a_data, static_cast<std::size_t>(a_size));
        pbump(static_cast<int>(a_size));
        return a_size;
    }

    int sync() override { return flush() ? 0 : -1; }

private:
    bool flush() {
        std::size_t const size = static_cast<std::size_t>(pptr() - pbase());
        // Resets only the pointers; the bytes stay in m_data for the write below.
        setp(m_data.data(), m_data.data() + m_data.size());
        return writeAll(m_data.data(), size);
    }

    bool writeAll(char const* a_data, std::size_t a_size) {
        // After the first error nothing more is written, so a later block cannot follow a gap.
        if (m_error != 0 || m_descriptor < 0) {
            return false;
        }
        while (a_size > 0) {
            ssize_t const written = ::write(m_descriptor, a_data, a_size);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                m_error = errno;
                return false;
            }
            // write may take fewer bytes than asked; the loop goes on with the rest.
            a_data += written;
            a_size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    int m_descriptor;
    int m_error = 0;
    std::vector<char> m_data;
};

TemporaryFile::TemporaryFile(boost::filesystem::path const& a_target) : m_target(a_target) {
    boost::filesystem::path directory = m_target.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    if (m_target.filename().empty() || m_target.filename_is_dot() || m_target.filename_is_dot_dot()) {
        fail("the path names no file");
    }
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        // The same directory keeps the later rename within one file system. A target report.txt
        // gives a name like report.txt.1a2b3c4d.tmp.
        m_path = directory /
                 (m_target.filename().string() + "." + boost::filesystem::unique_path("%%%%%%%%").string() + ".tmp");
        // O_EXCL refuses a name that exists, even as a link; only that error leads to another
        // random name, up to 100 attempts.
        descriptor = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        fail("cannot create a file in '" + directory.string() + "': " + systemError(errno));
    }
    m_slot = claimSlot(m_path.string());
    struct stat existing {};
    // A replaced file passes on its permissions: with an existing mode of 0640 the new file gets
    // 0640 too, whatever the umask made of 0666.
    if (::stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        // Best effort: the document is written all the same.
        [[maybe_unused]] int const ignored = ::fchmod(descriptor, existing.st_mode & 07777);
    }
    m_buffer = std::make_unique<Buffer>(descriptor);
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
}

TemporaryFile::~TemporaryFile() {
    // The stream goes before the buffer it points to. The slot is released after the unlink, so a
    // signal in between still finds the path.
    if (!m_committed) {
        m_stream.reset();
        m_buffer.reset();
        ::unlink(m_path.c_str());
    }
    releaseSlot(m_slot);
}

std::ostream& TemporaryFile::getStream() { return *m_stream; }

// Sees only errors of blocks already written out; text still in the buffer is first tried by a
// flush or close.
void TemporaryFile::checkWrites() const {
    if (m_buffer->getError() != 0) {
        fail(systemError(m_buffer->getError()));
    }
}

void TemporaryFile::fail(std::string const& a_reason) const {
    raise<Exception>(stringtools::concat("Cannot save '", m_target.string(), "': ", a_reason));
}

void TemporaryFile::close() {
    // Already closed, so a commit after a close goes straight to the rename.
    if (m_buffer->getDescriptor() < 0) {
        return;
    }
    m_stream->flush();
    if (!m_buffer->closeFile()) {
        fail(m_buffer->getError() != 0 ? systemError(m_buffer->getError()) : std::string("the file cannot be written"));
    }
}

void TemporaryFile::rename() {
    // Replaces the target in one step. If it fails, m_committed stays false and the destructor
    // removes the temporary file.
    if (::rename(m_path.c_str(), m_target.c_str()) != 0) {
        fail(systemError(errno));
    }
    m_committed = true;
    releaseSlot(m_slot);
    // Keeps the destructor from releasing a slot that another file may have claimed since.
    m_slot = -1;
}

void TemporaryFile::commit() {
    close();
    rename();
}

void TemporaryFile::commitTogether(TemporaryFile& a_first, TemporaryFile& a_second) {
    // Both files are closed before either is renamed, so a write error in one, such as a full
    // disk, leaves both targets as they were. The signals are held only for the two renames, so
    // that a stop cannot fall between them on this thread.
    a_first.close();
    a_second.close();
    StopSignalsHeld const held;
    a_first.rename();
    a_second.rename();
}

// Uses only lock-free loads and unlink, which a signal handler may call. It leaves the slots as
// they are and does not reach files that got no slot.
void TemporaryFile::removeAllOnSignal() {
    for (Slot& slot : g_slots) {
        if (slot.active.load()) {
            ::unlink(slot.path);
        }
    }
}

}  // namespace base
