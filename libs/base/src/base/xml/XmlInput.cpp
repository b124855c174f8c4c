#include "base/xml/XmlInput.h"

#include <algorithm>
#include <cstring>

namespace base {

namespace {

using Traits = std::char_traits<char>;

// The most room made for a document at once, before it is read.
constexpr std::size_t MAX_FIRST_ROOM = std::size_t(64) << 20;

}  // namespace

XmlInput::XmlInput(std::streambuf& a_source, bool a_mayHandBack, std::size_t a_sizeHint)
    : m_source(a_source), m_mayHandBack(a_mayHandBack) {
    // A stream held in memory tells its size by what it has ready.
    std::streamsize const ready = a_mayHandBack ? a_source.in_avail() : 0;
    std::size_t const size = std::max(a_sizeHint, ready > 0 ? static_cast<std::size_t>(ready) : 0);
    // One byte more, which meets the end of the stream.
    reserve(std::min(std::max(size + 1, BLOCK_SIZE), MAX_FIRST_ROOM));
}

void XmlInput::reserve(std::size_t a_size) {
    if (a_size <= m_capacity) {
        return;
    }
    std::size_t const capacity = std::max(a_size, 2 * m_capacity);
    std::unique_ptr<char[]> larger(new char[capacity]);
    if (m_size > 0) {
        std::memcpy(larger.get(), m_data.get(), m_size);
    }
    m_retired = std::move(m_data);
    m_data = std::move(larger);
    m_capacity = capacity;
}

void XmlInput::readMore(std::size_t a_atLeast) {
    m_retired.reset();
    // A block at least; an input that may hand back takes more than its
    // stream holds ready only while it has fewer than asked for. Where the
    // room made holds what is asked for, no more is read at a time: the room
    // made for the document's size is not outgrown (and copied) at its end.
    std::size_t const block = std::max(a_atLeast, BLOCK_SIZE);
    std::size_t const room = m_capacity - m_size;
    std::size_t const target = room >= a_atLeast && room > 0 ? std::min(room, block) : block;
    std::size_t read = 0;
    reserve(m_size + target);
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
        std::streamsize const got = m_source.sgetn(m_data.get() + m_size, chunk);
        m_size += static_cast<std::size_t>(got);
        m_takenFromBuffer += static_cast<std::size_t>(got);
        read += static_cast<std::size_t>(got);
        m_complete = got < chunk;
    }
}

bool XmlInput::cut(std::size_t a_from, std::size_t a_to, bool a_isText) {
    if (!m_cuts.add(a_from, std::string_view(m_data.get() + a_from, a_to - a_from), a_isText)) {
        return false;
    }
    std::memmove(m_data.get() + a_from, m_data.get() + a_to, m_size - a_to);
    m_size -= a_to - a_from;
    return true;
}

std::unique_ptr<char[]> XmlInput::release() {
    m_retired.reset();
    m_size = 0;
    m_capacity = 0;
    return std::move(m_data);
}

bool XmlInput::handBack(std::size_t a_offset) {
    std::size_t const excess = m_size - a_offset;
    if (!m_mayHandBack || excess > m_takenFromBuffer) {
        return false;
    }
    // Within the stream's buffer: putting back only moves its position.
    for (std::size_t at = m_size; at > a_offset; --at) {
        if (Traits::eq_int_type(m_source.sputbackc(m_data[at - 1]), Traits::eof())) {
            return false;
        }
    }
    m_size = a_offset;
    m_complete = true;
    return true;
}

}  // namespace base
