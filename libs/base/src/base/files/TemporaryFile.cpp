#include "base/files/TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <set>
#include <streambuf>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/files/regularFile.h"
#include "base/progress/Progress.h"

namespace base {

namespace fs = boost::filesystem;

namespace {

// The files not yet committed. The mutex is held while such a file is
// registered, renamed or forgotten, and for good by removeAllOnSignal, which
// sets ending first. Never destroyed, so that a signal arriving while the
// process exits still finds it.
struct Registry {
    std::mutex mutex;
    std::set<std::string> paths;
    std::atomic<bool> ending{false};
    std::atomic<int> nmbCreating{0};  // registered files whose open has not returned yet
};

// Syncs under way, for base::Interruption's watch.
std::atomic<int> g_nmbSyncing{0};

// fsync, counted while it runs.
int syncCounted(int a_descriptor) {
    g_nmbSyncing.fetch_add(1);
    int const result = ::fsync(a_descriptor);
    int const error = errno;
    g_nmbSyncing.fetch_sub(1);
    errno = error;
    return result;
}

Registry& registry() {
    static Registry* const instance = new Registry;
    return *instance;
}

// The files committed, each once (a target saved again and again counts
// once): as given and as an absolute path. Never destroyed, as the registry.
struct SavedFiles {
    std::mutex mutex;
    std::vector<std::pair<fs::path, fs::path>> files;
    std::set<std::string> absolutePaths;
};

SavedFiles& savedFiles() {
    static SavedFiles* const instance = new SavedFiles;
    return *instance;
}

std::string systemError(int a_errno) { return std::strerror(a_errno); }

[[noreturn]] void raiseSaveError(fs::path const& a_target, std::string const& a_reason) {
    raise<Exception>(stringtools::concat("Cannot save '", a_target.string(), "': ", a_reason));
}

char const* describeMode(mode_t a_mode) {
    return describeFileType(S_ISFIFO(a_mode)   ? fs::fifo_file
                            : S_ISSOCK(a_mode) ? fs::socket_file
                            : S_ISCHR(a_mode)  ? fs::character_file
                            : S_ISBLK(a_mode)  ? fs::block_file
                                               : fs::type_unknown);
}

// The file that a save to the target replaces or creates: the target itself,
// or the file at the end of its chain of symbolic links. False with the reason
// when the target exists and is no regular file.
bool resolveTarget(fs::path const& a_target, fs::path& a_file, std::string& a_reason) {
    struct stat status {};
    if (::stat(a_target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            a_reason = systemError(EISDIR);
            return false;
        }
        if (!S_ISREG(status.st_mode)) {
            a_reason = describeMode(status.st_mode);
            return false;
        }
        struct stat linkStatus {};
        if (::lstat(a_target.c_str(), &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode)) {
            a_file = a_target;
            return true;
        }
        char* const resolved = ::realpath(a_target.c_str(), nullptr);
        if (resolved == nullptr) {
            a_reason = systemError(errno);
            return false;
        }
        a_file = resolved;
        std::free(resolved);
        return true;
    }
    // Missing, or a link to a file that is missing: created where the link
    // points. Other errors show when the file is created.
    a_file = a_target;
    for (int nmbLinks = 0;; ++nmbLinks) {
        struct stat linkStatus {};
        if (::lstat(a_file.c_str(), &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode)) {
            return true;
        }
        boost::system::error_code error;
        fs::path const link = fs::read_symlink(a_file, error);
        if (error || nmbLinks == 40) {
            a_reason = error ? error.message() : systemError(ELOOP);
            return false;
        }
        a_file = link.is_absolute() ? link : a_file.parent_path() / link;
    }
}

fs::path directoryOf(fs::path const& a_file) {
    fs::path const directory = a_file.parent_path();
    return directory.empty() ? fs::path(".") : directory;
}

}  // namespace

// Writes to the descriptor in large blocks; remembers the first error. Each
// write that returns is a progress mark, and the file's growth is progress
// while one stands in the kernel (base::Progress).
class TemporaryFile::Buffer : public std::streambuf {
public:
    explicit Buffer(int a_descriptor)
        : m_descriptor(a_descriptor), m_written(std::make_unique<Progress::WrittenFile>(a_descriptor)), m_data(1u << 20) {
        setp(m_data.data(), m_data.data() + m_data.size());
    }

    int getError() const { return m_error; }
    int getDescriptor() const { return m_descriptor; }

