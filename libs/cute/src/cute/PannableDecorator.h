#pragma once

#include "cute/ViewDecorator.h"

namespace cute {

// Moves the view's content with the left mouse button.
class PannableDecorator : public ViewDecorator {
public:
    explicit PannableDecorator(DecorableView& a_view);

    void mousePressEvent(QMouseEvent* a_event) override;
    void mouseMoveEvent(QMouseEvent* a_event) override;
    void mouseReleaseEvent(QMouseEvent* a_event) override;

private:
    enum class State { Idle, Pressed, Dragging };

    State m_state = State::Idle;
    int m_lastX = 0;
    int m_lastY = 0;
};

}  // namespace cute
