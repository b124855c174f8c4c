/*
 * Checks periods by building a fault text, where an empty string means no fault: one check looks
 * at a period alone, the other at a period and the one before it. Only assertValid turns a text
 * into an exception, so callers of the other two must test the string themselves.
 */
#include "scheduler/model/UnavailabilityPeriod.h"

#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

void UnavailabilityPeriod::assertValid() const {
    if (std::string const fault = findFault(); !fault.empty()) {
        base::raise<InvalidRequestException>(fault);
    }
}

std::string UnavailabilityPeriod::findFault() const {
    if (m_interval.isEmpty()) {
        return "Duration of unavailability period" + m_identifier + " must be strictly positive.";
    }
    return std::string();
}

std::string UnavailabilityPeriod::findFaultAfter(UnavailabilityPeriod const& a_previous) const {
    // Equal starts are refused as well: [0, 5) cannot follow [0, 3).
    if (!(a_previous.m_interval.getBegin() < m_interval.getBegin())) {
        return "Unavailability periods must be ordered in the increasing order of their start dates.";
    }
    // The starts are in order from here on. After [0, 5), a start at 3 overlaps, one at 5 is
    // contiguous and one at 6 is accepted.
    if (m_interval.getBegin() < a_previous.m_interval.getEnd()) {
        return "Unvailability period '" + a_previous.m_identifier + "'overlaps with unavailability period " +
               m_identifier;
    }
    if (a_previous.m_interval.getEnd() == m_interval.getBegin()) {
        return "Unvailability period '" + a_previous.m_identifier + "'and " + m_identifier +
               " are contiguous (end = start)";
    }
    return std::string();
}

}  // namespace scheduler
