#pragma once

#include <memory>
#include <vector>

#include <QGraphicsView>
#include <QMargins>
#include <QRectF>

#include "cute/ViewDecorator.h"

namespace cute {

// A graphics view that forwards its painting, resize, mouse, wheel and key
// events and four notifications to an ordered list of decorators. The wheel
// never scrolls the view.
class DecorableView : public QGraphicsView {
    Q_OBJECT

public:
    explicit DecorableView(QWidget* a_parent = nullptr);
    ~DecorableView() override;

    // Constructs a T on this view and appends it; the view owns it.
    template <typename T>
    T& addDecorator() {
        auto decorator = std::make_unique<T>(*this);
        T& result = *decorator;
        m_decorators.push_back(std::move(decorator));
        return result;
    }

    double getScaleX() const;
    double getScaleY() const;
    // The scene's bounding rectangle for fitting; empty without a scene.
    QRectF getBoundingRect() const;
    // Per side the largest margin any decorator reports (at least 0).
    QMargins getMargins() const;

public slots:
    void fitScene();
    void fitSceneIfAppropriate();
    void notifyAboutChangedScale();
    void notifyAboutTransformation();

protected:
    void drawForeground(QPainter* a_painter, QRectF const& a_rect) override;
    void drawBackground(QPainter* a_painter, QRectF const& a_rect) override;
    void resizeEvent(QResizeEvent* a_event) override;
    void mousePressEvent(QMouseEvent* a_event) override;
    void mouseMoveEvent(QMouseEvent* a_event) override;
    void mouseReleaseEvent(QMouseEvent* a_event) override;
    void wheelEvent(QWheelEvent* a_event) override;
    void keyPressEvent(QKeyEvent* a_event) override;

private:
    std::vector<std::unique_ptr<ViewDecorator>> m_decorators;
};

}  // namespace cute
