/*
 * Builds a test case from copies of a request and a response, and instantiates the persistence
 * code that the header declares extern.
 */
#include "scheduler/model/Testcase.h"

#include "base/archive/persistence.h"

namespace scheduler {

Testcase::Testcase(Request const& a_request, Response const& a_response)
    : m_request(a_request), m_response(a_response) {}

}  // namespace scheduler

BASE_PERSISTENCE_INSTANTIATE(scheduler::Testcase);
