#include "zqVeltrinAdapter/LineParser.h"

#include "base/raise.h"
#include "base/stringtools.h"

namespace zqVeltrinAdapter {

LineParser::Exception::Exception(unsigned a_line, std::string const& a_message)
    : base::Exception(base::stringtools::concat("Error in line ", a_line, ": ", a_message)) {}

LineParser::LineParser(std::istream& a_stream) : m_lines(a_stream) {}

LineParser::operator bool() const { return static_cast<bool>(m_lines); }

std::string LineParser::getLine() {
    ++m_nmbLinesTaken;
    return m_lines.getLine();
}

void LineParser::expectLine(std::string a_expected) {
    if (getLine() != a_expected) {
        throwException("Expected: " + a_expected + "\n");
    }
}

void LineParser::throwException(std::string const& a_message) const {
    base::raise<Exception>(m_nmbLinesTaken, a_message);
}

}  // namespace zqVeltrinAdapter
