/*
 * Feeds a stream with the text of a file, one judged block at a time. Opening resets all state;
 * underflow then reads a block and passes it to judgeLines or judgeBytes, which move the shared
 * line and column on and return where the usable text ends. When a byte or a read ends the text
 * early, stop records the reason and place and closes the file, so the text before it is still
 * handed out and the next underflow reports the end. Callers therefore have to ask for the stop
 * after reading, as the stream itself shows only an end of file.
 */
#include "zqVeltrinAdapter/SiteTextBuffer.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/files/fileAccess.h"
#include "base/files/regularFile.h"
#include "zqVeltrinAdapter/Exception.h"

namespace zqVeltrinAdapter {

namespace {
constexpr std::size_t BLOCK_SIZE = 64 * 1024;
}  // namespace

SiteTextBuffer::SiteTextBuffer() : m_buffer(BLOCK_SIZE) {}

SiteTextBuffer::SiteTextBuffer(boost::filesystem::path const& a_path) : SiteTextBuffer() { openOrRaise(a_path); }

SiteTextBuffer::~SiteTextBuffer() { close(); }

void SiteTextBuffer::close() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        // The value -1 makes a second close harmless and also ends the read loop in underflow.
        m_descriptor = -1;
    }
}

bool SiteTextBuffer::open(boost::filesystem::path const& a_path) {
    close();
    // Empties the get area, so that no text of a file opened earlier is handed out.
    setg(nullptr, nullptr, nullptr);
    m_line = 1;
    m_column = 0;
    m_afterCarriageReturn = false;
    m_skipLineFeed = false;
    m_stop = Stop::None;
    m_stopLine = 0;
    m_stopColumn = 0;
    m_readError = 0;
    m_nmbBytesRead = 0;
    bool isDirectory = false;
    m_descriptor = base::openRegularFile(a_path.c_str(), m_openError, isDirectory);
    return m_descriptor >= 0;
}

void SiteTextBuffer::openOrRaise(boost::filesystem::path const& a_path) {
    if (open(a_path)) {
        return;
    }
    // An error number of 0 after a failed open means that the file is there but is no regular
    // file.
    if (m_openError != 0) {
        base::raiseCannotOpen(a_path, m_openError);
    }
    base::raiseNotRegularFile(a_path);
}

void SiteTextBuffer::stop(Stop a_stop, std::size_t a_column) {
    m_stop = a_stop;
    m_stopLine = m_line;
    m_stopColumn = a_column;
    close();
}

SiteTextBuffer::int_type SiteTextBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    char* const data = m_buffer.data();
    // Loops because a block may leave nothing to hand out, such as a lone LF that completes a CR
    // LF split between two blocks. Returning the end there would cut the text short.
    while (m_descriptor >= 0) {
        ssize_t const nmbRead = base::readSome(m_descriptor, data, BLOCK_SIZE);
        if (nmbRead < 0) {
            // Saved before stop, whose closing of the file may change errno.
            m_readError = errno;
            stop(Stop::ReadError, m_column + 1);
            break;
        }
        if (nmbRead == 0) {
            close();
            break;
        }
        m_nmbBytesRead += static_cast<std::uint64_t>(nmbRead);
        std::size_t const size = static_cast<std::size_t>(nmbRead);
        char* const end = std::memchr(data, '\r', size) == nullptr ? judgeLines(data, size) : judgeBytes(data, size);
        char* const begin = data + (m_skipLineFeed ? 1 : 0);
        m_skipLineFeed = false;
        if (begin < end) {
            setg(begin, begin, end);
            return traits_type::to_int_type(*begin);
        }
    }
    return traits_type::eof();
}

char* SiteTextBuffer::judgeLines(char* a_data, std::size_t a_size) {
    // An LF right after a CR that ended the last block belongs to its line end.
    m_skipLineFeed = m_afterCarriageReturn && a_data[0] == '\n';
    m_afterCarriageReturn = false;
    // Finding the NUL byte first limits the scan to the text before it. A line that grows too long
    // before that point still stops the text first.
    char const* const nul = static_cast<char const*>(std::memchr(a_data, '\0', a_size));
    char* const end = a_data + (nul != nullptr ? nul - a_data : a_size);
    for (char* line = a_data + (m_skipLineFeed ? 1 : 0); line < end;) {
        if (*line == '\n') {
            // A run of line feeds ends lines without a byte: counted at once.
            char* next = line;
            while (next < end && *next == '\n') {
                ++next;
            }
            m_line += static_cast<unsigned>(next - line);
            m_column = 0;
            line = next;
            continue;
        }
        char* const lineFeed = static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        std::size_t const length = static_cast<std::size_t>((lineFeed != nullptr ? lineFeed : end) - line);
        // m_column never exceeds LONGEST_LINE here, so the subtraction cannot wrap. With 65000
        // bytes of the line already read and 1000 more in this block, 536 are handed out and the
        // stop is at column 65537.
        if (m_column + length > LONGEST_LINE) {
            std::size_t const allowed = LONGEST_LINE - m_column;
            stop(Stop::LongLine, LONGEST_LINE + 1);
            return line + allowed;
        }
        if (lineFeed == nullptr) {
            // The line goes on in the next block, so its length so far is carried over.
            m_column += length;
            break;
        }
        ++m_line;
        m_column = 0;
        line = lineFeed + 1;
    }
    if (nul != nullptr) {
        stop(Stop::NulByte, m_column + 1);
    }
    return end;
}

// Compacts the block in place: kept never passes at, so no byte is overwritten before it is read.
// "a\r\nb" becomes "a\nb", with the CR written as LF and the LF after it dropped.
char* SiteTextBuffer::judgeBytes(char* a_data, std::size_t a_size) {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < a_size; ++at) {
        char const byte = a_data[at];
        if (byte == '\n' || byte == '\r') {
            bool const endedByCarriageReturn = byte == '\n' && m_afterCarriageReturn;
            m_afterCarriageReturn = byte == '\r';
            if (!endedByCarriageReturn) {
                a_data[kept++] = '\n';
                ++m_line;
                m_column = 0;
            }
            continue;
        }
        m_afterCarriageReturn = false;
        if (byte == '\0') {
            stop(Stop::NulByte, m_column + 1);
            break;
        }
        if (++m_column > LONGEST_LINE) {
            stop(Stop::LongLine, m_column);
            break;
        }
        a_data[kept++] = byte;
    }
    return a_data + kept;
}

void SiteTextBuffer::skipRest() {
    while (sgetc() != traits_type::eof()) {
        // Marks the whole block as read, so that the next sgetc has to call underflow for a new
        // one.
        setg(eback(), egptr(), egptr());
    }
}

std::string SiteTextBuffer::describeStop() const {
    switch (m_stop) {
        case Stop::None:
            break;
        case Stop::NulByte:
            return base::stringtools::concat("it holds a NUL byte at line ", m_stopLine, ", column ", m_stopColumn,
                                             ", which no text file holds");
        case Stop::LongLine:
            return base::stringtools::concat("line ", m_stopLine, " is longer than ", LONGEST_LINE,
                                             " bytes, far longer than any line of a site file");
        case Stop::ReadError:
            return base::systemReason(m_readError);
    }
    return std::string();
}

void SiteTextBuffer::raiseStop(boost::filesystem::path const& a_path) const {
    // A failed read is raised with the system's error number, apart from faults in the file's
    // content.
    if (m_stop == Stop::ReadError) {
        base::raiseCannotRead(a_path, m_readError);
    }
    base::raise<Exception>(base::stringtools::concat("Cannot read ", a_path, ": ", describeStop()));
}

}  // namespace zqVeltrinAdapter
