#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <QGraphicsItem>

#include "cute/BarChart.h"

namespace cute {

// Paints a BarChart as one item: only the bars in the exposed area, each as a
// rectangle item would (border and fill), in the chart's order. A bar's
// border is drawn only while the bar is at least MIN_BORDERED_WIDTH pixels
// wide on screen; a narrower bar is its fill alone. The tool tip is the one
// of the bar under the mouse.
class BarChartItem : public QGraphicsItem {
public:
    static constexpr double MIN_BORDERED_WIDTH = 4.0;

    explicit BarChartItem(std::shared_ptr<BarChart const> a_chart);

    BarChart const& getChart() const { return *m_chart; }

    QRectF boundingRect() const override;
    void paint(QPainter* a_painter, QStyleOptionGraphicsItem const* a_option, QWidget* a_widget) override;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent* a_event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* a_event) override;

private:
    std::shared_ptr<BarChart const> m_chart;
    QRectF m_boundingRect;
    std::vector<std::size_t> m_visible;  // reused by every paint
};

}  // namespace cute
