#pragma once

#include <cstddef>
#include <type_traits>

#include "base/core/AssertionChecker.h"

namespace scheduler {

// A view of one row of a flat container: two pointers, no ownership. T is
// const-qualified for read-only rows.
template <typename T>
class RowRange {
public:
    using value_type = std::remove_const_t<T>;
    using iterator = T*;

    constexpr RowRange() noexcept = default;
    constexpr RowRange(T* a_begin, T* a_end) noexcept : m_begin(a_begin), m_end(a_end) {}
    // A mutable row converts to a read-only one.
    template <typename U, typename = std::enable_if_t<std::is_same<T, U const>::value>>
    constexpr RowRange(RowRange<U> const& a_other) noexcept : m_begin(a_other.begin()), m_end(a_other.end()) {}

    constexpr T* begin() const noexcept { return m_begin; }
    constexpr T* end() const noexcept { return m_end; }
    constexpr unsigned size() const noexcept { return static_cast<unsigned>(m_end - m_begin); }
    constexpr bool empty() const noexcept { return m_begin == m_end; }
    T& operator[](unsigned a_index) const {
        BASE_ASSERT(a_index < size());
        return m_begin[a_index];
    }
    T& front() const { return (*this)[0]; }
    T& back() const { return (*this)[size() - 1]; }
    // The part of the row from a_first on.
    RowRange dropFront(unsigned a_first) const noexcept {
        return a_first >= size() ? RowRange(m_end, m_end) : RowRange(m_begin + a_first, m_end);
    }

private:
    T* m_begin = nullptr;
    T* m_end = nullptr;
};

template <typename T>
constexpr T* begin(RowRange<T> const& a_range) noexcept {
    return a_range.begin();
}
template <typename T>
constexpr T* end(RowRange<T> const& a_range) noexcept {
    return a_range.end();
}

}  // namespace scheduler
