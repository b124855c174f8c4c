/*
 * Passes view events to the decorators in the order they were added and then, except for the
 * wheel, to QGraphicsView. Scroll bar movements reach the decorators as transformation
 * notifications, so a decorator can follow scrolling without watching the scroll bars itself. The
 * view also combines the decorators' margins and supplies the scene rectangle, which are the
 * inputs for fitting.
 */
#include "cute/DecorableView.h"

#include <algorithm>

#include <QGraphicsItem>
#include <QMouseEvent>
#include <QScrollBar>

#include "cute/GraphicsScene.h"

namespace cute {

DecorableView::DecorableView(QWidget* a_parent) : QGraphicsView(a_parent) {
    // Decorators draw things fixed to the viewport, such as a header row, and measure them from
    // the exposed area. A partial update would shift or cut them.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &DecorableView::notifyAboutTransformation);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DecorableView::notifyAboutTransformation);
}

DecorableView::~DecorableView() {
    // The scroll bars outlive this part of the object and must not reach the
    // decorators any more.
    disconnect(horizontalScrollBar(), nullptr, this, nullptr);
    disconnect(verticalScrollBar(), nullptr, this, nullptr);
    // Destroys the decorators in the order they were added, while the view they refer to is still
    // a complete DecorableView.
    for (auto& decorator : m_decorators) {
        decorator.reset();
    }
    m_decorators.clear();
}

// The matrix element equals the scale only while the view is neither rotated nor sheared.
double DecorableView::getScaleX() const { return transform().m11(); }

double DecorableView::getScaleY() const { return transform().m22(); }

QRectF DecorableView::getBoundingRect() const {
    QGraphicsScene* const currentScene = scene();
    if (currentScene == nullptr) {
        return QRectF();
    }
    // Such a scene decides itself what fitting shows; for other scenes the union of the item
    // rectangles is used.
    if (auto const* graphicsScene = qobject_cast<GraphicsScene const*>(currentScene)) {
        return graphicsScene->getBoundingRect();
    }
    return currentScene->itemsBoundingRect();
}

// Margins overlap rather than add up: top margins of 3 and 23 give 23.
QMargins DecorableView::getMargins() const {
    QMargins result(0, 0, 0, 0);
    for (auto const& decorator : m_decorators) {
        QMargins const margins = decorator->getMargins();
        result.setLeft(std::max(result.left(), margins.left()));
        result.setTop(std::max(result.top(), margins.top()));
        result.setRight(std::max(result.right(), margins.right()));
        result.setBottom(std::max(result.bottom(), margins.bottom()));
    }
    return result;
}

void DecorableView::fitScene() {
    for (auto& decorator : m_decorators) {
        decorator->fitScene();
    }
}

void DecorableView::fitSceneIfAppropriate() {
    for (auto& decorator : m_decorators) {
        decorator->fitSceneIfAppropriate();
    }
}

void DecorableView::notifyAboutChangedScale() {
    for (auto& decorator : m_decorators) {
        decorator->notifyAboutChangedScale();
    }
}

void DecorableView::notifyAboutTransformation() {
    for (auto& decorator : m_decorators) {
        decorator->notifyAboutTransformation();
    }
}

void DecorableView::drawForeground(QPainter* a_painter, QRectF const& a_rect) {
    for (auto& decorator : m_decorators) {
        decorator->drawForeground(a_painter, a_rect);
    }
    QGraphicsView::drawForeground(a_painter, a_rect);
}

void DecorableView::drawBackground(QPainter* a_painter, QRectF const& a_rect) {
    for (auto& decorator : m_decorators) {
        decorator->drawBackground(a_painter, a_rect);
    }
    // The base class fills with the background brush, if one is set, after the decorators have
    // drawn. Their drawing stays visible only while neither view nor scene has an opaque brush.
    QGraphicsView::drawBackground(a_painter, a_rect);
}

void DecorableView::resizeEvent(QResizeEvent* a_event) {
    for (auto& decorator : m_decorators) {
        decorator->resizeEvent(a_event);
    }
    QGraphicsView::resizeEvent(a_event);
}

void DecorableView::mousePressEvent(QMouseEvent* a_event) {
    bool overInteractiveItem = false;
    // Looks at the whole stack of items under the mouse, so a movable item below a plain one also
    // keeps the press from the decorators. Otherwise dragging an item would pan the view as well.
    // Moves and releases are forwarded regardless, so a decorator must cope with those that follow
    // no press.
    for (QGraphicsItem const* item : items(a_event->pos())) {
        if (item->flags() & (QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable)) {
            overInteractiveItem = true;
            break;
        }
    }
    if (!overInteractiveItem) {
        for (auto& decorator : m_decorators) {
            decorator->mousePressEvent(a_event);
        }
    }
    QGraphicsView::mousePressEvent(a_event);
}

void DecorableView::mouseMoveEvent(QMouseEvent* a_event) {
    for (auto& decorator : m_decorators) {
        decorator->mouseMoveEvent(a_event);
    }
    QGraphicsView::mouseMoveEvent(a_event);
}

void DecorableView::mouseReleaseEvent(QMouseEvent* a_event) {
    for (auto& decorator : m_decorators) {
        decorator->mouseReleaseEvent(a_event);
    }
    QGraphicsView::mouseReleaseEvent(a_event);
}

// As the base class is not called, the scene's items receive no wheel events either.
void DecorableView::wheelEvent(QWheelEvent* a_event) {
    for (auto& decorator : m_decorators) {
        decorator->wheelEvent(a_event);
    }
}

void DecorableView::keyPressEvent(QKeyEvent* a_event) {
    for (auto& decorator : m_decorators) {
        decorator->keyPressEvent(a_event);
    }
    QGraphicsView::keyPressEvent(a_event);
}

}  // namespace cute
