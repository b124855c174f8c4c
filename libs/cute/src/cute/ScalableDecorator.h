#pragma once

#include "cute/ViewDecorator.h"

namespace cute {

// Zooms with the wheel and the plus and minus keys, horizontally and
// vertically within fixed bounds, and fits the scene's bounding rectangle into
// the part of the viewport the other decorators leave free. A view keeps
// fitting itself to its size until it is scrolled or zoomed.
class ScalableDecorator : public ViewDecorator {
public:
    static constexpr double MIN_SCALE_X = 0.00001;
    static constexpr double MAX_SCALE_X = 2000;
    static constexpr double MIN_SCALE_Y = 0.01;
    static constexpr double MAX_SCALE_Y = 2000;

    explicit ScalableDecorator(DecorableView& a_view);

    void resizeEvent(QResizeEvent* a_event) override;
    void wheelEvent(QWheelEvent* a_event) override;
    void keyPressEvent(QKeyEvent* a_event) override;
    void fitScene() override;
    void fitSceneIfAppropriate() override;
    void notifyAboutTransformation() override;

    // Scales the view relatively, so that the anchor applies, to the given
    // horizontal or vertical scale clamped to its bounds.
    void scaleX(double a_scale);
    void scaleY(double a_scale);
    // Widens the scene rectangle to the visible area when that lies outside it.
    void growSceneRect();

private:
    void fitFreeArea();

    double const m_factor = 1.2;
    bool m_transformed = false;
};

}  // namespace cute
