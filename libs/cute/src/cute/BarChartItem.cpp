/*
 * Paints a shared, read-only bar chart and keeps the tool tip in step with the mouse. Painting
 * asks the chart for the bars in the exposed area and draws them in the order it returns them.
 * Hovering looks up its bar independently of what was last painted.
 */
#include "cute/BarChartItem.h"

#include <cmath>
#include <utility>

#include <QGraphicsSceneHoverEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace cute {

namespace {

// How far a border reaches beyond its bar, in pixels.
constexpr double BORDER_REACH = 2.0;

}  // namespace

BarChartItem::BarChartItem(std::shared_ptr<BarChart const> a_chart) : m_chart(std::move(a_chart)) {
    // Without this flag Qt reports the whole bounding rectangle as exposed, and paint would look
    // up far more bars than needed.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    setAcceptHoverEvents(true);
    // As a rectangle item with a pen one unit wide would report it.
    m_boundingRect = m_chart->getBoundingRect().adjusted(-0.5, -0.5, 0.5, 0.5);
}

QRectF BarChartItem::boundingRect() const { return m_boundingRect; }

void BarChartItem::paint(QPainter* a_painter, QStyleOptionGraphicsItem const* a_option, QWidget* /*a_widget*/) {
    QTransform const& transform = a_painter->worldTransform();
    // Length of the mapped unit vector, in pixels per item unit, so it also holds when the view is
    // rotated.
    double const scaleX = std::hypot(transform.m11(), transform.m12());
    double const scaleY = std::hypot(transform.m21(), transform.m22());
    if (scaleX <= 0 || scaleY <= 0) {
        return;
    }
    // A bar just outside the area can still reach into it with its border. At 4 pixels per unit
    // the 2 pixels become 0.5 units.
    QRectF const area = a_option->exposedRect.adjusted(-BORDER_REACH / scaleX, -BORDER_REACH / scaleY,
                                                       BORDER_REACH / scaleX, BORDER_REACH / scaleY);
    m_chart->findBars(area, m_visible);

    unsigned style = 0;
    bool bordered = false;
    bool first = true;
    for (std::size_t const bar : m_visible) {
        QRectF const& rectangle = m_chart->getRectangle(bar);
        bool const wide = rectangle.width() * scaleX >= MIN_BORDERED_WIDTH;
        unsigned const barStyle = m_chart->getStyleIndex(bar);
        // Pen and brush change only between runs of like bars; first covers an opening bar that
        // matches the initial values.
        if (first || barStyle != style || wide != bordered) {
            BarChart::Style const& paint = m_chart->getStyle(bar);
            a_painter->setPen(wide ? paint.m_pen : QPen(Qt::NoPen));
            a_painter->setBrush(paint.m_brush);
            style = barStyle;
            bordered = wide;
            first = false;
        }
        a_painter->drawRect(rectangle);
    }
}

void BarChartItem::hoverMoveEvent(QGraphicsSceneHoverEvent* a_event) {
    std::size_t const bar = m_chart->findBarAt(a_event->pos());
    setToolTip(bar == BarChart::NO_BAR ? QString() : m_chart->getToolTip(bar));
    QGraphicsItem::hoverMoveEvent(a_event);
}

void BarChartItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* a_event) {
    setToolTip(QString());
    QGraphicsItem::hoverLeaveEvent(a_event);
}

}  // namespace cute
