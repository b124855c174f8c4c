/*
 * Has the C library reread TZ both after it is set and after it is restored.
 */
#include "testSupport/ScopedTimeZone.h"

#include <ctime>

namespace testSupport {

ScopedTimeZone::ScopedTimeZone(char const* a_zone) : m_variable("TZ", a_zone) { tzset(); }

ScopedTimeZone::ReadZoneOnExit::~ReadZoneOnExit() { tzset(); }

}  // namespace testSupport
