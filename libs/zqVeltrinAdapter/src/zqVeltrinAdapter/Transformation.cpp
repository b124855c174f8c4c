/*
 * Passes each call on to a TransformationImpl that exists only once a request has been set.
 * Without one, most calls raise through getImpl, while the computation duration, the availability
 * check and setSchedulerResponse tolerate its absence.
 */
#include "zqVeltrinAdapter/Transformation.h"

#include <stdexcept>

#include "base/core/AssertionChecker.h"
#include "base/progress/Progress.h"
#include "zqVeltrinAdapter/TransformationImpl.h"

namespace zqVeltrinAdapter {

Transformation::Transformation() = default;

// Defined here, where TransformationImpl is a complete type, as deleting it requires.
Transformation::~Transformation() = default;

void Transformation::setRequest(Request a_request) {
    // Built in full before it replaces the old one: if this raises, the former request and its
    // response stay in place.
    auto impl = std::make_unique<TransformationImpl>(std::move(a_request));
    m_impl = std::move(impl);
}

scheduler::Request const& Transformation::getSchedulerRequest() const { return getImpl().getSchedulerRequest(); }

std::int64_t Transformation::getComputationDuration() const {
    return m_impl ? m_impl->getComputationDuration() : 0;
}

boost::filesystem::path Transformation::getOutputPath() const { return getImpl().getOutputPath(); }

void Transformation::setSchedulerResponse(scheduler::Request const& a_request, scheduler::Response const& a_response) {
    // Without a request the schedule is dropped silently.
    if (m_impl) {
        base::Progress::Activity const activity("translating the schedule back");
        m_impl->setSchedulerResponse(a_request, a_response);
    }
}

bool Transformation::isResponseAvailable() const { return m_impl && m_impl->isResponseAvailable(); }

Response const& Transformation::getResponse() const { return getImpl().getResponse(); }

void Transformation::writeResponse() const {
    // Fetched first, so that a missing request raises before the activity is announced.
    TransformationImpl const& impl = getImpl();
    base::Progress::Activity const activity("writing the solution to '" + impl.getOutputPath().string() + "'");
    impl.writeResponse();
}

TransformationImpl const& Transformation::getImpl() const {
    BASE_ASSERT(m_impl);
    if (!m_impl) {
        throw std::logic_error("The Veltrin transformation has no request yet");
    }
    return *m_impl;
}

}  // namespace zqVeltrinAdapter
