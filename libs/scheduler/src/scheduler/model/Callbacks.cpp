/*
 * Holds the callback interface's one out-of-line definition, its virtual destructor.
 */
#include "scheduler/model/Callbacks.h"

namespace scheduler {

Callbacks::~Callbacks() = default;

}  // namespace scheduler
