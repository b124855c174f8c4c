#include "calvora/shell/MainScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QString>
#include <QTransform>

#include "base/AssertionChecker.h"
#include "calvora/shell/ColorBrewer.h"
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

namespace {

using ColorCriterion = drawer::VisualizationConfiguration::ColorCriterion;
using Style = cute::PointInTimeIndicator::Style;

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

// A bar of the chart. Its border is drawn only while the bar is at least this
// many pixels wide on screen; a narrower bar is its fill alone, so that a
// fitted chart of many thin bars shows their colours and not their borders.
constexpr double MIN_BORDERED_WIDTH = 4.0;

class BarItem : public QGraphicsRectItem {
public:
    BarItem(QRectF const& a_rectangle, QPen const& a_pen, QBrush const& a_brush) : QGraphicsRectItem(a_rectangle) {
        setPen(a_pen);
        setBrush(a_brush);
    }

    void paint(QPainter* a_painter, QStyleOptionGraphicsItem const* a_option, QWidget* a_widget) override {
        QTransform const& transform = a_painter->worldTransform();
        double const pixels = rect().width() * std::hypot(transform.m11(), transform.m12());
        if (pixels >= MIN_BORDERED_WIDTH) {
            QGraphicsRectItem::paint(a_painter, a_option, a_widget);
            return;
        }
        a_painter->setPen(Qt::NoPen);
        a_painter->setBrush(brush());
        a_painter->drawRect(rect());
    }
};

// The colour scale of a criterion, and whether 0 always lies in its range.
std::pair<ColorBrewer::Mode, bool> getScale(ColorCriterion a_criterion) {
    using Mode = ColorBrewer::Mode;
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
    return {Mode::Qualitative, false};
}

}  // namespace

