/*
 * Draws a triangular marker whose outline and size are chosen anew at each paint. The constructor
 * fixes direction and colour; paint reads the vertical scale of the scene's first view, sets pen
 * and polygon to match, and lets the base class draw them.
 */
#include "cute/PointInTimeIndicator.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPen>
#include <QPolygon>

namespace cute {

namespace {

// The three corners in item pixels, the point in time at (0, 0), y downwards.
QPolygonF getPolygon(PointInTimeIndicator::Style a_style, double a_a, double a_b) {
    // Cuts fractions towards zero to put corners on whole pixels. WedgeRight with 4 and 3 gives
    // (1, 0), (6, 0) and (1, -5), the last from -5.5.
    auto const point = [](double a_x, double a_y) { return QPointF(static_cast<int>(a_x), static_cast<int>(a_y)); };
    switch (a_style) {
        case PointInTimeIndicator::Style::PointingRight:
            return QPolygonF({point(-1, 0), point(-a_a, a_b), point(-a_a, -a_b)});
        case PointInTimeIndicator::Style::PointingLeft:
            return QPolygonF({point(1, 0), point(a_a, a_b), point(a_a, -a_b)});
        case PointInTimeIndicator::Style::WedgeRight:
            return QPolygonF({point(1, 0), point(1.5 * a_a, 0), point(1, -1.5 * a_b - 1)});
        case PointInTimeIndicator::Style::WedgeLeft:
            return QPolygonF({point(-1, 0), point(-1.5 * a_a - 1, 0), point(-1, -1.5 * a_b - 1)});
        case PointInTimeIndicator::Style::PointingDown:
            return QPolygonF({point(a_a, -a_b - 1), point(0, -1), point(-a_a, -a_b - 1)});
    }
    // Reached only by a value outside the enumeration; the triangle then has no area.
    return QPolygonF({QPointF(0, 0), QPointF(0, 0), QPointF(0, 0)});
}

QPen const& getOutlinePen() {
    static QPen const pen(Qt::black);
    return pen;
}

QPen const& getLargeOutlinePen() {
    static QPen const pen(QBrush(Qt::darkGray), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

}  // namespace

PointInTimeIndicator::PointInTimeIndicator(Style a_style, QColor const& a_color, QGraphicsItem* a_parent)
    : QObject(nullptr), QGraphicsPolygonItem(a_parent), m_style(a_style) {
    // Makes one polygon unit one screen pixel, while the item's position still follows the view.
    setFlag(QGraphicsItem::ItemIgnoresTransformations);
    setBrush(QBrush(a_color, Qt::SolidPattern));
}

void PointInTimeIndicator::paint(QPainter* a_painter, QStyleOptionGraphicsItem const* a_option, QWidget* a_widget) {
    // An item outside any view is drawn as at scale 1.
    double scale = 1;
    if (QGraphicsScene const* const itemScene = scene(); itemScene != nullptr && !itemScene->views().isEmpty()) {
        // With several views on the scene, the first one determines the size in all of them.
        scale = itemScene->views().first()->transform().m22();
    }
    if (scale < 1) {
        return;
    }
    // At scale 10, for example, the middle size applies, and PointingRight has its tip at (-1, 0)
    // and its base from (-4, 3) to (-4, -3).
    if (scale < 4) {
        setPen(getOutlinePen());
        setPolygon(getPolygon(m_style, 2, 1));
    } else if (scale < 20) {
        setPen(getOutlinePen());
        setPolygon(getPolygon(m_style, 4, 3));
    } else {
        setPen(getLargeOutlinePen());
        setPolygon(getPolygon(m_style, 7, 6));
    }
    QGraphicsPolygonItem::paint(a_painter, a_option, a_widget);
}

}  // namespace cute
