#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QRectF>

#include "base/PointInTime.h"
#include "cute/GraphicsScene.h"
#include "cute/PointInTimeIndicator.h"

namespace cute {
class HorizonDecorator;
class RowLabelDecorator;
}  // namespace cute
namespace drawer {
class Interval;
class MaximumTimeLag;
class VisualizationConfiguration;
}  // namespace drawer
namespace scheduler {
class Response;
class Scenario;
}  // namespace scheduler

// The workbench's Gantt chart: the rows, bars and markers that drawer::draw
// lays out for a scenario and a response, as graphics items. Scene x is the
// number of seconds after the earliest point in time of the last drawing.
class MainScene : public cute::GraphicsScene {
    Q_OBJECT

public:
    // Keeps the reference; the settings are read at every redraw.
    explicit MainScene(drawer::VisualizationConfiguration const& a_configuration);

    // Replaces the chart by the drawing of the response and hands the row
    // labels and the scheduling horizon to the view's decorators. When the
    // drawing fails the exception leaves with the scene empty and the
    // offset, bounding rectangle, labels and horizon as they were.
    void updateScene(scheduler::Scenario const& a_scenario, scheduler::Response const& a_response,
                     cute::RowLabelDecorator& a_rowLabelDecorator, cute::HorizonDecorator& a_horizonDecorator);

    void addInterval(drawer::Interval const& a_interval, QBrush const& a_brush);
    void addMaximumTimeLag(drawer::MaximumTimeLag const& a_timeLag, double a_y);
    cute::PointInTimeIndicator* addIndicator(base::PointInTime a_time, double a_y,
                                             cute::PointInTimeIndicator::Style a_style, QColor const& a_color);
    double fromPointInTime(base::PointInTime a_time) const;

    static QPen const& getCriticalPathPen();
    static QBrush const& getCriticalPathBrush();
    static QBrush const& getSetupDurationBrush();
    static QBrush const& getUnavailabilityIntervalBrush();

    QRectF getBoundingRect() const override;
    // The base class's minimum less the offset, clamped to the int range.
    int getMinimumGraduation() const override;
    int getOffset() const override;

private:
    drawer::VisualizationConfiguration const& m_configuration;
    QRectF m_boundingRect;
    base::PointInTime m_offset;
};
