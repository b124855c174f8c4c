/*
 * Builds the message for a refused enumeration value and raises it, as in "Invalid value 5 of
 * element 'kind': expected 0 to 3".
 */
#include "scheduler/model/serializeEnumeration.h"

#include "base/core/raise.h"
#include "scheduler/model/Exception.h"

namespace scheduler::detail {

void raiseInvalidStoredEnumeration(int a_value, const char* a_elementName, int a_maxValue) {
    base::raise<Exception>("Invalid value " + std::to_string(a_value) + " of element '" + a_elementName +
                           "': expected 0 to " + std::to_string(a_maxValue));
}

}  // namespace scheduler::detail
