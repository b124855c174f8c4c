/*
 * Checks a single maximum time lag and raises InvalidRequestException at the first broken rule, so
 * the order of the checks decides which message a request with several errors gets. The durations
 * come first, then the start and end, then the cost.
 */
#include "scheduler/model/MaximumTimeLag.h"

#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

namespace {

// With identifier "A" the message starts with "Job 'A': "; with an empty one it stands alone.
[[noreturn]] void raiseInvalid(std::string const& a_jobIdentifier, const char* a_message) {
    if (a_jobIdentifier.empty()) {
        base::raise<InvalidRequestException>(a_message);
    }
    base::raise<InvalidRequestException>("Job '" + a_jobIdentifier + "': " + a_message);
}

}  // namespace

void MaximumTimeLag::assertValid(std::string const& a_jobIdentifier) const {
    if (m_ultimateDuration < m_maximumDuration) {
        raiseInvalid(a_jobIdentifier, "Maximum time lag duration must not be larger than ultimate time lag duration.");
    }
    // Exactly one kind of start is accepted: a date or an operation index.
    if (m_startDate) {
        if (m_startOperationIndex) {
            raiseInvalid(a_jobIdentifier, "Only a single start can be given for a maximum time lag.");
        }
        if (m_startDate->getSeconds() < 0) {
            raiseInvalid(a_jobIdentifier, "Start dates of maximum time lags must not be negative.");
        }
        if (m_endOperationIndex == INVALID_INDEX) {
            raiseInvalid(a_jobIdentifier, "Maximum time lag must refer a valid end operation.");
        }
    } else {
        if (!m_startOperationIndex) {
            raiseInvalid(a_jobIdentifier, "Maximum time lag must reference a start.");
        }
        if (m_endOperationIndex == INVALID_INDEX) {
            raiseInvalid(a_jobIdentifier, "Maximum time lag must refer a valid end operation.");
        }
        // Equal indices fail too: start 2 needs an end of at least 3. Whether the indices exist in
        // the job is not checked here.
        if (*m_startOperationIndex >= m_endOperationIndex) {
            raiseInvalid(a_jobIdentifier, "Maximum time lag start operation must be before end operation.");
        }
    }
    // Written so that a NaN cost fails as well.
    if (!(m_violationCost > 0.0)) {
        raiseInvalid(a_jobIdentifier, "Maximum time lag must have a positive violation cost.");
    }
}

}  // namespace scheduler
