#include "base/log/TextFileLogBackend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <iterator>
#include <limits>
#include <utility>

#include <boost/filesystem/operations.hpp>

#include "base/core/Logger.h"
#include "base/log/logFileOperations.h"

namespace base {

namespace fs = boost::filesystem;

namespace {

// Records are written in blocks of this size, or one by one with AutoFlush.
constexpr std::size_t BUFFER_SIZE = 8192;

}  // namespace

TextFileLogBackend::TextFileLogBackend(Settings a_settings)
    : m_settings(std::move(a_settings)), m_fileName(m_settings.fileName) {
    if (m_settings.targetFileName) {
        m_targetFileName.emplace(*m_settings.targetFileName);
    }
    if (m_settings.collector && m_settings.scan == boost::log::sinks::file::scan_matching) {
        // The counter goes on after the highest one of the files there.
        m_counter = m_settings.collector->findNextCounter(m_targetFileName ? *m_targetFileName : m_fileName);
    }
}

TextFileLogBackend::~TextFileLogBackend() {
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
        if (m_heldSize + a_message.size() > MAX_HELD_SIZE) {
            ++m_nmbDropped;
            return;
        }
        m_held.push_back(a_message);
        m_heldSize += a_message.size();
    } else if (m_state == State::released) {
        write(a_message);
    }
}

std::string TextFileLogBackend::makeFirstFile(log::FileDoor const& a_door) {
    if (m_descriptor >= 0) {
        return {};
    }
    std::string refusal;
    try {
        if (openNextFile(a_door, true, refusal)) {
            return {};
        }
    } catch (std::exception const& e) {
        return e.what();
    }
    return refusal;
}

