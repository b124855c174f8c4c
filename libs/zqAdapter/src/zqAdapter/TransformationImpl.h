#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/optional.hpp>

#include "base/time/Duration.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "zqAdapter/LotRouteStepToolID.h"
#include "zqAdapter/Parameters.h"
#include "zqAdapter/Preprocessor.h"
#include "zqAdapter/ProcessabilityInfo.h"
#include "zqAdapter/Request.h"
#include "zqAdapter/Response.h"
#include "zqAdapter/TranslationWarnings.h"

namespace zqAdapter {

class OperationAppender;

// The translation of one import: builds the scheduling request in its
// constructor and afterwards translates schedules of it back.
class TransformationImpl {
public:
    TransformationImpl(Parameters a_parameters, Request a_request);

    scheduler::Request const& getSchedulerRequest() const { return m_schedulerRequest; }
    bool isResponseAvailable() const { return static_cast<bool>(m_response); }
    // Keeps the translated schedule when the response holds one
    // (scheduler::Response::holdsSchedule) of the scenario built here (never
    // under the academic model); otherwise drops the kept one.
    void setSchedulerResponse(scheduler::Request const& a_request, scheduler::Response const& a_response);
    // Raises zqAdapter::Exception when no schedule is kept.
    Response const& getResponse() const;

    // Per job, per operation: the lot, step and tool the operation stands for.
    std::vector<std::vector<LotRouteStepToolID>> const& getOperationAssignment() const {
        return m_operationAssignment;
    }

private:
    void setDefaultObjectiveFunction();
    void setDefaultParameters();

    bool allowsBatching(InputTool::ProcessTimeModel a_model) const;
    bool allowsBatching(InputProcessability const& a_processability) const;
    InputTool const& getTool(InputProcessability const& a_processability) const;
    unsigned getBatchFamilyIndex(InputProcessability const& a_processability) const;
    void addBatchFamilies();
    void addSetupFamilies();
    void addResources();
    void checkTransportTimes();

    void addLots();
    void addLot(InputLot const& a_lot);
    bool addStepToJob(OperationAppender& a_appender, scheduler::Job& a_job, InputLot const& a_lot,
                      LotRouteStepID const& a_step) const;
    // Whether the step becomes one operation for the whole batch: when it
    // batches, and always under the academic model.
    bool isWholeBatch(InputProcessability const& a_processability) const;
    // Appends the step as that one operation on the resource, with the
    // family of its batch when it batches; returns its duration.
    base::Duration appendWholeBatch(ProcessabilityInfo const& a_info, OperationAppender& a_appender,
                                    unsigned a_resourceIndex, base::Duration a_total,
                                    std::string const& a_toolID) const;
    base::Duration appendSingleWaferMachine(ProcessabilityInfo const& a_info, OperationAppender& a_appender) const;
    base::Duration appendBatchSingleChamberMachine(ProcessabilityInfo const& a_info,
                                                   OperationAppender& a_appender) const;
    base::Duration appendBatchTubeMachine(ProcessabilityInfo const& a_info, OperationAppender& a_appender) const;
    base::Duration appendWetBenchMachine(ProcessabilityInfo const& a_info, OperationAppender& a_appender) const;
    static boost::optional<unsigned> getRank(InputLot const& a_lot, OperationAppender const& a_appender);
    void addTimeLags(OperationAppender const& a_appender, scheduler::Job& a_job, InputLot const& a_lot,
                     LotRouteStepID const& a_step) const;
    // The operation every machine kind starts from.
    scheduler::Operation makeOperation(ProcessabilityInfo const& a_info, OperationAppender const& a_appender,
                                       base::Duration a_duration) const;
    // The batch time of the processability: the family's when it batches.
    base::Duration getBatchTime(InputProcessability const& a_processability) const;

    // Where a record of the adapter request was read (empty when it was not).
    std::string where(RecordList a_list, std::size_t a_index) const;
    std::size_t indexOf(InputProcessability const& a_processability) const;
    // The first lot of that LotID that is imported; the lot of the job of
    // that identifier.
    std::string whereOfLot(std::string const& a_lotID) const;
    // The lot of the first job an exception's text names ("Job '<identifier>'").
    std::string whereOfJobIn(std::string const& a_message) const;
    // The index of a tool a record refers to by the attribute; an unknown or
    // empty ToolID raises naming that record.
    unsigned getToolIndex(std::string const& a_toolID, RecordList a_list, std::size_t a_index,
                          char const* a_attribute) const;

    Parameters m_parameters;
    Request m_request;
    Preprocessor m_preprocessor;
    // The warnings about the records, while the request is built.
    std::unique_ptr<TranslationWarnings> m_warnings;
    boost::optional<Response> m_response;
    std::map<std::string, unsigned> m_familyKeyIndex;
    std::vector<base::Duration> m_familyBatchProcessingDuration;
    std::vector<std::vector<LotRouteStepToolID>> m_operationAssignment;
    scheduler::Request m_schedulerRequest;
};

}  // namespace zqAdapter
