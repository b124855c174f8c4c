#pragma once

#include "cute/ViewDecorator.h"

namespace cute {

// Shades in grey what lies outside a horizon [begin, end] on the horizontal
// axis; draws nothing while begin is not below end.
class HorizonDecorator : public ViewDecorator {
public:
    explicit HorizonDecorator(DecorableView& a_view);

    void drawBackground(QPainter* a_painter, QRectF const& a_exposed) override;

    // In scene x coordinates.
    void setHorizon(double a_begin, double a_end);
    void disable();

private:
    double m_begin = 0;
    double m_end = 0;
};

}  // namespace cute
