#pragma once

#include "drawer/Request.h"
#include "drawer/Response.h"

namespace drawer {

// Draws the request's response as Gantt rows. Raises drawer::Exception for a
// response that does not fit the scenario or an unknown mode.
Response draw(Request const& a_request);

}  // namespace drawer
