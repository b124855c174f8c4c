/*
 * Turns a scenario and its response into a Gantt chart in two stages. makeChart first computes
 * plain data (bars, marks, labels, bounds) from its arguments alone, so it can run on any thread;
 * show then makes scene items of it on the scene's thread. updateScene runs both stages in one
 * call. updateSceneLater posts the first to m_builder, which leaves the result in m_built under
 * m_builtMutex and emits chartBuilt; the queued showBuiltChart does the rest. m_requests, touched
 * only on the scene's thread, tells whether a result is still wanted.
 */
#include "calvora/shell/MainScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <unordered_map>

#include <QGraphicsLineItem>
#include <QString>
#include <QTransform>

#include "base/core/AssertionChecker.h"
#include "base/core/DeferredExceptionLog.h"
#include "calvora/refusals.h"
#include "calvora/shell/ColorBrewer.h"
#include "cute/BarChartItem.h"
#include "cute/HorizonDecorator.h"
#include "cute/RowLabelDecorator.h"
#include "drawer/Interval.h"
#include "drawer/MaximumTimeLag.h"
#include "drawer/Request.h"
#include "drawer/Response.h"
#include "drawer/Row.h"
#include "drawer/VisualizationConfiguration.h"
#include "drawer/draw.h"
#include "scheduler/model/Response.h"
#include "scheduler/model/Scenario.h"

namespace calvora {

namespace {

using ColorCriterion = drawer::VisualizationConfiguration::ColorCriterion;
using Style = cute::PointInTimeIndicator::Style;

// A function-local static is initialised once even when threads race for it, which matters because
// makeChart may run on the builder's thread.
QColor const& getInitiationDateColor() {
    static QColor const initiationDateColor(0, 132, 180, 255);
    return initiationDateColor;
}

QColor const& getReleaseDateColor() {
    static QColor const releaseDateColor(69, 163, 31, 255);
    return releaseDateColor;
}

QColor const& getDueDateColor() {
    static QColor const dueDateColor(216, 31, 42, 255);
    return dueDateColor;
}

// The hatchings are laid in the painter's own coordinates, so that they keep
// their pixel size at every zoom.
QBrush makePatternBrush(QColor const& a_color, Qt::BrushStyle a_style) {
    QBrush brush(a_color, a_style);
    brush.setTransform(QTransform(1, 0, 1, 0, 0, 0));
    return brush;
}

// The colour scale of a criterion, and whether 0 always lies in its range.
std::pair<ColorBrewer::Mode, bool> getScale(ColorCriterion a_criterion) {
    using Mode = ColorBrewer::Mode;
    // The second value makes makeChart prepare 0.0 ahead of the bars' own values: latenesses of 5
    // and 9 are prepared as 0, 5 and 9.
    switch (a_criterion) {
        case ColorCriterion::Job:
        case ColorCriterion::Resource:
        case ColorCriterion::BatchFamily:
        case ColorCriterion::SetupFamily:
            return {Mode::Qualitative, false};
        case ColorCriterion::Weight:
            return {Mode::Blues, false};
        case ColorCriterion::Rank:
            return {Mode::RedToYellow, false};
        case ColorCriterion::Lateness:
            return {Mode::Diverging, true};
        case ColorCriterion::WeightedTardiness:
        case ColorCriterion::TimeLagViolationSeverity:
        case ColorCriterion::TimeLagViolationExceedance:
            return {Mode::Reds, true};
        case ColorCriterion::TimeLagViolationCost:
        case ColorCriterion::Score:
        case ColorCriterion::TargetVolume:
            return {Mode::Blues, true};
        case ColorCriterion::TargetIndex:
            return {Mode::Qualitative, true};
    }
    // Reached by a value that has no case above. Without a default label, a compiler can warn
    // about an enumerator left out of the switch.
    return {Mode::Qualitative, false};
}

QPen const& getBorderPen() {
    static QPen const pen = [] {
        QPen result;
        // A cosmetic pen is measured in pixels, not in scene units, which are seconds along x: the
        // border stays one pixel wide at every zoom.
        result.setWidth(1);
        result.setCosmetic(true);
        return result;
    }();
    return pen;
}

QPen const& getTimeLagPen() {
    static QPen const pen = [] {
        QPen result(QColor(0, 0, 0, 127));
        result.setWidth(1);
        result.setCosmetic(true);
        return result;
    }();
    return pen;
}

// Builds a chart's bars and marks, with x the seconds after the offset.
class ChartBuilder {
public:
    ChartBuilder(MainScene::Chart& a_chart, bool a_highlightCritical)
        : m_chart(a_chart),
          m_highlightCritical(a_highlightCritical),
          m_setupStyle(m_bars.addStyle(getBorderPen(), MainScene::getSetupDurationBrush())),
          m_unavailabilityStyle(m_bars.addStyle(getBorderPen(), MainScene::getUnavailabilityIntervalBrush())),
          m_criticalStyle(m_bars.addStyle(MainScene::getCriticalPathPen(), MainScene::getCriticalPathBrush())) {}

