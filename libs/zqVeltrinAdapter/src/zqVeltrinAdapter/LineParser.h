#pragma once

#include <istream>
#include <string>

#include "base/Exception.h"
#include "importer/LineParser.h"

namespace zqVeltrinAdapter {

// The instance readers' line parser with the adapter's own exception: lines of
// a stream one at a time, one line of look-ahead, a line counter.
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

    std::string getLine();
    // Takes a line and raises "Expected: <text>\n" when it differs.
    void expectLine(std::string a_expected);
    // Logs and throws Exception naming the line handed out last.
    [[noreturn]] void throwException(std::string const& a_message) const;

private:
    importer::LineParser m_lines;
    unsigned m_nmbLinesTaken = 0;
};

}  // namespace zqVeltrinAdapter
