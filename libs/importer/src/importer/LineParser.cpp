#include "importer/LineParser.h"

#include <cstring>
#include <streambuf>

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "importer/readerSupport.h"

namespace importer {

namespace {

// The get area of a stream buffer, which its public interface leaves hidden:
// lines are taken from it a block at a time.
struct GetArea : std::streambuf {
    static char* next(std::streambuf& a_buffer) { return (a_buffer.*&GetArea::gptr)(); }
    static char* end(std::streambuf& a_buffer) { return (a_buffer.*&GetArea::egptr)(); }
    static void advance(std::streambuf& a_buffer, std::size_t a_count) {
        (a_buffer.*&GetArea::gbump)(static_cast<int>(a_count));
    }
};

}  // namespace

LineParser::Exception::Exception(unsigned a_line, std::string a_message)
    : base::Exception(base::stringtools::concat("Error in line ", a_line, ": ", a_message)) {}

LineParser::LineParser(std::istream& a_stream, std::size_t a_maxLineLength)
    : m_stream(a_stream), m_maxLineLength(a_maxLineLength) {
    readLine();
}

LineParser::operator bool() const { return !m_stream.fail(); }

std::string LineParser::getLine() {
    if (!m_fault.empty()) {
        base::raise<Exception>(m_lineCounter, m_fault);
    }
    std::string line;
    if (m_stream.good()) {
        line.swap(m_lookAhead);
    } else {
        // At the end of the input the look-ahead keeps its text.
        line = m_lookAhead;
    }
    readLine();
    return line;
}

std::uint64_t LineParser::takeEmptyLines() {
    std::uint64_t taken = 0;
    while (*this && m_fault.empty() && m_lookAhead.empty()) {
        if (!m_stream.good()) {
            getLine();
            ++taken;
            continue;
        }
        // The look-ahead line, then the line feeds that follow it at once.
        std::uint64_t run = 0;
        std::streambuf& input = *m_stream.rdbuf();
        while (true) {
            char* const next = GetArea::next(input);
            char* const end = GetArea::end(input);
            if (next == end) {
                if (input.sgetc() == std::char_traits<char>::eof() || GetArea::next(input) == GetArea::end(input)) {
                    break;
                }
                continue;
            }
            char const* stop = next;
            while (stop != end && *stop == '\n') {
                ++stop;
            }
            run += static_cast<std::uint64_t>(stop - next);
            GetArea::advance(input, static_cast<std::size_t>(stop - next));
            if (stop != end) {
                break;
            }
        }
        taken += 1 + run;
        m_lineCounter += static_cast<unsigned>(run);
        readLine();
    }
    return taken;
}

void LineParser::expectLine(std::string a_expected) {
    if (getLine() != a_expected) {
        throwException("Expected: " + a_expected + "\n");
    }
}

void LineParser::throwException(std::string const& a_message) const {
    base::raise<Exception>(m_lineCounter - 1, a_message);
}

// Takes the bytes of the line from the block: up to and with the line feed
// that ends the line, a NUL byte, or the byte that makes the line longer than
// its longest length. Returns the number of bytes taken; a_ended tells whether
// the line ended in the block.
std::size_t LineParser::takeFrom(char const* a_data, std::size_t a_size, bool& a_ended) {
    std::size_t const room = m_maxLineLength - m_lookAhead.size();
    std::size_t const size = room < a_size ? room + 1 : a_size;
    auto const* const lineFeed = static_cast<char const*>(std::memchr(a_data, '\n', size));
    std::size_t const before = lineFeed == nullptr ? size : static_cast<std::size_t>(lineFeed - a_data);
    auto const* const nul = static_cast<char const*>(std::memchr(a_data, '\0', before));
    if (nul != nullptr) {
        m_lookAhead.append(a_data, nul);
        m_fault = base::stringtools::concat("a NUL byte at column ", m_lookAhead.size() + 1,
                                            ", which no text file holds");
        a_ended = true;
        return static_cast<std::size_t>(nul - a_data) + 1;
    }
    if (lineFeed != nullptr) {
        m_lookAhead.append(a_data, lineFeed);
        a_ended = true;
        return before + 1;
    }
    if (size > room) {
        m_lookAhead.append(a_data, room);
        m_fault = base::stringtools::concat("the line is longer than ", m_maxLineLength,
                                            " bytes, the most a line may hold; it begins '", shownToken(m_lookAhead),
                                            "'");
        a_ended = true;
        return size;
    }
    m_lookAhead.append(a_data, size);
    a_ended = false;
    return size;
}

// As std::getline reads a line (the stream fails when not a single character
// could be taken), but judging each byte as it is taken, so that reading
// stops at a fault. The bytes are taken from the stream buffer's block where
// it has one, else one at a time.
void LineParser::readLine() {
    ++m_lineCounter;
    if (!m_stream.good()) {
        m_stream.setstate(std::ios::failbit);
        return;
    }
    m_lookAhead.clear();
    std::streambuf& input = *m_stream.rdbuf();
    std::ios::iostate state = std::ios::goodbit;
    bool taken = false;
    bool ended = false;
    while (!ended) {
        char* const next = GetArea::next(input);
        char* const end = GetArea::end(input);
        if (next != end) {
            GetArea::advance(input, takeFrom(next, static_cast<std::size_t>(end - next), ended));
            taken = true;
            continue;
        }
        if (input.sgetc() == std::char_traits<char>::eof()) {
            state |= std::ios::eofbit;
            break;
        }
        if (GetArea::next(input) == GetArea::end(input)) {
            char const character = std::char_traits<char>::to_char_type(input.sbumpc());
            takeFrom(&character, 1, ended);
            taken = true;
        }
    }
    if (!taken) {
        state |= std::ios::failbit;
    }
    if (!m_fault.empty()) {
        std::string().swap(m_lookAhead);
    }
    m_stream.setstate(state);
}

}  // namespace importer
