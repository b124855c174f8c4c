/*
 * Turns wheel and key input into clamped scale changes and fits the content into the viewport area
 * left free by the margins. Input goes through scaleX and scaleY and ends with
 * notifyAboutChangedScale on the view, since margins can depend on the scale. m_transformed
 * records whether the view was moved since the last fit: notifyAboutTransformation sets it,
 * fitScene clears it, and while it is false a resize fits again.
 */
#include "cute/ScalableDecorator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QKeyEvent>
#include <QWheelEvent>

#include "cute/DecorableView.h"

namespace cute {

ScalableDecorator::ScalableDecorator(DecorableView& a_view) : ViewDecorator(a_view) {
    m_view.setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
}

void ScalableDecorator::resizeEvent(QResizeEvent*) { fitSceneIfAppropriate(); }

void ScalableDecorator::wheelEvent(QWheelEvent* a_event) {
    QPoint const delta = a_event->angleDelta();
    // Alt turns a vertical wheel into a horizontal delta on X11.
    int const steps = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    // Zooming out uses the reciprocal, so one step in and one step out restore the scale unless a
    // bound cut one of them short.
    double const factor = steps > 0 ? m_factor : 1.0 / m_factor;
    Qt::KeyboardModifiers const modifiers = a_event->modifiers();
    bool const control = modifiers.testFlag(Qt::ControlModifier);
    bool const alt = modifiers.testFlag(Qt::AltModifier);
    // Control alone scales only horizontally and Alt alone only vertically; neither or both
    // together scale both axes.
    if (!(alt && !control)) {
        scaleX(m_view.getScaleX() * factor);
    }
    if (!(control && !alt)) {
        scaleY(m_view.getScaleY() * factor);
    }
    // Zooming out can show more than the scene rectangle holds, and the view can scroll only
    // within that rectangle.
    growSceneRect();
    m_view.notifyAboutChangedScale();
}

void ScalableDecorator::keyPressEvent(QKeyEvent* a_event) {
    double factor = 0;
    if (a_event->key() == Qt::Key_Plus) {
        factor = m_factor;
    } else if (a_event->key() == Qt::Key_Minus) {
        factor = 1.0 / m_factor;
    } else {
        return;
    }
    scaleX(m_view.getScaleX() * factor);
    scaleY(m_view.getScaleY() * factor);
    m_view.notifyAboutChangedScale();
}

void ScalableDecorator::fitScene() {
    if (m_view.scene() == nullptr) {
        return;
    }
    QRectF const bounds = m_view.getBoundingRect();
    // Written as a negation so that NaN sizes end here too; fitFreeArea divides by both values.
    if (!(bounds.width() > 0 && bounds.height() > 0)) {
        // Nothing to fit yet; the first content is fitted when it comes.
        m_transformed = false;
        return;
    }
    // Two content widths and heights of room on each side let the centring and shifting below
    // scroll freely: a width of 100 gives a scene rectangle 500 wide.
    double const borderX = std::trunc(2 * bounds.width());
    double const borderY = std::trunc(2 * bounds.height());
    m_view.setSceneRect(bounds.x() - borderX, bounds.y() - borderY, bounds.width() + 2 * borderX,
                        bounds.height() + 2 * borderY);
    // With the mouse as anchor the result of the fit would depend on where the cursor happens to
    // be.
    m_view.setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    fitFreeArea();
    // Decorators whose margins depend on the scale update them here.
    m_view.setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_view.notifyAboutChangedScale();
    m_view.setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    // The first pass fitted with the margins of the old scale. If a left margin of 64 appears on a
    // viewport 800 wide, content of width 100 goes from scale 8 to 7.36.
    fitFreeArea();
    m_view.setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // Cleared last, so that a notification raised by the fit's own scaling and scrolling does not
    // count as a move.
    m_transformed = false;
}

void ScalableDecorator::fitFreeArea() {
    QRectF const bounds = m_view.getBoundingRect();
    QMargins const margins = m_view.getMargins();
    int const viewportWidth = m_view.viewport()->width();
    int const viewportHeight = m_view.viewport()->height();
    int const freeWidth = viewportWidth - margins.left() - margins.right();
    int const freeHeight = viewportHeight - margins.top() - margins.bottom();
    // Margins wider than the viewport make this zero or negative; scaleX then raises it to
    // MIN_SCALE_X.
    scaleX(freeWidth / bounds.width());
    scaleY(freeHeight / bounds.height());
    m_view.centerOn(bounds.x() + bounds.width() / 2, bounds.y() + bounds.height() / 2);
    // centerOn aims at the middle of the viewport, the shift moves on to the middle of the free
    // area. A width of 800 with a left margin of 100 gives 350 + 100 - 400, so 50 pixels to the
    // right.
    translateView(static_cast<int>(freeWidth / 2.0 + margins.left() - viewportWidth / 2.0),
                  static_cast<int>(freeHeight / 2.0 + margins.top() - viewportHeight / 2.0));
}

void ScalableDecorator::fitSceneIfAppropriate() {
    if (!m_transformed) {
        fitScene();
    }
}

void ScalableDecorator::notifyAboutTransformation() { m_transformed = true; }

void ScalableDecorator::scaleX(double a_scale) {
    double const target = std::clamp(a_scale, MIN_SCALE_X, MAX_SCALE_X);
    // scale() multiplies the current transformation, hence the quotient: from 1800, a request for
    // 2160 is clamped to 2000 and applied as about 1.11.
    m_view.scale(target / m_view.getScaleX(), 1.0);
}

void ScalableDecorator::scaleY(double a_scale) {
    double const target = std::clamp(a_scale, MIN_SCALE_Y, MAX_SCALE_Y);
    m_view.scale(1.0, target / m_view.getScaleY());
}

void ScalableDecorator::growSceneRect() {
    QWidget const* const viewport = m_view.viewport();
    QRectF const visible = m_view.mapToScene(QRect(0, 0, viewport->width(), viewport->height())).boundingRect();
    QRectF const sceneRect = m_view.sceneRect();
    if (!sceneRect.contains(visible)) {
        m_view.setSceneRect(sceneRect.united(visible));
    }
}

}  // namespace cute
