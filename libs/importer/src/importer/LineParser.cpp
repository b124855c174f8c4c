#include "importer/LineParser.h"

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "importer/readerSupport.h"

namespace importer {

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

void LineParser::expectLine(std::string a_expected) {
    if (getLine() != a_expected) {
        throwException("Expected: " + a_expected + "\n");
    }
}

void LineParser::throwException(std::string const& a_message) const {
    base::raise<Exception>(m_lineCounter - 1, a_message);
}

// As std::getline reads a line (the stream fails when not a single character
// could be taken), but a byte at a time, so that reading stops at a fault.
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
    while (true) {
        int const character = input.sbumpc();
        if (character == std::char_traits<char>::eof()) {
            state |= std::ios::eofbit;
            break;
        }
        taken = true;
        if (character == '\n') {
            break;
        }
        if (character == '\0') {
            m_fault = base::stringtools::concat("a NUL byte at column ", m_lookAhead.size() + 1,
                                                ", which no text file holds");
            break;
        }
        if (m_lookAhead.size() == m_maxLineLength) {
            m_fault = base::stringtools::concat("the line is longer than ", m_maxLineLength,
                                                " bytes, the most a line may hold; it begins '",
                                                shownToken(m_lookAhead), "'");
            break;
        }
        m_lookAhead.push_back(static_cast<char>(character));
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