    double x(base::PointInTime a_time) const {
        // Subtracts in 64 bits, as the difference of two int values may not fit an int: 2000000000
        // less -2000000000 is 4000000000. The chart's m_offset has to be set before the first
        // call.
        return static_cast<double>(std::int64_t{a_time.getSeconds()} - m_chart.m_offset.getSeconds());
    }

    void addRow() { m_bars.addRow(); }

    // Unavailability is tested first and so wins over setup. Both have fixed styles; a_color
    // counts only for the remaining intervals.
    void addInterval(drawer::Interval const& a_interval, QColor const& a_color) {
        unsigned style = m_setupStyle;
        if (a_interval.m_unavailability) {
            style = m_unavailabilityStyle;
        } else if (!a_interval.m_setup) {
            // The 0 is a placeholder, overwritten at once when the colour is new. Bars of equal
            // colour share one style, so the number of styles grows with the colours and not with
            // the bars.
            auto const [place, added] = m_colorStyles.try_emplace(a_color.rgba(), 0u);
            if (added) {
                place->second = m_bars.addStyle(getBorderPen(), QBrush(a_color, Qt::SolidPattern));
            }
            style = place->second;
        }
        double const left = x(a_interval.m_begin);
        QRectF const rectangle(left, a_interval.m_top, x(a_interval.m_end) - left, a_interval.m_height);
        m_chart.m_boundingRect = m_chart.m_boundingRect.united(rectangle);
        m_bars.addBar(rectangle, style, a_interval.m_text);
        // The highlight is a second bar over the same rectangle, in addition to the ordinary one.
        // It carries no text, so the label is given only once.
        if (m_highlightCritical && a_interval.m_critical) {
            m_bars.addBar(rectangle, m_criticalStyle, {});
        }
    }

    // Does not widen the bounding rectangle; a caller that needs the mark inside it has to do that
    // itself, as makeChart does for due dates.
    void addIndicator(base::PointInTime a_time, double a_y, Style a_style, QColor const& a_color) {
        m_chart.m_marks.push_back({QPointF(x(a_time), a_y), a_style, a_color, std::nullopt});
    }

