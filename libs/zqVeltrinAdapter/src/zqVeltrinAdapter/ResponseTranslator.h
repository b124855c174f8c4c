#pragma once

#include <vector>

#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "zqVeltrinAdapter/LotRouteStepToolID.h"
#include "zqVeltrinAdapter/Preprocessor.h"
#include "zqVeltrinAdapter/Request.h"
#include "zqVeltrinAdapter/Response.h"

namespace zqVeltrinAdapter {

// The response side of the translation: turns a schedule of the built
// scenario into the site's response, after the frozen records of the
// preprocessing: the scheduled lot route steps, tool changeovers and mask
// transfers, the production targets, and the indicators recomputed with the
// frozen lots.
class ResponseTranslator {
public:
    // For each job, the lot route step and tool behind each of its operations.
    using OperationAssignment = std::vector<std::vector<LotRouteStepToolID>>;

    // Refers to its arguments, which must outlive it.
    ResponseTranslator(Request const& a_request, Preprocessor const& a_preprocessor,
                       scheduler::Scenario const& a_scenario, OperationAssignment const& a_operationAssignment);

    Response translate(scheduler::Request const& a_request, scheduler::Response const& a_schedulerResponse) const;

private:
    void addScheduledLotRouteSteps(scheduler::Response const& a_schedulerResponse, Response& a_response) const;
    void addSetupIntervals(scheduler::Response const& a_schedulerResponse, Response& a_response) const;
    void recomputeIndicatorsToConsiderFrozenLots(Response& a_response) const;

    Request const& m_request;
    Preprocessor const& m_preprocessor;
    scheduler::Scenario const& m_scenario;
    OperationAssignment const& m_operationAssignment;
};

}  // namespace zqVeltrinAdapter
