/*
 * Defines the strategy base's virtual destructor out of line, in one place.
 */
#include "drawer/DrawingStrategy.h"

namespace drawer {

DrawingStrategy::~DrawingStrategy() = default;

}  // namespace drawer
