/*
 * The constructor copies what was asked from the request and the type, indicators and statistics
 * from the response, so the summary keeps no reference to either.
 */
#include "dorvan/Summary.h"

#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace dorvan {

Summary::Summary(scheduler::Request const& a_request, scheduler::Response const& a_response)
    : m_requestIdentifier(a_request.m_identifier),
      m_parameters(a_request.m_parameters),
      m_objectiveFunction(a_request.m_objectiveFunction),
      m_responseType(a_response.m_type),
      m_indicators(a_response.m_indicators),
      m_utopiaIndicators(a_response.m_utopiaIndicators),
      m_statistics(a_response.m_statistics) {}

}  // namespace dorvan
