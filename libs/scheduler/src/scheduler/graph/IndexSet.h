#pragma once

#include <vector>

namespace scheduler {

// A set of indices (of nodes, jobs or time lags) in the order they were first
// inserted, with one flag per index, so that inserting and clearing cost the
// members only. Once its list has grown to the number of indices, no
// insertion allocates.
class IndexSet {
public:
    void resize(unsigned a_size) {
        m_isMember.assign(a_size, 0);
        m_indices.clear();
    }
    void insert(unsigned a_index) {
        if (m_isMember[a_index] != 0) {
            return;
        }
        if (m_indices.size() == m_indices.capacity()) {
            m_indices.reserve(m_isMember.size());
        }
        m_isMember[a_index] = 1;
        m_indices.push_back(a_index);
    }
    bool contains(unsigned a_index) const { return m_isMember[a_index] != 0; }
    std::vector<unsigned> const& getIndices() const { return m_indices; }
    bool empty() const { return m_indices.empty(); }
    void clear() {
        for (unsigned const index : m_indices) {
            m_isMember[index] = 0;
        }
        m_indices.clear();
    }

private:
    std::vector<unsigned char> m_isMember;
    std::vector<unsigned> m_indices;
};

}  // namespace scheduler
