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

std::string TextFileLogBackend::makeFirstFile(log::LogFileDoor const& a_door) {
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

void TextFileLogBackend::release(std::shared_ptr<log::LogFileDoor const> a_door) {
    m_door = a_door ? std::move(a_door) : std::make_shared<log::LogFileDoor const>();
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
    ++m_nmbRecords;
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
        if (std::string refusal; !openNextFile(*m_door, false, refusal)) {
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
    log::FileIdentity const identity = m_currentIdentity;
    try {
        writeBuffer();
    } catch (...) {
        closeFile();
        throw;
    }
    closeFile();
    // A file put in its place since is not the sink's: it is neither renamed
    // nor stored (the door sees to it).
    if (!m_door) {
        return;
    }
    // Kept under its name when it cannot be renamed or stored: the next file
    // of that name continues it.
    fs::path kept = file;
    log::FileIdentity keptIdentity = identity;  // a copy's across file systems
    if (m_targetFileName) {
        fs::path const target = m_targetFileName->makeName(m_fileCounter);
        if (target != file) {
            boost::optional<fs::path> const renamed =
                m_door->rename(m_settings.sinkName, "TargetFileName", file, identity, target, &keptIdentity);
            m_ownFiles.erase(file);
            if (!renamed) {
                return;
            }
            kept = *renamed;
        }
    }
    if (m_settings.collector) {
        if (m_settings.collector->store(kept, keptIdentity, *m_door, m_settings.sinkName) != file) {
            m_ownFiles.erase(file);
        }
    }
}

bool TextFileLogBackend::openNextFile(log::LogFileDoor const& a_door, bool a_atTheCheck, std::string& a_refusal) {
    using Mode = log::LogFileDoor::OpenMode;
    bool const hasCounter = m_fileName.hasCounter();
    for (;;) {
        if (hasCounter && m_counter == std::numeric_limits<unsigned>::max()) {
            a_refusal = "Cannot save '" + m_fileName.makeName(m_counter).string() + "': every name of '" +
                        m_settings.fileName.string() + "' up to it is taken";
            return false;
        }
        fs::path const file = m_fileName.makeName(m_counter);
        m_fileCounter = m_counter++;
        // At the check the file of a name without a counter that the check
        // found fit is emptied, or appended to; any other name only takes a
        // new file or the sink's own.
        Mode const mode = a_atTheCheck && !hasCounter ? (m_settings.append ? Mode::append : Mode::empty)
                                                       : Mode::create;
        auto const own = m_ownFiles.find(file);
        log::LogFileDoor::Opened const opened =
            a_door.open(m_settings.sinkName, file, mode, own != m_ownFiles.end() ? &own->second : nullptr);
        if (opened.descriptor < 0) {
            // A name taken or refused: a counter goes on to the next one.
            if (hasCounter && !opened.refusal.wholeFolder) {
                continue;
            }
            a_refusal = opened.taken
                            ? "Cannot save '" + file.string() + "': a file the sink did not make has that name"
                            : opened.refusal.reason;
            return false;
        }
        m_nmbWritten = opened.size;
        m_currentIdentity = opened.identity;
        m_descriptor = opened.descriptor;
        m_currentFile = file;
        if (!hasCounter) {
            noteOwnFile(file);
        }
        return true;
    }
}

void TextFileLogBackend::noteOwnFile(fs::path const& a_file) {
    m_ownFiles[a_file] = m_currentIdentity;
    // Files removed or replaced since (by the collector, say) are forgotten
    // now and then, so that the list grows only with the files there.
    if (m_ownFiles.size() > 2 * m_nmbOwnFilesChecked + 16) {
        for (auto own = m_ownFiles.begin(); own != m_ownFiles.end();) {
            own = log::LogFileDoor::isStill(own->first, own->second) ? std::next(own) : m_ownFiles.erase(own);
        }
        m_nmbOwnFilesChecked = m_ownFiles.size();
    }
}

void TextFileLogBackend::tellDropped(std::string const& a_reason) {
    if (m_dropTold) {
        return;
    }
    m_dropTold = true;
    m_notice = "Sink [Sinks." + m_settings.sinkName + "] drops its records from record " +
               std::to_string(m_nmbRecords) + " on while no file can be had: " + a_reason;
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
