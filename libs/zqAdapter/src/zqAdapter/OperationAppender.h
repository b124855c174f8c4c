#pragma once

#include <string>
#include <vector>

#include <boost/optional.hpp>

#include "importer/OperationAppender.h"
#include "scheduler/model/Operation.h"
#include "zqAdapter/LotRouteStepToolID.h"

namespace zqAdapter {

// Builds one lot's job route step by step: per step a start separator, one
// chain per tool that can process the step and an end separator. Records for
// every operation the lot, step and tool it stands for (separators: no tool),
// and where each step's separators lie.
class OperationAppender {
public:
    struct StepInfo {
        std::string routeStepID;
        unsigned separatorIndex = 0;
    };

    // The assignment list must be empty; both vectors must outlive the appender.
    OperationAppender(std::vector<scheduler::Operation>& a_operations, std::string const& a_lotID,
                      std::vector<LotRouteStepToolID>& a_assignments);

    unsigned size() const;
    // True when operations were appended since the last separator.
    bool hasUnseparatedOperations();
    // Opens a new chain after the last separator.
    void initializeMovableComponent();
    void appendStartSeparator(std::string const& a_routeStepID);
    // Appends the operation to the open chain, recorded under the tool.
    void append(scheduler::Operation&& a_operation, std::string const& a_toolID);
    void appendEndSeparator();
    // True from the end separator of the first step on.
    bool hasEntirelyAppendedInitialStep() const;
    // The start separator of the first started step of that ID.
    boost::optional<unsigned> getSeparatorBeforeStep(std::string const& a_routeStepID) const;
    // The end separator of the first started step of that ID (for the last
    // started step: the last operation).
    boost::optional<unsigned> getSeparatorAfterStep(std::string const& a_routeStepID) const;

private:
    void appendSeparator();

    LotRouteStepToolID m_current;
    importer::OperationAppender m_appender;
    std::vector<LotRouteStepToolID>& m_assignments;
    std::vector<StepInfo> m_steps;
    unsigned m_nmbSeparators = 0;
};

}  // namespace zqAdapter