void TextFileLogBackend::release(log::FileDoor a_door) {
    m_door = std::move(a_door);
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

std::string TextFileLogBackend::takeNotice() {
    m_hasNotice = false;
    std::string notice;
    notice.swap(m_notice);
    return notice;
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
        if (std::string refusal; !openNextFile(m_door, false, refusal)) {
            tellDropped(refusal);
            if (rotationFailure) {
                std::rethrow_exception(rotationFailure);
            }
            return;
        }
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
    fs::path const file = m_currentFile;
    try {
        writeBuffer();
    } catch (...) {
        closeFile();
        throw;
    }
    closeFile();
    // A file put in its place since is not the sink's: it is neither renamed
    // nor stored.
    struct stat there {};
    if (::stat(file.c_str(), &there) != 0 || !(Identity{there.st_dev, there.st_ino} == m_currentIdentity)) {
        m_ownFiles.erase(file);
        return;
    }
    // Kept under its name when it cannot be renamed or stored: the next file
    // of that name continues it.
    fs::path kept = file;
    if (m_targetFileName) {
        fs::path const target = m_targetFileName->makeName(m_fileCounter);
        if (target != file) {
            if (m_door) {
                // No folder is made where the run needs a file or reads.
                if (log::FileRefusal const refusal = m_door("TargetFileName", target); refusal.wholeFolder) {
                    log::raiseCannotSave(target, refusal.reason);
                }
            }
            boost::system::error_code ignored;
            fs::create_directories(target.parent_path(), ignored);
            // A FIFO, a device or a folder of that name stays as it is.
            if (std::string const reason = log::describeIfNotRegular(target); !reason.empty()) {
                log::raiseCannotSave(target, reason);
            }
            kept = log::renameToFreeName(file, target, m_door, "TargetFileName");
            m_ownFiles.erase(file);
        }
    }
    if (m_settings.collector) {
        if (m_settings.collector->store(kept, m_door) != file) {
            m_ownFiles.erase(file);
        }
    }
}

bool TextFileLogBackend::openNextFile(log::FileDoor const& a_door, bool a_atTheCheck, std::string& a_refusal) {
    bool const hasCounter = m_fileName.hasCounter();
    for (;;) {
        if (hasCounter && m_counter == std::numeric_limits<unsigned>::max()) {
            a_refusal = "Cannot save '" + m_fileName.makeName(m_counter).string() + "': every name of '" +
                        m_settings.fileName.string() + "' up to it is taken";
            return false;
        }
        fs::path const file = m_fileName.makeName(m_counter);
        m_fileCounter = m_counter++;
        if (a_door) {
            if (log::FileRefusal const refusal = a_door("FileName", file); !refusal.reason.empty()) {
                if (hasCounter && !refusal.wholeFolder) {
                    continue;
                }
                a_refusal = refusal.reason;
                return false;
            }
        }
        // As for the logging library's sinks, a folder removed meanwhile is made again.
        boost::system::error_code ignored;
        fs::create_directories(file.parent_path(), ignored);
        std::string reason;
        int descriptor = -1;
        bool created = false;
        if (a_atTheCheck && !hasCounter) {
            // The file that the check found fit: emptied, or appended to.
            descriptor = log::openForWriting(file, m_settings.append ? log::OpenMode::append : log::OpenMode::empty,
                                             reason);
        } else {
            descriptor = log::openForWriting(file, log::OpenMode::create, reason);
            created = descriptor >= 0;
            if (descriptor < 0 && errno == EEXIST) {
                descriptor = openOwnFile(file);
                if (descriptor < 0) {
                    if (hasCounter) {
                        continue;
                    }
                    a_refusal = "Cannot save '" + file.string() + "': a file the sink did not make has that name";
                    return false;
                }
            }
        }
        if (descriptor < 0) {
            log::raiseCannotSave(file, reason);
        }
        struct stat status {};
        bool const known = ::fstat(descriptor, &status) == 0;
        m_nmbWritten = !created && known ? static_cast<std::uintmax_t>(status.st_size) : 0;
        m_currentIdentity = known ? Identity{status.st_dev, status.st_ino} : Identity{};
        m_descriptor = descriptor;
        m_currentFile = file;
        if (!hasCounter) {
            noteOwnFile(file);
        }
        return true;
    }
}

int TextFileLogBackend::openOwnFile(fs::path const& a_file) const {
    auto const own = m_ownFiles.find(a_file);
    struct stat there {};
    if (own == m_ownFiles.end() || ::stat(a_file.c_str(), &there) != 0 ||
        !(own->second == Identity{there.st_dev, there.st_ino})) {
        return -1;
    }
    std::string ignored;
    int const descriptor = log::openForWriting(a_file, log::OpenMode::append, ignored);
    struct stat status {};
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && own->second == Identity{status.st_dev, status.st_ino}) {
        return descriptor;
    }
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return -1;
}

void TextFileLogBackend::noteOwnFile(fs::path const& a_file) {
    m_ownFiles[a_file] = m_currentIdentity;
    // Files removed or replaced since (by the collector, say) are forgotten
    // now and then, so that the list grows only with the files there.
    if (m_ownFiles.size() > 2 * m_nmbOwnFilesChecked + 16) {
        for (auto own = m_ownFiles.begin(); own != m_ownFiles.end();) {
            struct stat there {};
            bool const stays = ::stat(own->first.c_str(), &there) == 0 &&
                               own->second == Identity{there.st_dev, there.st_ino};
            own = stays ? std::next(own) : m_ownFiles.erase(own);
        }
        m_nmbOwnFilesChecked = m_ownFiles.size();
    }
}

void TextFileLogBackend::tellDropped(std::string const& a_reason) {
    if (m_dropTold) {
        return;
    }
    m_dropTold = true;
    m_notice = "Sink [Sinks." + m_settings.sinkName + "] drops its records: " + a_reason;
    std::cerr << m_notice << std::endl;
    m_hasNotice = true;
}

void TextFileLogBackend::writeBuffer() {
    if (m_descriptor < 0 || m_buffer.empty()) {
        return;
    }
    std::string data;
    data.swap(m_buffer);  // dropped when it cannot be written
    if (int const error = log::writeAll(m_descriptor, data.data(), data.size()); error != 0) {
        log::raiseCannotSave(m_currentFile, std::strerror(error));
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
