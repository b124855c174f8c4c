#pragma once

#include <cstdint>
#include <memory>

#include <boost/filesystem/path.hpp>

#include "scheduler/model/Request.h"
#include "zqVeltrinAdapter/Request.h"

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

private:
    TransformationImpl const& getImpl() const;

    std::unique_ptr<TransformationImpl> m_impl;
};

}  // namespace zqVeltrinAdapter
