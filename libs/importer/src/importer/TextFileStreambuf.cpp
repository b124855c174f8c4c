#include "importer/TextFileStreambuf.h"

namespace importer {

namespace {
constexpr std::size_t BLOCK_SIZE = 64 * 1024;
}  // namespace

TextFileStreambuf::TextFileStreambuf() : m_buffer(BLOCK_SIZE + 1) {}

bool TextFileStreambuf::open(boost::filesystem::path const& a_path) {
    return m_file.open(a_path.c_str(), std::ios::in | std::ios::binary) != nullptr;
}

TextFileStreambuf::int_type TextFileStreambuf::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    char* const data = m_buffer.data();
    while (true) {
        std::size_t length = 0;
        if (m_pendingCarriageReturn) {
            data[length++] = '\r';
            m_pendingCarriageReturn = false;
        }
        std::streamsize const read = m_file.sgetn(data + length, static_cast<std::streamsize>(BLOCK_SIZE));
        bool const atEnd = read <= 0;
        if (!atEnd) {
            length += static_cast<std::size_t>(read);
        }
        if (length == 0) {
            return traits_type::eof();
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < length; ++i) {
            if (data[i] == '\r') {
                if (i + 1 < length) {
                    if (data[i + 1] == '\n') {
                        continue;
                    }
                } else if (!atEnd) {
                    // The next block decides.
                    m_pendingCarriageReturn = true;
                    continue;
                }
            }
            data[kept++] = data[i];
        }
        if (kept > 0) {
            setg(data, data, data + kept);
            return traits_type::to_int_type(*data);
        }
    }
}

}  // namespace importer
