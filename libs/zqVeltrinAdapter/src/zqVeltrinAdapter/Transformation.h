#pragma once

#include <cstdint>
#include <memory>

#include <boost/filesystem/path.hpp>

#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "zqVeltrinAdapter/Request.h"
#include "zqVeltrinAdapter/Response.h"

namespace zqVeltrinAdapter {

class TransformationImpl;

// The adapter's one entry point after reading: builds the scheduling request
// from the site data. Empty until the first successful setRequest.
class Transformation {
public:
    Transformation();
    ~Transformation();
    Transformation(Transformation const&) = delete;
    Transformation& operator=(Transformation const&) = delete;

    // Builds a new implementation; only once that succeeded it replaces the
    // current one, so a failure keeps the earlier state.
    void setRequest(Request a_request);
    // Valid until the next successful setRequest. Raises std::logic_error on
    // an empty facade.
    scheduler::Request const& getSchedulerRequest() const;
    // The configured solving duration in seconds; 0 on an empty facade.
    std::int64_t getComputationDuration() const;
    // Raises std::logic_error on an empty facade.
    boost::filesystem::path getOutputPath() const;

    // Translates and stores a response of the built scenario that holds a
    // schedule (scheduler::Response::holdsSchedule); any other response drops
    // the stored one. Does nothing on an empty facade.
    void setSchedulerResponse(scheduler::Request const& a_request, scheduler::Response const& a_response);
    bool isResponseAvailable() const;
    // Raises std::logic_error on an empty facade or without a stored response.
    // The reference stays valid until the next setRequest or setSchedulerResponse.
    Response const& getResponse() const;
    // Writes "CalvoraRequest.request.xml" and "Solution.xml" into the output
    // directory when a response is stored. Raises std::logic_error on an empty
    // facade.
    void writeResponse() const;

private:
    TransformationImpl const& getImpl() const;

    std::unique_ptr<TransformationImpl> m_impl;
};

}  // namespace zqVeltrinAdapter
