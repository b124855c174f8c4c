#pragma once

#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace bench {

// Checks a response's schedule against its request with the engine's
// assertions on; a failed one throws. They are off again afterwards.
inline void assertValidSchedule(scheduler::Response const& a_response, scheduler::Request const& a_request) {
    struct Checking {
        Checking() {
            base::AssertionChecker::enable();
            base::AssertionFailedException::connect();
        }
        ~Checking() {
            base::AssertionFailedException::disconnect();
            base::AssertionChecker::disable();
        }
    } const checking;
    a_response.assertValid(a_request);
}

}  // namespace bench
