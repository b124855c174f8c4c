#pragma once

#include <QGraphicsScene>
#include <QRectF>

namespace cute {

// Scene base class whose queries the decorators use: the area that fitting
// shows, the range of ruler values and the offset added to them for labels.
class GraphicsScene : public QGraphicsScene {
    Q_OBJECT

public:
    GraphicsScene(double a_x, double a_y, double a_width, double a_height);

    virtual QRectF getBoundingRect() const = 0;
    // Smallest ruler value a graduation shows.
    virtual int getMinimumGraduation() const;
    // Largest ruler value a graduation shows.
    virtual int getMaximumGraduation() const;
    // Added to a ruler value to form its label; values are placed so that
    // value plus offset is a multiple of the step.
    virtual int getOffset() const;
};

}  // namespace cute
