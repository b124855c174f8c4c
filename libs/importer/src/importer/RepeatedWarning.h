#pragma once

#include <string>

namespace importer {

// A warning that a reader may give on many lines of one file, told once: the
// first occurrence with its line, and how many more lines gave one of its
// kind, "<file>, line <n>: <text> (and 19 more lines alike, up to line 42)".
// It is told by tell(), or as the object ends (also when the file is
// refused), if it was given at all.
class RepeatedWarning {
public:
    explicit RepeatedWarning(std::string a_fileName);
    ~RepeatedWarning();
    RepeatedWarning(RepeatedWarning const&) = delete;
    RepeatedWarning& operator=(RepeatedWarning const&) = delete;

    // Counts an occurrence on the line; the text of the first one is kept.
    void add(unsigned a_line, std::string const& a_text);
    // Logs the warning, once, if an occurrence was counted.
    void tell();
    // The line of the first occurrence; 0 before any.
    unsigned getFirstLine() const { return m_firstLine; }

private:
    std::string m_fileName;
    std::string m_firstText;
    unsigned m_firstLine = 0;
    unsigned m_lastLine = 0;
    unsigned long long m_nmbOccurrences = 0;
    bool m_told = false;
};

}  // namespace importer
