/*
 * Keeps one entry per subject in the order of first failure, with a map from subject to position
 * in the vector, and prints the entries as lines.
 */
#include "dorvan/FailureList.h"

#include <ostream>

#include "base/core/stringtools.h"

namespace dorvan {

void FailureList::add(std::string const& a_subject, std::string const& a_reason) {
    // The size is taken before the push below, so it is the new entry's position; for a known
    // subject emplace changes nothing and yields the old position.
    auto const inserted = m_index.emplace(a_subject, m_entries.size());
    if (!inserted.second) {
        ++m_entries[inserted.first->second].m_nmbMore;
        return;
    }
    // One line per failure: line breaks inside a reason become blanks.
    m_entries.push_back({a_subject, base::stringtools::oneLine(a_reason), 0});
}

void FailureList::print(std::ostream& a_stream) const {
    a_stream << m_entries.size() << " input file(s) or request(s) failed:\n";
    for (Entry const& entry : m_entries) {
        a_stream << "  " << entry.m_subject << ": " << entry.m_reason;
        if (entry.m_nmbMore > 0) {
            a_stream << " (and " << entry.m_nmbMore << " more failure(s))";
        }
        a_stream << '\n';
    }
}

}  // namespace dorvan