    // Writes the rest, syncs the file to disk and closes the descriptor;
    // false on any error.
    bool closeFile() {
        bool const flushed = flush();
        if (flushed && m_error == 0 && syncCounted(m_descriptor) != 0) {
            m_error = errno;  // a full disk may show only here
        }
        m_written.reset();
        int const closed = ::close(m_descriptor);
        m_descriptor = -1;
        if (closed != 0 && m_error == 0) {
            m_error = errno;  // some file systems report write errors only here
        }
        return flushed && m_error == 0;
    }

    ~Buffer() override {
        m_written.reset();
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }

protected:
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
        setp(m_data.data(), m_data.data() + m_data.size());
        return writeAll(m_data.data(), size);
    }

    bool writeAll(char const* a_data, std::size_t a_size) {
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
            a_data += written;
            a_size -= static_cast<std::size_t>(written);
            Progress::mark();
        }
        return true;
    }

    int m_descriptor;
    std::unique_ptr<Progress::WrittenFile> m_written;  // while the descriptor is open
    int m_error = 0;
    std::vector<char> m_data;
};

TemporaryFile::TemporaryFile(fs::path const& a_target, Mode a_mode) : m_target(a_target), m_file(a_target) {
    if (m_target.filename().empty() || m_target.filename_is_dot() || m_target.filename_is_dot_dot()) {
        fail("the path names no file");
    }
    std::string reason;
    if (a_mode == Mode::Replace && !resolveTarget(m_target, m_file, reason)) {
        fail(reason);
    }
    fs::path const directory = directoryOf(m_file);
    int descriptor = -1;
    int error = 0;
    Registry& files = registry();
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        m_path = directory / (m_file.filename().string() + "." + fs::unique_path("%%%%%%%%").string() + ".tmp");
        {
            // Registered before it exists, so that no file is left behind.
            std::lock_guard<std::mutex> const lock(files.mutex);
            if (!files.paths.insert(m_path.string()).second) {
                continue;
            }
            files.nmbCreating.fetch_add(1);
        }
        // Not under the lock: an open that hangs (a network file system)
        // must not hold back the end of the process.
        descriptor = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = errno;
        if (descriptor >= 0 && files.ending.load()) {
            // Created after removeAllOnSignal removed the registered files.
            ::unlink(m_path.c_str());
        }
        files.nmbCreating.fetch_sub(1);
        if (descriptor < 0) {
            std::lock_guard<std::mutex> const lock(files.mutex);
            files.paths.erase(m_path.string());
            if (error != EEXIST) {
                break;
            }
        }
    }
    if (descriptor < 0) {
        fail("cannot create a file in '" + directory.string() + "': " + systemError(error));
    }
    m_registered = true;
    struct stat existing {};
    if (a_mode == Mode::Replace && ::stat(m_file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        // Best effort: the document is written all the same.
        [[maybe_unused]] int const ignored = ::fchmod(descriptor, existing.st_mode & 07777);
    }
    m_buffer = std::make_unique<Buffer>(descriptor);
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
}

TemporaryFile::~TemporaryFile() {
    m_stream.reset();
    m_buffer.reset();
    if (m_registered) {
        // Removed before it is forgotten: a process ending meanwhile removes
        // it too.
        ::unlink(m_path.c_str());
        Registry& files = registry();
        std::lock_guard<std::mutex> const lock(files.mutex);
        files.paths.erase(m_path.string());
    }
}

std::ostream& TemporaryFile::getStream() { return *m_stream; }

void TemporaryFile::checkWrites() const {
    if (m_buffer->getError() != 0) {
        fail(systemError(m_buffer->getError()));
    }
}

void TemporaryFile::fail(std::string const& a_reason) const { raiseSaveError(m_target, a_reason); }

void TemporaryFile::close() {
    if (m_buffer->getDescriptor() < 0) {
        return;
    }
    m_stream->flush();
    if (!m_buffer->closeFile()) {
        fail(m_buffer->getError() != 0 ? systemError(m_buffer->getError()) : std::string("the file cannot be written"));
    }
}

// Called with the registry's mutex held: 0, or the system's error number.
int TemporaryFile::renameHeld() {
    if (::rename(m_path.c_str(), m_file.c_str()) != 0) {
        return errno;
    }
    registry().paths.erase(m_path.string());
    m_registered = false;
    m_committed = true;
    return 0;
}

