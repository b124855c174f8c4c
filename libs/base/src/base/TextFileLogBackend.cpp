#include "base/TextFileLogBackend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <limits>
#include <utility>

#include <boost/filesystem/operations.hpp>

#include "base/Logging.h"
#include "base/logFileOperations.h"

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

void TextFileLogBackend::release() {
    m_state = State::released;
    std::vector<std::string> held;
    held.swap(m_held);
    m_heldSize = 0;
    std::exception_ptr openFailure;
    if (m_descriptor < 0) {
        try {
            openNextFile();
        } catch (std::exception const&) {
            openFailure = std::current_exception();
        }
    }
    for (std::string const& message : held) {
        try {
            write(message);
        } catch (...) {
            log::dropFailedRecord();
        }
    }
    if (openFailure) {
        std::rethrow_exception(openFailure);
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
    // Kept under its name when it cannot be renamed or stored: the next file
    // of that name continues it.
    m_keptFile = file;
    if (m_targetFileName) {
        fs::path const target = m_targetFileName->makeName(m_fileCounter);
        if (target != file) {
            boost::system::error_code ignored;
            fs::create_directories(target.parent_path(), ignored);
            // A FIFO, a device or a folder of that name stays as it is.
            if (std::string const reason = log::describeIfNotRegular(target); !reason.empty()) {
                log::raiseCannotSave(target, reason);
            }
            m_keptFile = log::renameToFreeName(file, target);
        }
    }
    if (m_settings.collector) {
        m_keptFile = m_settings.collector->store(m_keptFile);
    }
}

void TextFileLogBackend::openNextFile() {
    fs::path file = m_fileName.makeName(m_counter);
    if (m_settings.collector && m_fileName.hasCounter()) {
        // Its files are collected: a new one never takes the name of a file
        // that exists, which the collector would then count.
        struct stat entry {};
        while (::lstat(file.c_str(), &entry) == 0 && m_counter < std::numeric_limits<unsigned>::max()) {
            file = m_fileName.makeName(++m_counter);
        }
    }
    m_fileCounter = m_counter++;
    // As for the logging library's sinks, a folder removed meanwhile is made again.
    boost::system::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    bool const append = m_settings.append || (!m_keptFile.empty() && fs::equivalent(file, m_keptFile, ignored));
    m_keptFile.clear();
    std::string reason;
    int const descriptor = log::openForWriting(file, append ? log::OpenMode::append : log::OpenMode::empty, reason);
    if (descriptor < 0) {
        log::raiseCannotSave(file, reason);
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
