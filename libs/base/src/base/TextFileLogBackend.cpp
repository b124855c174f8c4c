#include "base/TextFileLogBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

#include <boost/filesystem/operations.hpp>

#include "base/Logging.h"
#include "base/regularFile.h"

namespace base {

namespace fs = boost::filesystem;

namespace {

// Records are written in blocks of this size, or one by one with AutoFlush.
constexpr std::size_t BUFFER_SIZE = 8192;

[[noreturn]] void raiseCannotSave(fs::path const& a_file, std::string const& a_reason) {
    throw std::runtime_error("Cannot save '" + a_file.string() + "': " + a_reason);
}

// Why an entry of that mode is not written to.
std::string describeEntry(mode_t a_mode) {
    if (S_ISDIR(a_mode)) {
        return std::strerror(EISDIR);
    }
    return describeFileType(S_ISFIFO(a_mode)                     ? fs::fifo_file
                            : S_ISSOCK(a_mode)                   ? fs::socket_file
                            : S_ISCHR(a_mode) || S_ISBLK(a_mode) ? fs::character_file
                                                                 : fs::type_unknown);
}

// Why the entry that is there now (links followed) is no file to write to,
// or an empty text when it is a regular file or absent.
std::string describeIfNotRegular(fs::path const& a_file) {
    struct stat status {};
    if (::stat(a_file.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return describeEntry(status.st_mode);
    }
    return {};
}

enum class OpenMode { empty, append, create };

// Opens the file for writing without waiting (a FIFO put in its place would
// otherwise wait for a reader), creating it when absent; -1 with the reason
// when it is no regular file or cannot be opened. Emptied, appended to, or
// (OpenMode::create) only created: an existing file gives -1 with errno
// EEXIST.
int openForWriting(fs::path const& a_file, OpenMode a_mode, std::string& a_reason) {
    // Checked first, so that a device is not even opened.
    if (a_reason = describeIfNotRegular(a_file); !a_reason.empty()) {
        return -1;
    }
    bool const append = a_mode == OpenMode::append;
    int const descriptor = ::open(a_file.c_str(),
                                  O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0) |
                                      (a_mode == OpenMode::create ? O_EXCL : 0),
                                  0666);
    if (descriptor < 0) {
        int const error = errno;
        if (error == EEXIST) {
            a_reason = std::strerror(error);
            errno = error;
            return -1;
        }
        a_reason = describeIfNotRegular(a_file);
        if (a_reason.empty()) {
            a_reason = std::strerror(error);
        }
        return -1;
    }
    struct stat status {};
    int flags = 0;
    if (::fstat(descriptor, &status) != 0) {
        a_reason = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        a_reason = describeEntry(status.st_mode);
    } else if ((flags = ::fcntl(descriptor, F_GETFL)) < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
               (a_mode == OpenMode::empty && ::ftruncate(descriptor, 0) != 0)) {
        a_reason = std::strerror(errno);
    } else {
        return descriptor;
    }
    ::close(descriptor);
    return -1;
}

// Writes all of a_size bytes; 0 or the system's error number.
int writeAll(int a_descriptor, char const* a_data, std::size_t a_size) {
    while (a_size > 0) {
        ssize_t const written = ::write(a_descriptor, a_data, a_size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        a_data += written;
        a_size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Copies the file to a_to, which it creates, and removes it: for a new name
// on another file system. False when a_to exists.
bool copyAndRemove(fs::path const& a_from, fs::path const& a_to) {
    int error = 0;
    bool isDirectory = false;
    int const from = openRegularFile(a_from.c_str(), error, isDirectory);
    if (from < 0) {
        raiseCannotSave(a_to, std::strerror(error != 0 ? error : EINVAL));
    }
    std::string reason;
    int const to = openForWriting(a_to, OpenMode::create, reason);
    if (to < 0) {
        bool const exists = errno == EEXIST;
        ::close(from);
        if (exists) {
            return false;
        }
        raiseCannotSave(a_to, reason);
    }
    char buffer[65536];
    for (;;) {
        ssize_t const nmbRead = ::read(from, buffer, sizeof buffer);
        if (nmbRead < 0 && errno == EINTR) {
            continue;
        }
        error = nmbRead < 0 ? errno : nmbRead == 0 ? 0 : writeAll(to, buffer, static_cast<std::size_t>(nmbRead));
        if (nmbRead <= 0 || error != 0) {
            break;
        }
    }
    ::close(from);
    if (::close(to) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(a_to.c_str());
        raiseCannotSave(a_to, std::strerror(error));
    }
    ::unlink(a_from.c_str());
    return true;
}

// The largest counter added to a rotated file's name that is taken.
constexpr unsigned MAX_NAME_COUNTER = 99999;

// Renames a_from to a_to, or, when a_to is taken, to the first free name of
// "<a_to>.00001" to "<a_to>.99999": never over another file. Returns the
// name taken.
fs::path renameToFreeName(fs::path const& a_from, fs::path const& a_to) {
    for (unsigned counter = 0; counter <= MAX_NAME_COUNTER; ++counter) {
        fs::path to = a_to;
        if (counter > 0) {
            std::string const digits = std::to_string(counter);
            to += "." + std::string(5 - digits.size(), '0') + digits;
        }
        if (::renameat2(AT_FDCWD, a_from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return to;
        }
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system that cannot rename without replacing: checked
            // first instead.
            struct stat status {};
            if (::lstat(to.c_str(), &status) == 0) {
                continue;
            }
            if (::rename(a_from.c_str(), to.c_str()) == 0) {
                return to;
            }
            error = errno;
        }
        if (error == EXDEV) {
            if (copyAndRemove(a_from, to)) {
                return to;
            }
            continue;
        }
        if (error != EEXIST) {
            raiseCannotSave(to, std::strerror(error));
        }
    }
    raiseCannotSave(a_to, "every name up to '" + a_to.string() + "." + std::to_string(MAX_NAME_COUNTER) +
                              "' is taken");
}

}  // namespace

TextFileLogBackend::TextFileLogBackend(Settings a_settings)
    : m_settings(std::move(a_settings)), m_fileName(m_settings.fileName) {
    if (m_settings.targetFileName) {
        m_targetFileName.emplace(*m_settings.targetFileName);
    }
    if (m_settings.collector && m_settings.scan != boost::log::sinks::file::no_scan) {
        // The files stored by earlier runs count for the collector's limits,
        // and the counter goes on after the highest one found.
        LogFileNamePattern const& stored = m_targetFileName ? *m_targetFileName : m_fileName;
        m_settings.collector->scan_for_files(m_settings.scan, stored.getFileNamePattern(), &m_counter);
    }
}

TextFileLogBackend::~TextFileLogBackend() {
    if (m_state == State::held) {
        release();
    }
    try {
        if (m_settings.finalRotation) {
            rotateFile();
        } else {
            writeBuffer();
        }
    } catch (...) {
        // The program ends: nobody to tell.
    }
    closeFile();
}

void TextFileLogBackend::consume(boost::log::record_view const& /*a_record*/, string_type const& a_message) {
    if (m_state == State::held) {
        m_held.push_back(a_message);
        m_heldSize += a_message.size();
        if (m_heldSize >= MAX_HELD_SIZE) {
            release();
        }
    } else if (m_state == State::released) {
        write(a_message);
    }
}

void TextFileLogBackend::release() {
    m_state = State::released;
    std::vector<std::string> held;
    held.swap(m_held);
    m_heldSize = 0;
    for (std::string const& message : held) {
        try {
            write(message);
        } catch (...) {
            log::dropFailedRecord();
        }
    }
}

void TextFileLogBackend::discard() {
    m_state = State::discarded;
    m_held.clear();
    m_heldSize = 0;
}

void TextFileLogBackend::write(string_type const& a_message) {
    bool const missing = a_message.empty() || a_message.back() != '\n';
    bool const newline = m_settings.autoNewline == boost::log::sinks::always_insert ||
                         (m_settings.autoNewline == boost::log::sinks::insert_if_missing && missing);
    std::uintmax_t const size = a_message.size() + (newline ? 1u : 0u);
    // A rotation that fails (the new name is taken by a FIFO, say) is
    // reported once the record is written.
    std::exception_ptr rotationFailure;
    if (m_descriptor >= 0 && ((m_nmbWritten > 0 && m_nmbWritten + size >= m_settings.rotationSize) ||
                              (m_settings.timeBasedRotation && m_settings.timeBasedRotation()))) {
        try {
            rotateFile();
        } catch (std::exception const&) {
            rotationFailure = std::current_exception();
        }
    }
    if (m_descriptor < 0) {
        openNextFile();
    }
    m_buffer += a_message;
    if (newline) {
        m_buffer += '\n';
    }
    m_nmbWritten += size;
    if (m_settings.autoFlush || m_buffer.size() >= BUFFER_SIZE) {
        writeBuffer();
    }
    if (rotationFailure) {
        std::rethrow_exception(rotationFailure);
    }
}

void TextFileLogBackend::flush() { writeBuffer(); }

void TextFileLogBackend::rotateFile() {
    if (m_descriptor < 0) {
        return;
    }
    fs::path file = m_currentFile;
    try {
        writeBuffer();
    } catch (...) {
        closeFile();
        throw;
    }
    closeFile();
    if (m_targetFileName) {
        fs::path const target = m_targetFileName->makeName(m_fileCounter);
        if (target != file) {
            // Kept under its name when it cannot be renamed: the next file of
            // that name continues it.
            m_keptFile = file;
            boost::system::error_code ignored;
            fs::create_directories(target.parent_path(), ignored);
            // A FIFO, a device or a folder of that name stays as it is.
            if (std::string const reason = describeIfNotRegular(target); !reason.empty()) {
                raiseCannotSave(target, reason);
            }
            file = renameToFreeName(file, target);
            m_keptFile.clear();
        }
    }
    if (!m_settings.collector) {
        // It stays under its name: a next file of the same name (a name
        // without a counter) continues it rather than emptying it.
        m_keptFile = file;
        return;
    }
    try {
        m_settings.collector->store_file(file);
    } catch (fs::filesystem_error const& error) {
        // The target folder is no folder any more, say; the file stays
        // under its name and the next file of that name continues it.
        m_keptFile = file;
        fs::path const where = error.path1().empty() ? file : error.path1();
        boost::system::error_code ignored;
        bool const noFolder = fs::exists(where, ignored) && !fs::is_directory(where, ignored);
        raiseCannotSave(where, noFolder ? std::strerror(ENOTDIR) : error.code().message());
    }
}

void TextFileLogBackend::openNextFile() {
    fs::path const file = m_fileName.makeName(m_counter);
    m_fileCounter = m_counter++;
    // As for the logging library's sinks, a folder removed meanwhile is made again.
    boost::system::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    bool const append = m_settings.append || file == m_keptFile;
    m_keptFile.clear();
    std::string reason;
    int const descriptor = openForWriting(file, append ? OpenMode::append : OpenMode::empty, reason);
    if (descriptor < 0) {
        raiseCannotSave(file, reason);
    }
    struct stat status {};
    m_nmbWritten = append && ::fstat(descriptor, &status) == 0 ? static_cast<std::uintmax_t>(status.st_size) : 0;
    m_descriptor = descriptor;
    m_currentFile = file;
}

void TextFileLogBackend::writeBuffer() {
    if (m_descriptor < 0 || m_buffer.empty()) {
        return;
    }
    std::string data;
    data.swap(m_buffer);  // dropped when it cannot be written
    if (int const error = writeAll(m_descriptor, data.data(), data.size()); error != 0) {
        raiseCannotSave(m_currentFile, std::strerror(error));
    }
}

void TextFileLogBackend::closeFile() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
        m_currentFile.clear();
    }
}

}  // namespace base
