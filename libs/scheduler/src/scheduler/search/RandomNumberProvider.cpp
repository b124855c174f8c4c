/*
 * Anchors the virtual destructor that lets providers be deleted through the base.
 */
#include "scheduler/search/RandomNumberProvider.h"

namespace scheduler {

RandomNumberProvider::~RandomNumberProvider() = default;

}  // namespace scheduler
