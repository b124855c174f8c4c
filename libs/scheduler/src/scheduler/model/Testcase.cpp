#include "scheduler/model/Testcase.h"

namespace scheduler {

Testcase::Testcase(Request const& a_request, Response const& a_response)
    : m_request(a_request), m_response(a_response) {}

}  // namespace scheduler
