#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QBrush>
#include <QColor>
#include <QLineF>
#include <QPen>
#include <QRectF>

#include "base/time/PointInTime.h"
#include "cute/BarChart.h"
#include "cute/GraphicsScene.h"
#include "cute/LatestJobRunner.h"
#include "cute/PointInTimeIndicator.h"
#include "cute/RowLabelDecorator.h"
#include "drawer/VisualizationConfiguration.h"

namespace cute {
class HorizonDecorator;
}  // namespace cute
namespace drawer {
class Interval;
class MaximumTimeLag;
}  // namespace drawer
namespace scheduler {
class Response;
class Scenario;
}  // namespace scheduler

namespace calvora {

// The workbench's Gantt chart: the rows, bars and markers that drawer::draw
// lays out for a scenario and a response. The bars are one item
// (cute::BarChartItem), the date markers and time-lag lines items of their
// own above it. Scene x is the number of seconds after the earliest point in
// time of the last drawing.
class MainScene : public cute::GraphicsScene {
    Q_OBJECT

public:
    // A finished chart of one response, built on any thread.
    struct Chart {
        // A date marker, or a time-lag line when m_line is set.
        struct Mark {
            QPointF m_position;
            cute::PointInTimeIndicator::Style m_style = cute::PointInTimeIndicator::Style::PointingRight;
            QColor m_color;
            std::optional<QLineF> m_line;
        };

        base::PointInTime m_offset;
        std::shared_ptr<cute::BarChart const> m_bars;
        std::vector<Mark> m_marks;  // in drawing order
        std::vector<cute::RowLabelDecorator::Label> m_labels;
        QRectF m_boundingRect;
        // The scheduling horizon in scene x; none when nothing lies in time.
        std::optional<std::pair<double, double>> m_horizon;
    };

    // Keeps the reference; the settings are read at every redraw.
    explicit MainScene(drawer::VisualizationConfiguration const& a_configuration);

    // Replaces the chart by the drawing of the response and hands the row
    // labels and the scheduling horizon to the view's decorators. When the
    // drawing fails the exception leaves with the scene empty and the
    // offset, bounding rectangle, labels and horizon as they were. A drawing
    // still being built in the background is dropped.
    void updateScene(scheduler::Scenario const& a_scenario, scheduler::Response const& a_response,
                     cute::RowLabelDecorator& a_rowLabelDecorator, cute::HorizonDecorator& a_horizonDecorator);
    // As updateScene, but the chart is built on a thread of its own and shown
    // by a later event of this object's thread, which then calls a_then with
    // nothing, or with the drawing's exception after emptying the scene (a
    // refusal unlogged, for a_then to report: see refusals.h). A newer
    // request or updateScene replaces a request not yet shown. The decorators
    // must outlive the scene.
    void updateSceneLater(std::shared_ptr<scheduler::Scenario const> a_scenario, scheduler::Response a_response,
                          cute::RowLabelDecorator& a_rowLabelDecorator, cute::HorizonDecorator& a_horizonDecorator,
                          std::function<void(std::exception_ptr)> a_then);
    // A chart asked for through updateSceneLater is not shown yet.
    bool isUpdatePending() const { return m_pending; }

    // Lays out and colours the response's chart; raises drawer::Exception as drawer::draw does.
    static Chart makeChart(scheduler::Scenario const& a_scenario, scheduler::Response const& a_response,
                           drawer::VisualizationConfiguration const& a_configuration);

    // The bars shown; none before the first drawing and after a failed one.
    cute::BarChart const* getBars() const;
    double fromPointInTime(base::PointInTime a_time) const;

    static QPen const& getCriticalPathPen();
    static QBrush const& getCriticalPathBrush();
    static QBrush const& getSetupDurationBrush();
    static QBrush const& getUnavailabilityIntervalBrush();

    QRectF getBoundingRect() const override;
    // The base class's minimum less the offset, clamped to the int range.
    int getMinimumGraduation() const override;
    int getOffset() const override;

signals:
    // A chart asked for through updateSceneLater is built (on the builder's thread).
    void chartBuilt();

private:
    // What a build hands over, and what the newest request shows it with.
    struct Built {
        std::uint64_t m_request = 0;
        Chart m_chart;
        std::exception_ptr m_error;
    };
    struct Later {
        cute::RowLabelDecorator* m_rowLabelDecorator = nullptr;
        cute::HorizonDecorator* m_horizonDecorator = nullptr;
        std::function<void(std::exception_ptr)> m_then;
    };

    void showBuiltChart();
    void show(Chart a_chart, cute::RowLabelDecorator& a_rowLabelDecorator,
              cute::HorizonDecorator& a_horizonDecorator);

    drawer::VisualizationConfiguration const& m_configuration;
    QRectF m_boundingRect;
    base::PointInTime m_offset;
    std::shared_ptr<cute::BarChart const> m_bars;
    // Each request counts up; only the newest one's chart is shown.
    std::uint64_t m_requests = 0;
    bool m_pending = false;
    Later m_later;
    std::mutex m_builtMutex;
    std::optional<Built> m_built;
    // Last: waits for a running build, which refers to this scene, when destroyed.
    cute::LatestJobRunner m_builder;
};

}  // namespace calvora
