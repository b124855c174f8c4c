#include "zqVeltrinAdapter/LineParser.h"

#include "base/core/raise.h"
#include "base/core/stringtools.h"

namespace zqVeltrinAdapter {

LineParser::Exception::Exception(unsigned a_line, std::string const& a_message)
    : base::Exception(base::stringtools::concat("Error in line ", a_line, ": ", a_message)) {}

LineParser::LineParser(std::istream& a_stream) : m_stream(a_stream) { readLine(); }

LineParser::operator bool() const { return !m_stream.fail(); }

std::string LineParser::getLine() {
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

void LineParser::readLine() {
    ++m_lineCounter;
    if (m_stream.good()) {
        // getline empties the target and marks the stream failed when it
        // extracts nothing at all.
        std::getline(m_stream, m_lookAhead);
    } else {
        m_stream.setstate(std::ios::failbit);
    }
}

}  // namespace zqVeltrinAdapter
