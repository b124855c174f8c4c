#pragma once

#include <vector>

#include <QBrush>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPen>
#include <QRectF>
#include <QString>

#include "calvora/shell/MainScene.h"

namespace calvora::test {

// The items of the type in the order they were added (equal z values stack
// in that order).
template <typename Item>
std::vector<Item*> itemsOf(QGraphicsScene const& a_scene) {
    std::vector<Item*> result;
    for (QGraphicsItem* const item : a_scene.items(Qt::AscendingOrder)) {
        if (auto* const typed = dynamic_cast<Item*>(item)) {
            result.push_back(typed);
        }
    }
    return result;
}

// A bar of the chart as it is painted.
struct Bar {
    QRectF rect;
    QPen pen;
    QBrush brush;
    QString toolTip;
};

// The chart's bars in painting order (critical overlays after their bar).
inline std::vector<Bar> barsOf(MainScene const& a_scene) {
    std::vector<Bar> result;
    if (cute::BarChart const* const bars = a_scene.getBars()) {
        for (std::size_t k = 0; k < bars->getNmbBars(); ++k) {
            cute::BarChart::Style const& style = bars->getStyle(k);
            result.push_back({bars->getRectangle(k), style.m_pen, style.m_brush, bars->getToolTip(k)});
        }
    }
    return result;
}

}  // namespace calvora::test
