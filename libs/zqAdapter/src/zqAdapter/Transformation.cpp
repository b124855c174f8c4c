/*
 * Guards and forwards calls to a TransformationImpl, which holds one complete translation; until
 * setRequest() has succeeded there is none, and the getters raise.
 */
#include "zqAdapter/Transformation.h"

#include "base/core/AssertionChecker.h"
#include "base/core/raise.h"
#include "base/progress/Progress.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/TransformationImpl.h"

namespace zqAdapter {

Transformation::Transformation() = default;

// Defined here, where TransformationImpl is complete, because the unique_ptr has to delete it.
Transformation::~Transformation() = default;

void Transformation::setRequest(Parameters a_parameters, Request a_request) {
    // Built apart from m_impl: the constructor does the whole translation and may throw, and
    // m_impl is replaced only after it has succeeded.
    auto impl = std::make_unique<TransformationImpl>(a_parameters, std::move(a_request));
    m_impl = std::move(impl);
}

scheduler::Request const& Transformation::getSchedulerRequest() const {
    BASE_ASSERT(m_impl);
    if (!m_impl) {
        base::raise<Exception>("No ZQ data has been translated.");
    }
    return m_impl->getSchedulerRequest();
}

void Transformation::setSchedulerResponse(scheduler::Request const& a_request, scheduler::Response const& a_response) {
    if (m_impl) {
        base::Progress::Activity const activity("translating the schedule back");
        m_impl->setSchedulerResponse(a_request, a_response);
    }
}

bool Transformation::isResponseAvailable() const { return m_impl && m_impl->isResponseAvailable(); }

Response const& Transformation::getResponse() const {
    BASE_ASSERT(m_impl);
    if (!m_impl) {
        base::raise<Exception>("No ZQ data has been translated.");
    }
    return m_impl->getResponse();
}

}  // namespace zqAdapter
