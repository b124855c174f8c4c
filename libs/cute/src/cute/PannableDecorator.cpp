/*
 * Turns a left-button drag into shifts of the view. A press records the position, and each move
 * shifts by the distance from the last recorded one.
 */
#include "cute/PannableDecorator.h"

#include <QMouseEvent>

#include "cute/DecorableView.h"

namespace cute {

PannableDecorator::PannableDecorator(DecorableView& a_view) : ViewDecorator(a_view) {}

void PannableDecorator::mousePressEvent(QMouseEvent* a_event) {
    if (a_event->button() == Qt::LeftButton) {
        m_state = State::Pressed;
        m_lastX = a_event->pos().x();
        m_lastY = a_event->pos().y();
    }
}

void PannableDecorator::mouseMoveEvent(QMouseEvent* a_event) {
    if (m_state == State::Idle) {
        return;
    }
    // The cursor changes with the first move, so a plain click leaves it alone.
    if (m_state == State::Pressed) {
        m_view.setCursor(Qt::ClosedHandCursor);
        m_state = State::Dragging;
    }
    QPoint const position = a_event->pos();
    translateView(position.x() - m_lastX, position.y() - m_lastY);
    // Updated per move, because translateView is given increments and not the total distance.
    m_lastX = position.x();
    m_lastY = position.y();
}

void PannableDecorator::mouseReleaseEvent(QMouseEvent* a_event) {
    if (a_event->button() == Qt::LeftButton && m_state == State::Dragging) {
        m_view.unsetCursor();
    }
    m_state = State::Idle;
}

}  // namespace cute
