#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

#include "base/core/Exception.h"

namespace importer {

// The longest line a text file may hold: room for 100,000 values of 40
// characters each (readerSupport.h: MAX_ELEMENTS), far more than any line of
// an instance holds.
constexpr std::size_t MAX_LINE_LENGTH = std::size_t(4) << 20;

// Hands out the lines of a stream one at a time with one line of look-ahead and
// a line counter; the one line reader of the instance readers, the Veltrin
// site files and the bench programs' tables. Lines are split at line feeds only; nothing is trimmed. Files
// reach it through TextFileStreambuf, which reads every line end as LF.
//
// A line is judged as it is read: at a NUL byte, which no text holds, or once
// it grows past its longest length, reading stops there, and taking that line
// raises the exception naming it. So no more of the input is read than up to
// the fault, and no more is held than one line of the longest length.
class LineParser {
public:
    // "Error in line <line>: <message>"
    class Exception : public base::Exception {
    public:
        Exception(unsigned a_line, std::string a_message);
    };

    // Binds the stream (which must outlive the parser) and reads the first line.
    explicit LineParser(std::istream& a_stream, std::size_t a_maxLineLength = MAX_LINE_LENGTH);

    // True while the look-ahead holds a line that getLine can hand out.
    explicit operator bool() const;

    // The look-ahead line; the next line is read into the look-ahead. A line
    // whose reading stopped at a fault raises the exception instead.
    std::string getLine();
    // Takes the look-ahead line and the lines after it as long as they are
    // empty, as getLine would one at a time, and returns how many it took (0
    // when the look-ahead is no empty line). A run of empty lines is taken from
    // the stream buffer's block at once, so that each costs its byte.
    std::uint64_t takeEmptyLines();
    // Takes a line as getLine does and raises "Expected: <text>\n" when it differs.
    void expectLine(std::string a_expected);
    // The number of the line handed out last (1 for the first line).
    unsigned getLineNumber() const { return m_lineCounter - 1; }
    // Logs and throws Exception naming the line handed out last.
    [[noreturn]] void throwException(std::string const& a_message) const;

private:
    void readLine();
    std::size_t takeFrom(char const* a_data, std::size_t a_size, bool& a_ended);

    std::istream& m_stream;
    std::size_t m_maxLineLength;
    std::string m_lookAhead;
    unsigned m_lineCounter = 0;
    // Why the look-ahead line was refused as it was read; empty without a fault.
    std::string m_fault;
};

}  // namespace importer