    void addMaximumTimeLag(drawer::MaximumTimeLag const& a_timeLag, double a_y) {
        static QColor const black(0, 0, 0, 255);
        // The line reaches whichever comes later. With the ultimate at 70 and the end operation
        // starting at 90 it ends at 90, so the marker of a late start still sits on the line.
        base::PointInTime const lineEnd = std::max(a_timeLag.m_ultimate, a_timeLag.m_endOperationStart);
        // The line goes in before its four markers, since show adds marks in this order and later
        // items lie on top. Position, style and colour are fillers here: show ignores them when
        // the line is set.
        m_chart.m_marks.push_back(
            {QPointF(), Style::PointingRight, QColor(), QLineF(x(a_timeLag.m_anchor), a_y, x(lineEnd), a_y)});
        addIndicator(a_timeLag.m_anchor, a_y,
                     a_timeLag.m_anchoredAtOperation ? Style::PointingDown : Style::WedgeRight,
                     getReleaseDateColor());
        addIndicator(a_timeLag.m_maximum, a_y, Style::WedgeLeft, getDueDateColor());
        addIndicator(a_timeLag.m_ultimate, a_y, Style::WedgeLeft, black);
        addIndicator(a_timeLag.m_endOperationStart, a_y, Style::PointingDown, getInitiationDateColor());
    }

