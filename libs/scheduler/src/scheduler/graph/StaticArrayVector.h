#pragma once

#include <vector>

#include "base/core/AssertionChecker.h"
#include "scheduler/graph/RowRange.h"

namespace scheduler {

// A fixed number of rows of fixed sizes, stored back to back in one array.
// Row i holds the elements from m_offsets[i] up to m_offsets[i + 1]. Rows never
// change size after assign, so writing entries never allocates.
template <typename T>
class StaticArrayVector {
public:
    StaticArrayVector() : m_offsets(1, 0) {}
    StaticArrayVector(std::vector<unsigned> const& a_rowSizes, T const& a_value) : m_offsets(1, 0) {
        assign(a_rowSizes, a_value);
    }

    // Fills an empty vector: one row per size, every element a_value.
    void assign(std::vector<unsigned> const& a_rowSizes, T const& a_value) {
        BASE_ASSERT(m_offsets.size() == 1 && m_elements.empty());
        m_offsets.reserve(m_offsets.size() + a_rowSizes.size());
        for (unsigned const rowSize : a_rowSizes) {
            m_offsets.push_back(m_offsets.back() + rowSize);
        }
        m_elements.resize(m_offsets.back(), a_value);
    }

    RowRange<T const> operator[](unsigned a_row) const {
        BASE_ASSERT(a_row + 1 < m_offsets.size());
        T const* const data = m_elements.data();
        return RowRange<T const>(data + m_offsets[a_row], data + m_offsets[a_row + 1]);
    }
    RowRange<T> operator[](unsigned a_row) {
        BASE_ASSERT(a_row + 1 < m_offsets.size());
        T* const data = m_elements.data();
        return RowRange<T>(data + m_offsets[a_row], data + m_offsets[a_row + 1]);
    }

    unsigned getNmbRows() const { return static_cast<unsigned>(m_offsets.size() - 1); }
    std::vector<unsigned> const& getOffsets() const { return m_offsets; }
    std::vector<T> const& getElements() const { return m_elements; }

    bool operator==(StaticArrayVector const& a_other) const {
        return m_offsets == a_other.m_offsets && m_elements == a_other.m_elements;
    }
    bool operator!=(StaticArrayVector const& a_other) const { return !(*this == a_other); }

private:
    std::vector<unsigned> m_offsets;
    std::vector<T> m_elements;
};

}  // namespace scheduler
