#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace zqVeltrinAdapter {

// Warnings about a fault that may stand on many lines of a file: the first
// NMB_TOLD_EACH lines with the fault are each told at once; the others are
// counted and told in one warning, the text of the first of them followed by
// ", and 41 more lines of the file alike". The text of a line that is only
// counted is not even built, so a file of a million such lines costs a
// handful of warnings.
class RepeatedWarnings {
public:
    static constexpr std::size_t NMB_TOLD_EACH = 3;

    RepeatedWarnings() = default;
    // Tells what was counted and not yet told.
    ~RepeatedWarnings();
    RepeatedWarnings(RepeatedWarnings const&) = delete;
    RepeatedWarnings& operator=(RepeatedWarnings const&) = delete;

    // Notes a line with the fault named a_fault; a_text() gives the warning's
    // text, with the line's place, and is called only for the lines told.
    template <typename Text>
    void note(std::string const& a_fault, Text&& a_text) {
        auto const entry = m_indices.emplace(a_fault, m_faults.size());
        if (entry.second) {
            m_faults.emplace_back();
        }
        Fault& fault = m_faults[entry.first->second];
        if (fault.m_nmbLines < NMB_TOLD_EACH) {
            say(a_text());
        } else if (fault.m_nmbLines == NMB_TOLD_EACH) {
            fault.m_firstCounted = a_text();
        }
        ++fault.m_nmbLines;
    }

    // Tells, in the order of the faults' first lines, one warning for each
    // fault whose lines were counted, and forgets all faults.
    void tell();

private:
    static void say(std::string const& a_text);

    struct Fault {
        std::size_t m_nmbLines = 0;
        std::string m_firstCounted;
    };
    std::map<std::string, std::size_t> m_indices;
    std::vector<Fault> m_faults;
};

// ", and <n> more line(s) of the file alike", or empty for no more.
std::string moreLinesAlike(std::size_t a_nmbMore);

}  // namespace zqVeltrinAdapter