    // Call once, after the last row: the bars are moved out of the builder, and nothing may be
    // added afterwards.
    void finish() {
        m_bars.finish();
        m_chart.m_bars = std::make_shared<cute::BarChart const>(std::move(m_bars));
    }

private:
    MainScene::Chart& m_chart;
    bool const m_highlightCritical;
    // Has to stay declared above the three style numbers: members are initialised in declaration
    // order, and each number comes from a call on m_bars.
    cute::BarChart m_bars;
    unsigned const m_setupStyle;
    unsigned const m_unavailabilityStyle;
    unsigned const m_criticalStyle;
    std::unordered_map<QRgb, unsigned> m_colorStyles;
};

}  // namespace

MainScene::MainScene(drawer::VisualizationConfiguration const& a_configuration)
    : cute::GraphicsScene(-2000000000.0, -2000000000.0, 2000000000.0, 2000000000.0),
      m_configuration(a_configuration),
      m_boundingRect(0, 0, 0, 0),
      m_offset(0) {
    setItemIndexMethod(QGraphicsScene::NoIndex);
    // The signal is emitted on the builder's thread. The queued connection moves the slot to the
    // scene's thread, where items may be touched.
    connect(this, &MainScene::chartBuilt, this, &MainScene::showBuiltChart, Qt::QueuedConnection);
}

MainScene::Chart MainScene::makeChart(scheduler::Scenario const& a_scenario, scheduler::Response const& a_response,
                                      drawer::VisualizationConfiguration const& a_configuration) {
    drawer::Response const drawing = drawer::draw(drawer::Request{&a_scenario, &a_response, &a_configuration});
    Chart chart;
    chart.m_offset = drawing.m_earliest;
    // Starts with no width at x 0, the offset itself. The width stays 0 until an interval or a due
    // date adds to it, which is the test for the horizon below.
    chart.m_boundingRect = QRectF(0, 0, 0, drawing.m_totalHeight);

    ColorBrewer colorBrewer;
    auto const [mode, withZero] = getScale(a_configuration.m_colorCriterion);
    if (withZero) {
        colorBrewer.prepare(0.0);
    }
    // A pass of its own: the colour scale has to know every value before getColor is asked for the
    // first bar. Setup and unavailability bars are skipped, as their colours do not come from the
    // scale.
    for (drawer::Row const& row : drawing.m_rows) {
        for (drawer::Interval const& bar : row.m_intervals) {
            if (!bar.m_setup && !bar.m_unavailability) {
                colorBrewer.prepare(bar.m_color);
            }
        }
    }

    ChartBuilder builder(chart, a_configuration.m_highlightCriticalOperations);
    chart.m_labels.reserve(drawing.m_rows.size());
    for (drawer::Row const& row : drawing.m_rows) {
        builder.addRow();
        for (drawer::Interval const& bar : row.m_intervals) {
            bool const coloured = !bar.m_setup && !bar.m_unavailability;
            builder.addInterval(bar, coloured ? colorBrewer.getColor(mode, bar.m_color) : QColor());
        }
        BASE_ASSERT(row.m_height >= 0.0);
        chart.m_labels.push_back({row.m_label, row.m_top, row.m_top + row.m_height});
        double const y = row.m_top + 0.5 * row.m_height;
        builder.addIndicator(row.m_initiationDate, y, Style::PointingRight, getInitiationDateColor());
        builder.addIndicator(row.m_releaseDate, y, Style::PointingRight, getReleaseDateColor());
        if (row.m_dueDate) {
            builder.addIndicator(*row.m_dueDate, y, Style::PointingLeft, getDueDateColor());
            // The width of 2 keeps the rectangle from being null, which united() would ignore.
            // With bars up to x 400 and a due date at 500, the right edge moves to 501.
            chart.m_boundingRect = chart.m_boundingRect.united(QRectF(builder.x(*row.m_dueDate) - 1, y, 2, 0));
        }
        std::size_t const nmbTimeLags = row.m_maximumTimeLags.size();
        // Spreads the time lags over the lower half of the row, clear of its middle and its bottom
        // edge. For a row from 100 to 140 with three of them, y is 120, the step 5, and the lines
        // lie at 125, 130 and 135.
        double const step = 0.5 * row.m_height / static_cast<double>(nmbTimeLags + 1);
        for (std::size_t k = 1; k <= nmbTimeLags; ++k) {
            builder.addMaximumTimeLag(row.m_maximumTimeLags[k - 1], y + static_cast<double>(k) * step);
        }
    }
    builder.finish();

    if (chart.m_boundingRect.width() > 0.0) {
        base::Interval const& horizon = a_scenario.m_schedulingHorizon;
        // The bounding rectangle is not widened for the horizon, which may reach beyond it.
        chart.m_horizon = std::make_pair(builder.x(horizon.getBegin()), builder.x(horizon.getEnd()));
    }
    return chart;
}

void MainScene::updateScene(scheduler::Scenario const& a_scenario, scheduler::Response const& a_response,
                            cute::RowLabelDecorator& a_rowLabelDecorator,
                            cute::HorizonDecorator& a_horizonDecorator) {
    // Counting up makes any background result still under way stale, so showBuiltChart drops it
    // and its a_then is not called.
    ++m_requests;
    m_pending = false;
    // Emptied before makeChart, which may throw: the old chart must not stay on view after a
    // failure.
    clear();
    m_bars.reset();
    show(makeChart(a_scenario, a_response, m_configuration), a_rowLabelDecorator, a_horizonDecorator);
}

void MainScene::updateSceneLater(std::shared_ptr<scheduler::Scenario const> a_scenario,
                                 scheduler::Response a_response, cute::RowLabelDecorator& a_rowLabelDecorator,
                                 cute::HorizonDecorator& a_horizonDecorator,
                                 std::function<void(std::exception_ptr)> a_then) {
    std::uint64_t const request = ++m_requests;
    m_pending = true;
    // Overwrites the entry of a request not yet shown, whose a_then is then never called.
    m_later = Later{&a_rowLabelDecorator, &a_horizonDecorator, std::move(a_then)};
    // The job works on its own copies. The configuration above all is copied here, because
    // m_configuration refers to settings that can change on the scene's thread during the build.
    m_builder.post([this, request, scenario = std::move(a_scenario), response = std::move(a_response),
                    configuration = m_configuration]() {
        Built built{request, {}, nullptr};
        try {
            // A refusal is logged once, by the guard that shows the failure.
            base::DeferredExceptionLog const deferred(&isRefusal);
            built.m_chart = makeChart(*scenario, response, configuration);
        } catch (...) {
            built.m_error = std::current_exception();
        }
        // Handed over under the lock; the signal only tells this object's thread.
        {
            std::lock_guard<std::mutex> const lock(m_builtMutex);
            m_built = std::move(built);
        }
        emit chartBuilt();
    });
}

void MainScene::showBuiltChart() {
    std::optional<Built> built;
    {
        std::lock_guard<std::mutex> const lock(m_builtMutex);
        // Leaves m_built empty and keeps the lock short. If two builds finish before the first
        // event runs, that event takes the newer result and the second finds nothing.
        built.swap(m_built);
    }
    if (!built || built->m_request != m_requests) {
        return;  // taken already, or a newer request replaced this one
    }
    m_pending = false;
    // Moved out before a_then runs, because a_then may itself call updateSceneLater, which fills
    // m_later and sets m_pending anew.
    Later const later = std::move(m_later);
    if (built->m_error) {
        clear();
        m_bars.reset();
    } else {
        show(std::move(built->m_chart), *later.m_rowLabelDecorator, *later.m_horizonDecorator);
    }
    later.m_then(built->m_error);
}

void MainScene::show(Chart a_chart, cute::RowLabelDecorator& a_rowLabelDecorator,
                     cute::HorizonDecorator& a_horizonDecorator) {
    clear();
    m_offset = a_chart.m_offset;
    m_boundingRect = a_chart.m_boundingRect;
    m_bars = std::move(a_chart.m_bars);
    if (m_bars->getNmbBars() > 0) {
        // Added first, so that the marks are stacked above the bars. The scene owns the items
        // added to it, and clear() deletes them.
        addItem(new cute::BarChartItem(m_bars));
    }
    for (Chart::Mark const& mark : a_chart.m_marks) {
        if (mark.m_line) {
            addLine(*mark.m_line, getTimeLagPen());
            continue;
        }
        auto* const indicator = new cute::PointInTimeIndicator(mark.m_style, mark.m_color);
        indicator->setPos(mark.m_position);
        addItem(indicator);
    }
    a_rowLabelDecorator.setLabels(std::move(a_chart.m_labels));
    if (a_chart.m_horizon) {
        a_horizonDecorator.setHorizon(a_chart.m_horizon->first, a_chart.m_horizon->second);
    } else {
        // Nothing in time to set the horizon against: the empty chart stays
        // white, as before the first drawing.
        a_horizonDecorator.disable();
    }
}

// The pointer holds only until the next drawing replaces or drops the bars.
cute::BarChart const* MainScene::getBars() const { return m_bars.get(); }

// The same mapping as ChartBuilder::x, but with the offset of the chart on view, not of one still
// being built.
double MainScene::fromPointInTime(base::PointInTime a_time) const {
    return static_cast<double>(std::int64_t{a_time.getSeconds()} - m_offset.getSeconds());
}

QPen const& MainScene::getCriticalPathPen() {
    static QPen const pen = [] {
        QPen result(QColor(254, 254, 254, 96));
        result.setWidth(1);
        result.setStyle(Qt::DotLine);
        result.setCosmetic(true);
        return result;
    }();
    return pen;
}

QBrush const& MainScene::getCriticalPathBrush() {
    static QBrush const brush = makePatternBrush(QColor(64, 64, 0, 255), Qt::DiagCrossPattern);
    return brush;
}

QBrush const& MainScene::getSetupDurationBrush() {
    static QBrush const brush = makePatternBrush(QColor(64, 64, 0, 255), Qt::FDiagPattern);
    return brush;
}

QBrush const& MainScene::getUnavailabilityIntervalBrush() {
    static QBrush const brush = makePatternBrush(QColor(192, 0, 0, 255), Qt::Dense6Pattern);
    return brush;
}

QRectF MainScene::getBoundingRect() const { return m_boundingRect; }

int MainScene::getMinimumGraduation() const {
    // Computed in 64 bits so that the clamp sees the true value: a minimum of 1000000000 with an
    // offset of -2000000000 gives 3000000000, which is cut to the largest int.
    std::int64_t const minimum = std::int64_t{cute::GraphicsScene::getMinimumGraduation()} - getOffset();
    return static_cast<int>(std::clamp<std::int64_t>(minimum, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

// Added to a scene x, this gives the point in time in seconds: x 60 with offset 1000 is 1060. It
// is 0 until the first drawing.
int MainScene::getOffset() const { return m_offset.getSeconds(); }

}  // namespace calvora
