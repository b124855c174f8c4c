#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <QBrush>
#include <QPen>
#include <QRectF>
#include <QString>

namespace cute {

// The bars of a Gantt chart, row by row, in the order they are painted (a bar
// covers the bars before it). Built on any thread, then read only: painting
// and look-ups touch only the bars in the area asked for.
class BarChart {
public:
    static constexpr std::size_t NO_BAR = static_cast<std::size_t>(-1);

    // How bars are painted: the border (drawn only where the bar is wide
    // enough on screen) and the fill.
    struct Style {
        QPen m_pen;
        QBrush m_brush;
    };

    // Returns the style's index.
    unsigned addStyle(QPen const& a_pen, QBrush const& a_brush);
    // Starts a row; the bars added next belong to it. Every bar of a row lies
    // within the row's vertical extent.
    void addRow();
    // Adds a bar to the last row; an empty text gives it no tool tip.
    void addBar(QRectF const& a_rectangle, unsigned a_style, std::string_view a_toolTip);
    // Prepares the look-ups; call once after the last bar.
    void finish();

    std::size_t getNmbBars() const { return m_bars.size(); }
    QRectF const& getRectangle(std::size_t a_bar) const { return m_bars[a_bar].m_rectangle; }
    Style const& getStyle(std::size_t a_bar) const { return m_styles[m_bars[a_bar].m_style]; }
    unsigned getStyleIndex(std::size_t a_bar) const { return m_bars[a_bar].m_style; }
    QString getToolTip(std::size_t a_bar) const;
    // The union of all bars; empty without bars.
    QRectF getBoundingRect() const { return m_boundingRect; }

    // Replaces a_bars by the bars that meet the area, in painting order.
    void findBars(QRectF const& a_area, std::vector<std::size_t>& a_bars) const;
    // The topmost bar with a tool tip that contains the point; NO_BAR if none.
    std::size_t findBarAt(QPointF const& a_point) const;

private:
    struct Bar {
        QRectF m_rectangle;
        unsigned m_style = 0;
        std::size_t m_textBegin = 0;
        std::size_t m_textEnd = 0;
    };
    // A row's bars are [m_begin, m_end) of m_bars; m_byLeft holds their
    // indices in the same range sorted by left edge, m_rightmost the largest
    // right edge up to each place of that order.
    struct Row {
        std::size_t m_begin = 0;
        std::size_t m_end = 0;
        double m_top = 0;
        double m_bottom = 0;
    };

    // The places in m_byLeft of the row's bars that may meet [a_left, a_right].
    std::pair<std::size_t, std::size_t> findColumns(Row const& a_row, double a_left, double a_right) const;

    std::vector<Style> m_styles;
    std::vector<Bar> m_bars;
    std::vector<Row> m_rows;
    std::vector<std::size_t> m_byLeft;
    std::vector<double> m_rightmost;
    std::string m_texts;  // the tool tips one after the other (UTF-8)
    QRectF m_boundingRect;
};

}  // namespace cute
