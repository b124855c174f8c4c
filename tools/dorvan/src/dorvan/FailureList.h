#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

namespace dorvan {

// What went wrong during a run, one line per input file or request: the first
// reason given for a subject is kept, later ones for the same subject are
// only counted.
class FailureList {
public:
    void add(std::string const& a_subject, std::string const& a_reason);

    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }

    // "<n> input file(s) or request(s) failed:" and one line per subject,
    // "  <subject>: <reason>", in the order of their first failure.
    void print(std::ostream& a_stream) const;

private:
    struct Entry {
        std::string m_subject;
        std::string m_reason;
        std::size_t m_nmbMore = 0;
    };
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;  // subject -> entry
};

}  // namespace dorvan
