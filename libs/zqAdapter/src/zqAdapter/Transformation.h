#pragma once

#include <memory>

#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "zqAdapter/Parameters.h"
#include "zqAdapter/Request.h"
#include "zqAdapter/Response.h"

namespace zqAdapter {

class TransformationImpl;

// Turns one import of fab data into a scheduling request and schedules of it
// back into a ZQ response. Each successful setRequest starts over; a failing
// one keeps the previous translation.
class Transformation {
public:
    Transformation();
    ~Transformation();
    Transformation(Transformation const&) = delete;
    Transformation& operator=(Transformation const&) = delete;

    // Translates the request; exceptions leave the previous translation in place.
    void setRequest(Parameters a_parameters, Request a_request);
    // Raises zqAdapter::Exception before the first successful setRequest. The
    // reference stays valid until the next successful setRequest.
    scheduler::Request const& getSchedulerRequest() const;
    // Does nothing before the first successful setRequest.
    void setSchedulerResponse(scheduler::Request const& a_request, scheduler::Response const& a_response);
    bool isResponseAvailable() const;
    // Raises zqAdapter::Exception when no response is available. The
    // reference stays valid until the next setRequest or setSchedulerResponse.
    Response const& getResponse() const;

private:
    std::unique_ptr<TransformationImpl> m_impl;
};

}  // namespace zqAdapter
