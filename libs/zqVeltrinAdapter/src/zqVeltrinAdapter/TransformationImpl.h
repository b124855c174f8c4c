#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/optional/optional.hpp>

#include "base/text/CountedWarning.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "zqVeltrinAdapter/LotRouteStepToolID.h"
#include "zqVeltrinAdapter/Preprocessor.h"
#include "zqVeltrinAdapter/Request.h"
#include "zqVeltrinAdapter/Response.h"
#include "zqVeltrinAdapter/ResponseTranslator.h"

namespace zqVeltrinAdapter {

// The site data, its preprocessing and the scheduling request built from them.
// Each job is one lot at its route step: operation 0 branches into one chain
// per tool (the tool and mask part, then the rest of the cycle), and all
// chains meet in the final operation.
class TransformationImpl {
public:
    // For each job, the lot route step and tool behind each of its operations.
    using OperationAssignment = ResponseTranslator::OperationAssignment;

    explicit TransformationImpl(Request a_request);
    TransformationImpl(TransformationImpl const&) = delete;
    TransformationImpl& operator=(TransformationImpl const&) = delete;

    scheduler::Request const& getSchedulerRequest() const { return m_schedulerRequest; }
    std::int64_t getComputationDuration() const;
    boost::filesystem::path getOutputPath() const { return m_request.m_configuration.m_outputDataPath; }

    // Translates a response of the built scenario that holds a schedule and
    // stores it; any other response drops the stored one.
    // The translation is built apart and stored only when complete, so after
    // an exception no response is available.
    void setSchedulerResponse(scheduler::Request const& a_request, scheduler::Response const& a_response);
    bool isResponseAvailable() const { return m_response.has_value(); }
    // Requires a stored response (std::logic_error otherwise).
    Response const& getResponse() const;
    // Logs and writes the stored response into the output directory; nothing
    // without one.
    void writeResponse() const;

    Request const& getRequest() const { return m_request; }
    Preprocessor const& getPreprocessor() const { return m_preprocessor; }
    OperationAssignment const& getOperationAssignment() const { return m_operationAssignment; }

private:
    void addSchedulingHorizon();
    void addObjectiveFunction();
    void addParameters();
    void addProductionTargets();
    void addSetupFamilies();
    void addResources();
    // The period of the tool-status row. Refuses, saying why and naming the
    // rows, one that is no period (without an end, ending before or when it
    // starts, starting at the infinitely late point in time) or that the
    // scheduler would refuse: not starting after the end of the tool's
    // previous one (a_earlier, the last from a_previousRow).
    scheduler::UnavailabilityPeriod makeUnavailabilityPeriod(
        std::vector<scheduler::UnavailabilityPeriod> const& a_earlier, unsigned a_previousRow, unsigned a_row) const;
    // The lots left out of the request (on hold, their mask not given or
    // down, without processability), counted by why (base::CountedWarning).
    struct LeftOutLots {
        explicit LeftOutLots(std::string const& a_file);
        base::CountedWarning held;
        base::CountedWarning maskNotGiven;
        base::CountedWarning maskDown;
        base::CountedWarning noProcessability;
    };
    void addLots();
    void addLot(InputLot const& a_lot, LeftOutLots& a_leftOut);
    bool addJobOperations(scheduler::Job& a_job, InputLot const& a_lot, LotRouteStepID const& a_lotRouteStepID,
                          LeftOutLots& a_leftOut);
    // Refuses a lot whose operations could not be dated: released at
    // a_release with its shortest cycle (on the processability row
    // a_shortestRow) not ending before the infinitely late point in time.
    void checkEarliestEnd(InputLot const& a_lot, base::PointInTime a_release, base::Duration a_shortest,
                          unsigned a_shortestRow) const;
    // Refuses the weight of a lot that takes the scheduler's weighted sums
    // beyond the range of reals, naming the weight's setting or row.
    void checkWeight(InputLot const& a_lot, double a_weight);

    // Every stored response's request has the built scenario, so the request
    // file changes only with the rest of the request: a save whose request has
    // the same rest as the one written last, into a request file that is still
    // the one written then, writes the solution file alone.
    mutable std::string m_writtenRequestRest;
    mutable std::string m_writtenRequestFileState;

    Request m_request;
    Preprocessor m_preprocessor;
    boost::optional<Response> m_response;
    scheduler::Request m_schedulerRequest;
    OperationAssignment m_operationAssignment;
    double m_weightBound = 0.0;  // the lots' |weight| x (wafers + the infinite point's seconds), summed
};

}  // namespace zqVeltrinAdapter
