#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "base/core/Logger.h"

namespace base {

// A warning that a reader may give for many lines or records of one file,
// told in one wording by every reader: the first NMB_TOLD places are each
// told at once with their own text, which names the place; the others are
// only counted, and one more warning tells their number and the last place:
// "<file>: 41 more lines alike (<kind>), up to line 950". The text of a place
// that is only counted is never built, so that a file of a million such lines
// costs four warnings and no more than a count each. Each kind of warning has
// an object of its own: nothing is looked up per place. Places that no file
// holds (the records of a request built in code, the steps of a schedule) are
// described by their own texts; their count names no file and no line:
// "41 more records alike (<kind>)".
class CountedWarning {
public:
    static constexpr std::uint64_t NMB_TOLD = 3;

    // What the places are, as the count names them: lines, records, or
    // places of any other kind ("41 more places alike").
    enum class Unit { lines, records, places };

    // The file as the count names it (none when empty), and the kind of the
    // warning in a few words ("unknown key").
    CountedWarning(log::Logger& a_logger, std::string a_file, std::string a_kind, Unit a_unit = Unit::lines);
    // Tells the count, if any (a warning that cannot be logged is lost).
    ~CountedWarning();
    CountedWarning(CountedWarning const&) = delete;
    CountedWarning& operator=(CountedWarning const&) = delete;

    // Counts a place on the line (0: a place without a line); a_text, a
    // callable that returns the warning's whole text (or that text itself),
    // is told for the first NMB_TOLD places only.
    template <typename Text>
    void add(std::uint64_t a_line, Text&& a_text) {
        if (m_count < NMB_TOLD) {
            if constexpr (std::is_invocable<Text>::value) {
                say(a_text());
            } else {
                say(a_text);
            }
        }
        if (m_count == 0) {
            m_firstLine = a_line;
        }
        m_lastLine = a_line > m_lastLine ? a_line : m_lastLine;
        ++m_count;
    }

    // Counts a_count places on the lines from a_firstLine on, one each, as
    // add would; a_textOfLine(line) gives the text of a place told.
    template <typename TextOfLine>
    void addRun(std::uint64_t a_firstLine, std::uint64_t a_count, TextOfLine&& a_textOfLine) {
        for (; a_count > 0 && m_count < NMB_TOLD; ++a_firstLine, --a_count) {
            add(a_firstLine, [&] { return a_textOfLine(a_firstLine); });
        }
        if (a_count > 0) {
            std::uint64_t const lastLine = a_firstLine + a_count - 1;
            m_lastLine = lastLine > m_lastLine ? lastLine : m_lastLine;
            m_count += a_count;
        }
    }

    // Tells how many places were only counted, once, if there were any.
    void tell();

    // The number of places counted, told ones included.
    std::uint64_t getCount() const { return m_count; }
    // The line of the first place; 0 before any. The count names the last
    // line of all places, unless none has a line.
    std::uint64_t getFirstLine() const { return m_firstLine; }
    // The file as the count names it, and the kind.
    std::string const& getFile() const { return m_file; }
    std::string const& getKind() const { return m_kind; }

    // "<file>: <n> more lines alike (<kind>), up to line <line>"; without
    // "<file>: " when the file is empty, without ", up to line <line>" when
    // the line is 0.
    static std::string describeMore(std::string const& a_file, std::uint64_t a_nmbMore, Unit a_unit,
                                    std::string const& a_kind, std::uint64_t a_lastLine);

private:
    void say(std::string const& a_text);

    log::Logger& m_logger;
    std::string m_file;
    std::string m_kind;
    Unit m_unit;
    std::uint64_t m_count = 0;
    std::uint64_t m_firstLine = 0;
    std::uint64_t m_lastLine = 0;
    bool m_told = false;
};

}  // namespace base
