#pragma once

// A chart of coloured bars and date indicators in a decorable view with the
// decorators the workbench puts on its Gantt chart: horizon, row labels,
// timeline, zoom and pan.

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QGraphicsRectItem>

#include "cute/DecorableView.h"
#include "cute/GraphicsScene.h"
#include "cute/HorizonDecorator.h"
#include "cute/PannableDecorator.h"
#include "cute/PointInTimeIndicator.h"
#include "cute/RowLabelDecorator.h"
#include "cute/ScalableDecorator.h"
#include "cute/TimelineDecorator.h"

namespace demo {

// Scene x 0 is the chart's earliest point in time.
class ChartScene : public cute::GraphicsScene {
public:
    ChartScene(QRectF a_bounds, int a_origin)
        : GraphicsScene(a_bounds.x(), a_bounds.y(), a_bounds.width(), a_bounds.height()),
          m_bounds(a_bounds),
          m_origin(a_origin) {}

    QRectF getBoundingRect() const override { return m_bounds; }
    // The default minimum less the origin, which passes the int range for epoch seconds.
    int getMinimumGraduation() const override {
        return static_cast<int>(std::max<long long>(std::numeric_limits<int>::min(),
                                                    static_cast<long long>(GraphicsScene::getMinimumGraduation()) -
                                                        m_origin));
    }
    int getOffset() const override { return m_origin; }

private:
    QRectF m_bounds;
    int m_origin;
};

struct Chart {
    std::unique_ptr<ChartScene> m_scene;
    std::unique_ptr<cute::DecorableView> m_view;
    cute::TimelineDecorator* m_timeline = nullptr;
    cute::ScalableDecorator* m_zoom = nullptr;
    int m_nmbBars = 0;
    int m_nmbIndicators = 0;
};

// a_nmbRows rows of a_nmbBarsPerRow bars of one to three hours, starting at
// the epoch second a_origin; every a_indicatorEvery-th bar gets a release
// date (pointing right) and a due date (pointing left).
inline Chart makeChart(int a_nmbRows, int a_nmbBarsPerRow, int a_indicatorEvery, int a_origin) {
    double const rowHeight = 1.0;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(3600, 3 * 3600);
    std::uniform_int_distribution<int> gap(0, 1800);
    std::uniform_int_distribution<int> hue(0, 359);

    double end = 0;
    Chart chart;
    std::vector<QGraphicsItem*> items;
    std::vector<cute::RowLabelDecorator::Label> labels;
    for (int row = 0; row < a_nmbRows; ++row) {
        double const top = row * rowHeight + 0.1;
        double x = gap(random);
        for (int bar = 0; bar < a_nmbBarsPerRow; ++bar) {
            double const width = length(random);
            auto* const item = new QGraphicsRectItem(x, top, width, 0.8 * rowHeight);
            item->setBrush(QColor::fromHsv(hue(random), 120, 230));
            QPen pen(Qt::black);
            pen.setCosmetic(true);
            item->setPen(pen);
            items.push_back(item);
            ++chart.m_nmbBars;
            if (a_indicatorEvery > 0 && bar % a_indicatorEvery == 0) {
                auto* const release = new cute::PointInTimeIndicator(cute::PointInTimeIndicator::Style::PointingRight,
                                                                     QColor(0, 160, 0));
                release->setPos(x - 1800, top + 0.4 * rowHeight);
                auto* const due = new cute::PointInTimeIndicator(cute::PointInTimeIndicator::Style::PointingLeft,
                                                                 QColor(200, 0, 0));
                due->setPos(x + width + 3600, top + 0.4 * rowHeight);
                release->setZValue(1);
                due->setZValue(1);
                items.push_back(release);
                items.push_back(due);
                chart.m_nmbIndicators += 2;
            }
            x += width + gap(random);
        }
        end = std::max(end, x);
        labels.push_back({"Machine " + std::to_string(row + 1) + " \xE2\x80\x93 Station", row * rowHeight,
                          (row + 1) * rowHeight});
    }

    QRectF const bounds(0, 0, end, a_nmbRows * rowHeight);
    chart.m_scene = std::make_unique<ChartScene>(bounds, a_origin);
    for (QGraphicsItem* const item : items) {
        chart.m_scene->addItem(item);
    }
    chart.m_view = std::make_unique<cute::DecorableView>();
    cute::DecorableView& view = *chart.m_view;
    view.setRenderHint(QPainter::Antialiasing, false);
    auto& horizon = view.addDecorator<cute::HorizonDecorator>();
    horizon.setHorizon(0.1 * end, 0.9 * end);
    auto& rowLabels = view.addDecorator<cute::RowLabelDecorator>();
    chart.m_timeline = &view.addDecorator<cute::TimelineDecorator>();
    chart.m_zoom = &view.addDecorator<cute::ScalableDecorator>();
    view.addDecorator<cute::PannableDecorator>();
    rowLabels.setLabels(std::move(labels));
    view.setScene(chart.m_scene.get());
    return chart;
}

}  // namespace demo
