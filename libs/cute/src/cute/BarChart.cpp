/*
 * Collects rectangles in rows, in painting order, and answers which of them meet an area or lie
 * under a point. Bars are appended to the last row, so each row is a contiguous index range, and a
 * higher index is painted later. Once all bars are in, finish() builds two arrays parallel to the
 * bars, which findColumns() searches by bisection for findBars() and findBarAt(); both need it to
 * have run after the last addBar().
 */
#include "cute/BarChart.h"

#include <algorithm>

namespace cute {

unsigned BarChart::addStyle(QPen const& a_pen, QBrush const& a_brush) {
    m_styles.push_back({a_pen, a_brush});
    return static_cast<unsigned>(m_styles.size() - 1);
}

void BarChart::addRow() { m_rows.push_back({m_bars.size(), m_bars.size(), 0, 0}); }

void BarChart::addBar(QRectF const& a_rectangle, unsigned a_style, std::string_view a_toolTip) {
    if (m_rows.empty()) {
        addRow();
    }
    // Offsets rather than pointers, since m_texts may reallocate as it grows; an empty tip leaves
    // both offsets equal.
    std::size_t const textBegin = m_texts.size();
    m_texts.append(a_toolTip);
    m_bars.push_back({a_rectangle, a_style, textBegin, m_texts.size()});
    Row& row = m_rows.back();
    // The row's zeros are only placeholders: the first bar replaces them, or a bar from 30 to 40
    // would give a top of 0. m_end must therefore move after these two lines.
    row.m_top = row.m_begin == row.m_end ? a_rectangle.top() : std::min(row.m_top, a_rectangle.top());
    row.m_bottom = row.m_begin == row.m_end ? a_rectangle.bottom() : std::max(row.m_bottom, a_rectangle.bottom());
    row.m_end = m_bars.size();
    m_boundingRect = m_boundingRect.isNull() ? a_rectangle : m_boundingRect.united(a_rectangle);
}

void BarChart::finish() {
    m_byLeft.resize(m_bars.size());
    m_rightmost.resize(m_bars.size());
    for (Row const& row : m_rows) {
        for (std::size_t k = row.m_begin; k < row.m_end; ++k) {
            m_byLeft[k] = k;
        }
        std::stable_sort(m_byLeft.begin() + static_cast<std::ptrdiff_t>(row.m_begin),
                         m_byLeft.begin() + static_cast<std::ptrdiff_t>(row.m_end),
                         [this](std::size_t a_lhs, std::size_t a_rhs) {
                             return m_bars[a_lhs].m_rectangle.left() < m_bars[a_rhs].m_rectangle.left();
                         });
        // Restarts for each row below any finite edge, so the maxima never decrease within a row,
        // as the bisection requires.
        double rightmost = -1.7976931348623157e308;
        for (std::size_t k = row.m_begin; k < row.m_end; ++k) {
            rightmost = std::max(rightmost, m_bars[m_byLeft[k]].m_rectangle.right());
            m_rightmost[k] = rightmost;
        }
    }
}

QString BarChart::getToolTip(std::size_t a_bar) const {
    Bar const& bar = m_bars[a_bar];
    return QString::fromUtf8(m_texts.data() + bar.m_textBegin, static_cast<int>(bar.m_textEnd - bar.m_textBegin));
}

// With bars [0,10], [2,4] and [12,15] the maxima are 10, 10, 15. For the range 5 to 11, first is 0
// and last is 2, so [2,4] is included although it ends before 5: callers must still test each bar.
// Searching for last from first on keeps last - first from wrapping below zero.
std::pair<std::size_t, std::size_t> BarChart::findColumns(Row const& a_row, double a_left, double a_right) const {
    auto const rightmostBegin = m_rightmost.begin() + static_cast<std::ptrdiff_t>(a_row.m_begin);
    auto const rightmostEnd = m_rightmost.begin() + static_cast<std::ptrdiff_t>(a_row.m_end);
    std::size_t const first =
        static_cast<std::size_t>(std::lower_bound(rightmostBegin, rightmostEnd, a_left) - m_rightmost.begin());
    auto const byLeftEnd = m_byLeft.begin() + static_cast<std::ptrdiff_t>(a_row.m_end);
    std::size_t const last = static_cast<std::size_t>(
        std::upper_bound(m_byLeft.begin() + static_cast<std::ptrdiff_t>(first), byLeftEnd, a_right,
                         [this](double a_x, std::size_t a_bar) { return a_x < m_bars[a_bar].m_rectangle.left(); }) -
        m_byLeft.begin());
    return {first, last};
}

void BarChart::findBars(QRectF const& a_area, std::vector<std::size_t>& a_bars) const {
    a_bars.clear();
    for (Row const& row : m_rows) {
        if (row.m_begin == row.m_end || row.m_bottom < a_area.top() || row.m_top > a_area.bottom()) {
            continue;
        }
        auto const [first, last] = findColumns(row, a_area.left(), a_area.right());
        if (last - first == row.m_end - row.m_begin) {
            for (std::size_t k = row.m_begin; k < row.m_end; ++k) {
                a_bars.push_back(k);
            }
            continue;
        }
        std::size_t const rowStart = a_bars.size();
        for (std::size_t k = first; k < last; ++k) {
            QRectF const& rectangle = m_bars[m_byLeft[k]].m_rectangle;
            if (rectangle.right() >= a_area.left() && rectangle.bottom() >= a_area.top() &&
                rectangle.top() <= a_area.bottom()) {
                a_bars.push_back(m_byLeft[k]);
            }
        }
        // Restores painting order from left-edge order; only this row's part needs it, as later
        // rows hold higher indices.
        std::sort(a_bars.begin() + static_cast<std::ptrdiff_t>(rowStart), a_bars.end());
    }
}

std::size_t BarChart::findBarAt(QPointF const& a_point) const {
    std::size_t found = NO_BAR;
    for (Row const& row : m_rows) {
        if (row.m_begin == row.m_end || row.m_bottom < a_point.y() || row.m_top > a_point.y()) {
            continue;
        }
        auto const [first, last] = findColumns(row, a_point.x(), a_point.x());
        for (std::size_t k = first; k < last; ++k) {
            std::size_t const candidate = m_byLeft[k];
            Bar const& bar = m_bars[candidate];
            // Candidates come by left edge, so the highest index, not the last one met, is the
            // topmost.
            if (bar.m_textEnd > bar.m_textBegin && bar.m_rectangle.contains(a_point) &&
                (found == NO_BAR || candidate > found)) {
                found = candidate;
            }
        }
    }
    return found;
}

}  // namespace cute
