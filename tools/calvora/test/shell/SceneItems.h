#pragma once

#include <vector>

#include <QGraphicsItem>
#include <QGraphicsScene>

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

}  // namespace calvora::test
