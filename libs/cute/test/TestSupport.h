/*
 * Shared helpers for the decorator tests: a scene with adjustable values, a view of known size,
 * synthetic wheel input and a pixel grab. Tests prepare the view first, since grabs and wheel
 * positions depend on its viewport size.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWheelEvent>
#include <ctime>

#include "cute/DecorableView.h"
#include "cute/GraphicsScene.h"
#include "testSupport/ScopedTimeZone.h"

namespace cute::test {

// A pixel colour near white.
inline bool isWhite(QColor a_color) { return a_color.red() > 250 && a_color.green() > 250 && a_color.blue() > 250; }

// A scene whose bounding rectangle, graduation range and offset are set by the test.
class TestScene : public GraphicsScene {
public:
    explicit TestScene(QRectF a_bounds = QRectF(0, 0, 100, 10))
        : GraphicsScene(a_bounds.x(), a_bounds.y(), a_bounds.width(), a_bounds.height()), m_bounds(a_bounds) {}

    QRectF getBoundingRect() const override { return m_bounds; }
    // Without a value set by the test, the base class decides.
    int getMinimumGraduation() const override { return m_minimum ? *m_minimum : GraphicsScene::getMinimumGraduation(); }
    int getOffset() const override { return m_offset; }

    QRectF m_bounds;
    std::optional<int> m_minimum;
    int m_offset = 0;
};

// A view of a fixed viewport size without frame or scroll bars, shown offscreen.
inline void prepareView(DecorableView& a_view, int a_width, int a_height) {
    // A frame or scroll bars would take space from the viewport, and pixel coordinates would no
    // longer match the requested size.
    a_view.setFrameShape(QFrame::NoFrame);
    a_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a_view.resize(a_width, a_height);
    a_view.show();
}

inline void sendWheel(DecorableView& a_view, QPoint a_angleDelta, Qt::KeyboardModifiers a_modifiers) {
    QPointF const position(a_view.viewport()->width() / 2.0, a_view.viewport()->height() / 2.0);
    // The pixel delta is left null, so only the angle delta carries the movement. sendEvent
    // delivers before returning, so a local event suffices.
    QWheelEvent event(position, a_view.viewport()->mapToGlobal(position.toPoint()), QPoint(), a_angleDelta,
                      Qt::NoButton, a_modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(a_view.viewport(), &event);
}

inline QImage grabViewport(DecorableView& a_view) {
    // RGB32 has opaque pixels, so pixel() can be compared directly with QColor::rgb().
    return a_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace cute::test
