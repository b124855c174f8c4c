/*
 * Supplies a stream with the text of a file block by block, changing the line ends within the
 * buffer. open drops the state of the file before and obtains a descriptor; underflow then refills
 * the buffer whenever its characters are used up. Two flags carry what is known of a CR from one
 * block to the next. A failed read looks like the end of the file to the stream, so
 * assertReadWhole has to be called after reading to tell them apart.
 */
#include "importer/TextFileStreambuf.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "base/files/fileAccess.h"
#include "base/files/regularFile.h"

namespace importer {

namespace {
constexpr std::size_t BLOCK_SIZE = 64 * 1024;
}  // namespace

// The extra byte takes a CR held back from the block before, in front of a full new block.
TextFileStreambuf::TextFileStreambuf(LineEnds a_lineEnds) : m_buffer(BLOCK_SIZE + 1), m_lineEnds(a_lineEnds) {}

TextFileStreambuf::~TextFileStreambuf() { close(); }

void TextFileStreambuf::close() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

bool TextFileStreambuf::open(boost::filesystem::path const& a_path) {
    close();
    // With no characters left from an earlier file, the first read goes to underflow.
    setg(nullptr, nullptr, nullptr);
    m_pendingCarriageReturn = false;
    m_afterCarriageReturn = false;
    m_notRegularFile = false;
    m_readError = 0;
    m_openError.clear();

    bool isDirectory = false;
    m_descriptor = base::openRegularFile(a_path.c_str(), m_openErrno, isDirectory);
    if (m_descriptor < 0) {
        // No descriptor and no errno together mean that the path was refused for not being a
        // regular file.
        m_notRegularFile = m_openErrno == 0;
        m_openError = m_notRegularFile ? "not a regular file" : base::systemReason(m_openErrno);
        return false;
    }
    return true;
}

bool TextFileStreambuf::openOrRaise(boost::filesystem::path const& a_path) {
    if (open(a_path)) {
        return true;
    }
    if (m_openErrno != 0) {
        base::raiseCannotOpen(a_path, m_openErrno);
    }
    return false;
}

void TextFileStreambuf::assertReadWhole(boost::filesystem::path const& a_path) const {
    if (m_readError != 0) {
        base::raiseCannotRead(a_path, m_readError);
    }
}

TextFileStreambuf::int_type TextFileStreambuf::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    if (m_descriptor < 0 || m_readError != 0) {
        return traits_type::eof();
    }
    char* const data = m_buffer.data();
    while (true) {
        std::size_t length = 0;
        if (m_pendingCarriageReturn) {
            data[length++] = '\r';
            m_pendingCarriageReturn = false;
        }
        ssize_t const read = base::readSome(m_descriptor, data + length, BLOCK_SIZE);
        // A read error ends the input as the end of the file does; it is kept
        // for the reader's caller to tell.
        if (read < 0) {
            m_readError = errno;
        }
        bool const atEnd = read <= 0;
        if (!atEnd) {
            length += static_cast<std::size_t>(read);
        }
        // Reached only at the end with no CR held back; a held CR makes the length 1 and is still
        // delivered.
        if (length == 0) {
            return traits_type::eof();
        }
        // A block without a CR is handed out as it is, unless the last one ended in a CR: then an
        // LF at its start may have to go.
        if (!m_afterCarriageReturn && std::memchr(data, '\r', length) == nullptr) {
            setg(data, data, data + length);
            return traits_type::to_int_type(*data);
        }
        // Grows by at most one per character looked at, so writing never overtakes reading in the
        // shared buffer.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < length; ++i) {
            char const character = data[i];
            if (character == '\r') {
                if (m_lineEnds == LineEnds::Any) {
                    // An LF right after it belongs to the same line end.
                    data[kept++] = '\n';
                    m_afterCarriageReturn = true;
                    continue;
                }
                if (i + 1 < length) {
                    if (data[i + 1] == '\n') {
                        continue;
                    }
                } else if (!atEnd) {
                    // The next block decides.
                    m_pendingCarriageReturn = true;
                    continue;
                }
            } else if (character == '\n' && m_afterCarriageReturn) {
                m_afterCarriageReturn = false;
                continue;
            }
            m_afterCarriageReturn = false;
            data[kept++] = character;
        }
        // A block can shrink to nothing, such as a lone LF after a CR. Reporting the end here
        // would cut the file short, so the next block is read.
        if (kept > 0) {
            setg(data, data, data + kept);
            return traits_type::to_int_type(*data);
        }
    }
}

}  // namespace importer
