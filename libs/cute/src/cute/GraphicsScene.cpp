/*
 * Supplies ruler defaults: a value range well within a 32-bit int and offset 0, so labels show
 * plain scene values.
 */
#include "cute/GraphicsScene.h"

namespace cute {

GraphicsScene::GraphicsScene(double a_x, double a_y, double a_width, double a_height)
    : QGraphicsScene(a_x, a_y, a_width, a_height, nullptr) {}

int GraphicsScene::getMinimumGraduation() const { return -536870912; }

int GraphicsScene::getMaximumGraduation() const { return 1073741823; }

int GraphicsScene::getOffset() const { return 0; }

}  // namespace cute
