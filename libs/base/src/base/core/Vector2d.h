/*
 * Provides a grid that stores just its width and a flat container; the height is derived from the
 * container's size. Both at() overloads go through index(), which checks the coordinates before an
 * element is touched.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "base/core/Exception.h"
#include "base/core/raise.h"

namespace base {

// A width x height grid kept row after row in one container.
template <typename T, typename Container = std::vector<T>>
class Vector2d {
public:
    class OutOfRangeException : public Exception {
    public:
        OutOfRangeException() : Exception("Vector2d was accessed beyond its current width and height") {}
    };

    Vector2d() = default;
    // The cast comes before the product so that it is taken in std::size_t: 70000 x 70000 would
    // wrap in 32 bits.
    Vector2d(std::uint32_t a_width, std::uint32_t a_height)
        : m_width(a_width), m_container(static_cast<std::size_t>(a_width) * a_height) {}

    std::uint32_t getWidth() const noexcept { return m_width; }
    std::uint32_t getHeight() const noexcept {
        return m_width == 0 ? 0 : static_cast<std::uint32_t>(m_container.size() / m_width);
    }

    T& at(std::uint32_t a_x, std::uint32_t a_y) { return m_container[index(a_x, a_y)]; }
    T const& at(std::uint32_t a_x, std::uint32_t a_y) const { return m_container[index(a_x, a_y)]; }

    friend bool operator==(Vector2d const& a, Vector2d const& b) {
        return a.m_width == b.m_width && a.m_container == b.m_container;
    }
    friend bool operator!=(Vector2d const& a, Vector2d const& b) { return !(a == b); }

private:
    std::size_t index(std::uint32_t a_x, std::uint32_t a_y) const {
        // Each axis is checked by itself: in a grid 4 wide, x = 4 would otherwise reach the first
        // element of the next row.
        if (m_width == 0 || a_y >= getHeight() || a_x >= m_width) {
            raise<OutOfRangeException>();
        }
        // In a grid 4 wide, (1, 2) is element 2 * 4 + 1 = 9.
        return static_cast<std::size_t>(a_y) * m_width + a_x;
    }

    std::uint32_t m_width = 0;
    Container m_container;
};

}  // namespace base
