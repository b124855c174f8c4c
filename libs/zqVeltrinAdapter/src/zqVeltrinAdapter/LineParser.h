#pragma once

#include <istream>
#include <string>

#include "base/core/Exception.h"

namespace zqVeltrinAdapter {

// Hands out the lines of a stream one at a time, with one line of look-ahead
// and a line counter. Lines are split at line feeds only; nothing is trimmed.
// Site files reach it through SiteTextBuffer, which reads every line end as LF.
class LineParser {
public:
    // "Error in line <line>: <message>"
    class Exception : public base::Exception {
    public:
        Exception(unsigned a_line, std::string const& a_message);
    };

    // Binds the stream (which must outlive the parser) and reads the first line.
    explicit LineParser(std::istream& a_stream);

    // True while the look-ahead holds a line that getLine can hand out.
    explicit operator bool() const;

    // The look-ahead line; the next line is read into the look-ahead.
    std::string getLine();
    // Takes a line and raises "Expected: <text>\n" when it differs.
    void expectLine(std::string a_expected);
    // Logs and throws Exception naming the line handed out last.
    [[noreturn]] void throwException(std::string const& a_message) const;

private:
    void readLine();

    std::istream& m_stream;
    std::string m_lookAhead;
    unsigned m_lineCounter = 0;
};

}  // namespace zqVeltrinAdapter
