/*
 * Shades the exposed area left of the horizon's begin and right of its end, behind the items. An
 * end inside the area gives a partial fill; with neither inside, the area is filled completely if
 * the horizon lies to one side and left alone if it spans the area.
 */
#include "cute/HorizonDecorator.h"

#include <QPainter>

namespace cute {

HorizonDecorator::HorizonDecorator(DecorableView& a_view) : ViewDecorator(a_view) {}

void HorizonDecorator::drawBackground(QPainter* a_painter, QRectF const& a_exposed) {
    // Written as a negation so that a NaN bound also draws nothing.
    if (!(m_begin < m_end)) {
        return;
    }
    QTransform const transform = a_painter->worldTransform();
    QRectF const pixels = transform.mapRect(a_exposed);
    double const beginX = transform.map(QPointF(m_begin, 0)).x();
    double const endX = transform.map(QPointF(m_end, 0)).x();
    auto const inside = [&pixels](double a_x) { return a_x >= pixels.left() && a_x <= pixels.right(); };
    auto const fill = [a_painter, &pixels](double a_left, double a_right) {
        int const left = static_cast<int>(a_left);
        a_painter->fillRect(QRect(left, static_cast<int>(pixels.top()), static_cast<int>(a_right) - left,
                                  static_cast<int>(pixels.height())),
                            QColor(200, 200, 200));
    };

    a_painter->setWorldMatrixEnabled(false);
    bool filledBefore = false;
    // With pixels 0 to 800 and a horizon from 100 to 500, this fills 0 to 100 and the next step
    // 500 to 800.
    if (inside(beginX)) {
        fill(pixels.left(), beginX);
        filledBefore = true;
    }
    if (inside(endX)) {
        fill(endX, pixels.right());
    }
    if (endX < pixels.left() && !filledBefore) {
        // the horizon ends before the exposed area
        fill(pixels.left(), pixels.right());
    }
    if (beginX > pixels.right() && endX > pixels.right() && !filledBefore) {
        // the horizon begins after it
        fill(pixels.left(), pixels.right());
    }
    a_painter->setWorldMatrixEnabled(true);
}

// Takes effect with the next repaint, which is not requested here.
void HorizonDecorator::setHorizon(double a_begin, double a_end) {
    m_begin = a_begin;
    m_end = a_end;
}

void HorizonDecorator::disable() {
    // Begin above end is the state that drawBackground skips.
    m_begin = 1.0;
    m_end = 0;
}

}  // namespace cute
