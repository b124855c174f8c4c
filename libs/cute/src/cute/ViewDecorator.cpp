/*
 * Gives decorators empty default reactions and zero margins, so that a subclass overrides only
 * what it needs, and offers them scrolling by pixels.
 */
#include "cute/ViewDecorator.h"

#include <QScrollBar>

#include "cute/DecorableView.h"

namespace cute {

// Only a reference is kept, so the view has to outlive its decorators.
ViewDecorator::ViewDecorator(DecorableView& a_view) : m_view(a_view) {}

ViewDecorator::~ViewDecorator() = default;

void ViewDecorator::drawForeground(QPainter*, QRectF const&) {}
void ViewDecorator::drawBackground(QPainter*, QRectF const&) {}
void ViewDecorator::resizeEvent(QResizeEvent*) {}
void ViewDecorator::mousePressEvent(QMouseEvent*) {}
void ViewDecorator::mouseMoveEvent(QMouseEvent*) {}
void ViewDecorator::mouseReleaseEvent(QMouseEvent*) {}
void ViewDecorator::wheelEvent(QWheelEvent*) {}
void ViewDecorator::keyPressEvent(QKeyEvent*) {}
QMargins ViewDecorator::getMargins() const { return QMargins(0, 0, 0, 0); }
void ViewDecorator::fitScene() {}
void ViewDecorator::fitSceneIfAppropriate() {}
void ViewDecorator::notifyAboutChangedScale() {}
void ViewDecorator::notifyAboutTransformation() {}

// Content moves against the scroll value: at 200, a dx of 50 sets 150 and shifts the content
// right. Scroll bars clamp to their range, so a move ends at the edge of the scene rectangle.
void ViewDecorator::translateView(int a_dx, int a_dy) {
    QScrollBar* const horizontal = m_view.horizontalScrollBar();
    QScrollBar* const vertical = m_view.verticalScrollBar();
    horizontal->setValue(horizontal->value() - a_dx);
    vertical->setValue(vertical->value() - a_dy);
}

}  // namespace cute