// Best effort: the new name is in place whether or not this reaches the disk.
void TemporaryFile::syncDirectory() const {
    int const descriptor = ::open(directoryOf(m_file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        syncCounted(descriptor);
        ::close(descriptor);
    }
}

void TemporaryFile::commit() {
    close();
    int error = 0;
    {
        std::lock_guard<std::mutex> const lock(registry().mutex);
        error = renameHeld();
        if (error == 0) {
            noteSaved(m_target);
        }
    }
    if (error != 0) {
        fail(systemError(error));
    }
    syncDirectory();
}

fs::path TemporaryFile::commitAsNew(std::function<std::string(unsigned)> const& a_nameOf, unsigned a_maxNmbNames) {
    close();
    fs::path const directory = directoryOf(m_file);
    fs::path written;
    int error = 0;
    {
        Registry& files = registry();
        std::lock_guard<std::mutex> const lock(files.mutex);
        for (unsigned number = 1; number <= a_maxNmbNames && written.empty(); ++number) {
            fs::path const name = directory / a_nameOf(number);
            // link() fails instead of replacing an existing file.
            if (::link(m_path.c_str(), name.c_str()) == 0) {
                written = name;
            } else if (errno != EEXIST) {
                error = errno;
                written = name;
            }
        }
        if (!written.empty() && error == 0) {
            ::unlink(m_path.c_str());
            files.paths.erase(m_path.string());
            m_registered = false;
            m_committed = true;
            noteSaved(written);
        }
    }
    if (written.empty()) {
        fail("no free file name");
    }
    if (error != 0) {
        raiseSaveError(written, systemError(error));
    }
    syncDirectory();
    return written;
}

void TemporaryFile::commitTogether(TemporaryFile& a_first, TemporaryFile& a_second) {
    a_first.close();
    a_second.close();
    int firstError = 0;
    int secondError = 0;
    {
        std::lock_guard<std::mutex> const lock(registry().mutex);
        firstError = a_first.renameHeld();
        if (firstError == 0) {
            noteSaved(a_first.m_target);
            secondError = a_second.renameHeld();
        }
        if (firstError == 0 && secondError == 0) {
            noteSaved(a_second.m_target);
        }
    }
    if (firstError != 0) {
        a_first.fail(systemError(firstError));
    }
    if (secondError != 0) {
        a_second.fail(systemError(secondError));
    }
    a_first.syncDirectory();
    if (directoryOf(a_second.m_file) != directoryOf(a_first.m_file)) {
        a_second.syncDirectory();
    }
}

void TemporaryFile::commitAll(std::vector<TemporaryFile*> const& a_files) {
    for (TemporaryFile* const file : a_files) {
        file->close();
    }
    for (TemporaryFile* const file : a_files) {
        file->commit();
    }
}

void TemporaryFile::checkTarget(fs::path const& a_target) {
    fs::path file;
    std::string reason;
    if (!resolveTarget(a_target, file, reason)) {
        raiseSaveError(a_target, reason);
    }
}

void TemporaryFile::removeAllOnSignal() {
    Registry& files = registry();
    files.ending.store(true);
    files.mutex.lock();  // for good: the process ends
    for (std::string const& path : files.paths) {
        ::unlink(path.c_str());
    }
    files.paths.clear();
    // A file created from now on removes itself (see the constructor); its
    // open is waited for, but not for long.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (files.nmbCreating.load() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool TemporaryFile::isSyncing() { return g_nmbSyncing.load() > 0; }

// Called with the registry's mutex held, as the file is committed: a process
// ended by a signal knows every file it saved once removeAllOnSignal returns.
void TemporaryFile::noteSaved(fs::path const& a_file) {
    boost::system::error_code error;
    fs::path const directory = a_file.is_absolute() ? fs::path() : fs::current_path(error);
    SavedFiles& saved = savedFiles();
    fs::path const absolute = error ? a_file : directory / a_file;
    std::lock_guard<std::mutex> const lock(saved.mutex);
    if (saved.absolutePaths.insert(absolute.string()).second) {
        saved.files.emplace_back(a_file, absolute);
    }
}

std::vector<fs::path> TemporaryFile::getSavedFiles() {
    std::vector<std::pair<fs::path, fs::path>> files;
    {
        SavedFiles& saved = savedFiles();
        std::lock_guard<std::mutex> const lock(saved.mutex);
        files = saved.files;
    }
    std::vector<fs::path> result;
    for (auto const& [given, absolute] : files) {
        struct stat status {};
        if (::stat(absolute.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            result.push_back(given);
        }
    }
    return result;
}

}  // namespace base