MainScene::MainScene(drawer::VisualizationConfiguration const& a_configuration)
    : cute::GraphicsScene(-2000000000.0, -2000000000.0, 2000000000.0, 2000000000.0),
      m_configuration(a_configuration),
      m_boundingRect(0, 0, 0, 0),
      m_offset(0) {
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

void MainScene::updateScene(scheduler::Scenario const& a_scenario, scheduler::Response const& a_response,
                            cute::RowLabelDecorator& a_rowLabelDecorator,
                            cute::HorizonDecorator& a_horizonDecorator) {
    clear();
    drawer::Response const drawing = drawer::draw(drawer::Request{&a_scenario, &a_response, &m_configuration});
    m_offset = drawing.m_earliest;
    m_boundingRect = QRectF(0, 0, 0, drawing.m_totalHeight);

    ColorBrewer colorBrewer;
    auto const [mode, withZero] = getScale(m_configuration.m_colorCriterion);
    if (withZero) {
        colorBrewer.prepare(0.0);
    }
    for (drawer::Row const& row : drawing.m_rows) {
        for (drawer::Interval const& bar : row.m_intervals) {
            if (!bar.m_setup && !bar.m_unavailability) {
                colorBrewer.prepare(bar.m_color);
            }
        }
    }

    std::vector<cute::RowLabelDecorator::Label> labels;
    labels.reserve(drawing.m_rows.size());
    for (drawer::Row const& row : drawing.m_rows) {
        for (drawer::Interval const& bar : row.m_intervals) {
            if (bar.m_setup) {
                addInterval(bar, getSetupDurationBrush());
            } else if (bar.m_unavailability) {
                addInterval(bar, getUnavailabilityIntervalBrush());
            } else {
                addInterval(bar, QBrush(colorBrewer.getColor(mode, bar.m_color), Qt::SolidPattern));
            }
        }
        BASE_ASSERT(row.m_height >= 0.0);
        labels.push_back({row.m_label, row.m_top, row.m_top + row.m_height});
        double const y = row.m_top + 0.5 * row.m_height;
        addIndicator(row.m_initiationDate, y, Style::PointingRight, getInitiationDateColor());
        addIndicator(row.m_releaseDate, y, Style::PointingRight, getReleaseDateColor());
        if (row.m_dueDate) {
            addIndicator(*row.m_dueDate, y, Style::PointingLeft, getDueDateColor());
            m_boundingRect = m_boundingRect.united(QRectF(fromPointInTime(*row.m_dueDate) - 1, y, 2, 0));
        }
        std::size_t const nmbTimeLags = row.m_maximumTimeLags.size();
        double const step = 0.5 * row.m_height / static_cast<double>(nmbTimeLags + 1);
        for (std::size_t k = 1; k <= nmbTimeLags; ++k) {
            addMaximumTimeLag(row.m_maximumTimeLags[k - 1], y + static_cast<double>(k) * step);
        }
    }

    a_rowLabelDecorator.setLabels(std::move(labels));
    if (m_boundingRect.width() > 0.0) {
        base::Interval const& horizon = a_scenario.m_schedulingHorizon;
        a_horizonDecorator.setHorizon(fromPointInTime(horizon.getBegin()), fromPointInTime(horizon.getEnd()));
    } else {
        // Nothing in time to set the horizon against: the empty chart stays
        // white, as before the first drawing.
        a_horizonDecorator.disable();
    }
}

void MainScene::addInterval(drawer::Interval const& a_interval, QBrush const& a_brush) {
    static QPen const borderPen = [] {
        QPen pen;
        pen.setWidth(1);
        pen.setCosmetic(true);
        return pen;
    }();
    double const x = fromPointInTime(a_interval.m_begin);
    QRectF const rectangle(x, a_interval.m_top, fromPointInTime(a_interval.m_end) - x, a_interval.m_height);
    m_boundingRect = m_boundingRect.united(rectangle);
    auto* const item = new BarItem(rectangle, borderPen, a_brush);
    item->setToolTip(QString::fromStdString(a_interval.m_text));
    addItem(item);
    if (m_configuration.m_highlightCriticalOperations && a_interval.m_critical) {
        addItem(new BarItem(rectangle, getCriticalPathPen(), getCriticalPathBrush()));
    }
}

void MainScene::addMaximumTimeLag(drawer::MaximumTimeLag const& a_timeLag, double a_y) {
    static QPen const borderPen = [] {
        QPen pen(QColor(0, 0, 0, 127));
        pen.setWidth(1);
        pen.setCosmetic(true);
        return pen;
    }();
    static QColor const black(0, 0, 0, 255);
    base::PointInTime const lineEnd = std::max(a_timeLag.m_ultimate, a_timeLag.m_endOperationStart);
    addLine(fromPointInTime(a_timeLag.m_anchor), a_y, fromPointInTime(lineEnd), a_y, borderPen);
    addIndicator(a_timeLag.m_anchor, a_y, a_timeLag.m_anchoredAtOperation ? Style::PointingDown : Style::WedgeRight,
                 getReleaseDateColor());
    addIndicator(a_timeLag.m_maximum, a_y, Style::WedgeLeft, getDueDateColor());
    addIndicator(a_timeLag.m_ultimate, a_y, Style::WedgeLeft, black);
    addIndicator(a_timeLag.m_endOperationStart, a_y, Style::PointingDown, getInitiationDateColor());
}

cute::PointInTimeIndicator* MainScene::addIndicator(base::PointInTime a_time, double a_y, Style a_style,
                                                    QColor const& a_color) {
    auto* const indicator = new cute::PointInTimeIndicator(a_style, a_color);
    indicator->setPos(fromPointInTime(a_time), a_y);
    addItem(indicator);
    return indicator;
}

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
    std::int64_t const minimum = std::int64_t{cute::GraphicsScene::getMinimumGraduation()} - getOffset();
    return static_cast<int>(std::clamp<std::int64_t>(minimum, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

int MainScene::getOffset() const { return m_offset.getSeconds(); }
