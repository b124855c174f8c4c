#include "base/XmlInput.h"

#include <algorithm>

namespace base {

namespace {
using Traits = std::char_traits<char>;
}  // namespace

XmlInput::XmlInput(std::streambuf& a_source, bool a_mayHandBack) : m_source(a_source), m_mayHandBack(a_mayHandBack) {
    // On the heap from the start, so that a move keeps the bytes in place.
    m_text.reserve(BLOCK_SIZE);
}

void XmlInput::reserve(std::size_t a_size) {
    if (a_size <= m_text.capacity()) {
        return;
    }
    std::string larger;
    larger.reserve(std::max(a_size, 2 * m_text.capacity()));
    larger.append(m_text);
    m_retired = std::move(m_text);
    m_text = std::move(larger);
}

void XmlInput::readMore(std::size_t a_atLeast) {
    m_retired = std::string();
    // A block at least; an input that may hand back takes more than its
    // stream holds ready only while it has fewer than asked for.
    std::size_t const target = std::max(a_atLeast, BLOCK_SIZE);
    std::size_t read = 0;
    reserve(m_text.size() + target);
    while (read < a_atLeast && !m_complete) {
        auto chunk = static_cast<std::streamsize>(target - read);
        if (m_mayHandBack) {
            std::streamsize ready = m_source.in_avail();
            if (ready <= 0) {
                if (Traits::eq_int_type(m_source.sgetc(), Traits::eof())) {
                    m_complete = true;
                    break;
                }
                m_takenFromBuffer = 0;
                ready = std::max<std::streamsize>(m_source.in_avail(), 1);
            }
            chunk = std::min(chunk, ready);
        }
        std::size_t const size = m_text.size();
        m_text.resize(size + static_cast<std::size_t>(chunk));
        std::streamsize const got = m_source.sgetn(&m_text[size], chunk);
        m_text.resize(size + static_cast<std::size_t>(got));
        m_takenFromBuffer += static_cast<std::size_t>(got);
        read += static_cast<std::size_t>(got);
        m_complete = got < chunk;
    }
}

bool XmlInput::handBack(std::size_t a_offset) {
    std::size_t const excess = m_text.size() - a_offset;
    if (!m_mayHandBack || excess > m_takenFromBuffer) {
        return false;
    }
    // Within the stream's buffer: putting back only moves its position.
    for (std::size_t at = m_text.size(); at > a_offset; --at) {
        if (Traits::eq_int_type(m_source.sputbackc(m_text[at - 1]), Traits::eof())) {
            return false;
        }
    }
    m_text.resize(a_offset);
    m_complete = true;
    return true;
}

}  // namespace base
