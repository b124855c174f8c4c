/*
 * Draws a request by computing its response with a temporary ScheduleDrawer.
 */
#include "drawer/draw.h"

#include "drawer/ScheduleDrawer.h"

namespace drawer {

Response draw(Request const& a_request) { return ScheduleDrawer(a_request).calculateResponse(); }

}  // namespace drawer
