#pragma once

#include <QColor>
#include <QGraphicsPolygonItem>
#include <QObject>

namespace cute {

// A small filled triangle marking a point in time on a chart row. It keeps
// its size in screen pixels, grows in three steps as rows get taller on
// screen, and is not painted while the first view's vertical scale is below 1.
class PointInTimeIndicator : public QObject, public QGraphicsPolygonItem {
    Q_OBJECT

public:
    enum class Style { PointingRight = 0, PointingLeft = 1, WedgeRight = 2, WedgeLeft = 3, PointingDown = 4 };

    PointInTimeIndicator(Style a_style, QColor const& a_color, QGraphicsItem* a_parent = nullptr);

    void paint(QPainter* a_painter, QStyleOptionGraphicsItem const* a_option, QWidget* a_widget) override;

private:
    Style m_style;
};

}  // namespace cute
