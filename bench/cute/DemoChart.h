/*
 * Lays out rows of bars along an axis of seconds, with lengths, gaps and hues from a seeded
 * generator, and returns the scene and the view showing it. Items and row labels are gathered
 * first, because the scene's width is known only once the longest row is laid out. The decorator
 * pointers in the result own nothing. The view is a widget, so a QApplication must exist before a
 * chart is made.
 */
#pragma once

// A random chart of coloured bars and date indicators in a view with the
// workbench's Gantt chart decorators.

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QGraphicsRectItem>

#include "ChartView.h"
#include "cute/PointInTimeIndicator.h"

namespace demo {

struct Chart {
    // Declared before the view so that it outlives it: members are destroyed in reverse order.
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
    // The fixed seed repeats the same draws on each run; adding or reordering a draw changes the
    // bars after it.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(3600, 3 * 3600);
    std::uniform_int_distribution<int> gap(0, 1800);
    std::uniform_int_distribution<int> hue(0, 359);

    double end = 0;
    Chart chart;
    std::vector<QGraphicsItem*> items;
    std::vector<cute::RowLabelDecorator::Label> labels;
    for (int row = 0; row < a_nmbRows; ++row) {
        // Row 2 spans 2 to 3 and its bars 2.1 to 2.9, leaving 0.1 free on either side.
        double const top = row * rowHeight + 0.1;
        double x = gap(random);
        for (int bar = 0; bar < a_nmbBarsPerRow; ++bar) {
            double const width = length(random);
            auto* const item = new QGraphicsRectItem(x, top, width, 0.8 * rowHeight);
            item->setBrush(QColor::fromHsv(hue(random), 120, 230));
            QPen pen(Qt::black);
            // Keeps the outline's width in pixels at any zoom; in scene units a width of 1 would
            // be a whole row high.
            pen.setCosmetic(true);
            item->setPen(pen);
            items.push_back(item);
            ++chart.m_nmbBars;
            // Zero or less means no indicators and avoids a division by zero; 10 marks bars 0, 10,
            // 20 and so on.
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
    // The scene takes ownership of each item here.
    for (QGraphicsItem* const item : items) {
        chart.m_scene->addItem(item);
    }
    ChartView view = makeChartView(*chart.m_scene, 0.1 * end, 0.9 * end, std::move(labels));
    chart.m_view = std::move(view.m_view);
    chart.m_timeline = view.m_timeline;
    chart.m_zoom = view.m_zoom;
    return chart;
}

}  // namespace demo
