/*
 * Answers without keeping any state: computation may go on, no response type is wanted, and a
 * response given to set is neither read nor moved from.
 */
#include "scheduler/model/VoidCallbacks.h"

namespace scheduler {

bool VoidCallbacks::shouldContinueComputation() const { return true; }

bool VoidCallbacks::shouldEmit(ResponseType /*a_type*/) const { return false; }

void VoidCallbacks::set(Response&& /*a_response*/) {}

}  // namespace scheduler
