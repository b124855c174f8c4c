#pragma once

#include <QMargins>
#include <QRectF>

class QPainter;
class QResizeEvent;
class QMouseEvent;
class QWheelEvent;
class QKeyEvent;

namespace cute {

class DecorableView;

// One exchangeable behaviour of a DecorableView. The view forwards its
// painting, events and notifications to every decorator in the order they
// were added; a decorator never accepts or ignores an event.
class ViewDecorator {
public:
    explicit ViewDecorator(DecorableView& a_view);
    ViewDecorator(ViewDecorator const&) = delete;
    ViewDecorator& operator=(ViewDecorator const&) = delete;
    virtual ~ViewDecorator();

    // a_exposed: the exposed area in scene coordinates
    virtual void drawForeground(QPainter* a_painter, QRectF const& a_exposed);
    virtual void drawBackground(QPainter* a_painter, QRectF const& a_exposed);
    virtual void resizeEvent(QResizeEvent* a_event);
    virtual void mousePressEvent(QMouseEvent* a_event);
    virtual void mouseMoveEvent(QMouseEvent* a_event);
    virtual void mouseReleaseEvent(QMouseEvent* a_event);
    virtual void wheelEvent(QWheelEvent* a_event);
    virtual void keyPressEvent(QKeyEvent* a_event);
    // Viewport pixels on each side covered by this decorator's own drawings.
    virtual QMargins getMargins() const;
    virtual void fitScene();
    virtual void fitSceneIfAppropriate();
    virtual void notifyAboutChangedScale();
    virtual void notifyAboutTransformation();

protected:
    // Moves the view's content by (dx, dy) pixels through its scroll bars.
    void translateView(int a_dx, int a_dy);

    DecorableView& m_view;
};

}  // namespace cute
