#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <stdexcept>
#include <string>

#include "base/core/DeferredExceptionLog.h"
#include "base/files/regularFile.h"
#include "importer/LineParser.h"

namespace bench {

// The longest line of a table that a bench program reads: far more than any
// of its lines holds.
constexpr std::size_t MAX_TABLE_LINE_LENGTH = 64 * 1024;

// Hands a_line each line of a table file (a bench program's results or
// bounds) with its number, reading the file one line at a time as the
// instance readers do (importer::LineParser): a NUL byte or a line longer than
// MAX_TABLE_LINE_LENGTH ends the reading there, refused naming the file and
// the line ("'<file>': Error in line <n>: ..."), so neither the time nor the
// memory grows with what follows. A file that cannot be read is refused as
// base::readRegularFile refuses it.
//
// Empty lines are handed out as well, unless they are skipped: then they are
// taken a run at a time (importer::LineParser::takeEmptyLines), each at the
// cost of its byte.
enum class EmptyLines { handedOut, skipped };
inline void forEachTableLine(std::string const& a_file, std::function<void(std::string const&, unsigned)> const& a_line,
                             EmptyLines a_emptyLines = EmptyLines::handedOut) {
    try {
        // Told once, as the program's error, not also as a log record.
        base::DeferredExceptionLog const deferred(base::DeferredExceptionLog::takes<importer::LineParser::Exception>);
        base::readRegularFile(a_file, [&a_line, a_emptyLines](std::istream& a_stream) {
            importer::LineParser lines(a_stream, MAX_TABLE_LINE_LENGTH);
            while (lines) {
                if (a_emptyLines == EmptyLines::skipped && lines.takeEmptyLines() > 0) {
                    continue;
                }
                std::string const line = lines.getLine();
                a_line(line, lines.getLineNumber());
            }
        });
    } catch (importer::LineParser::Exception const& exception) {
        throw std::runtime_error("'" + a_file + "': " + exception.what());
    }
}

}  // namespace bench
