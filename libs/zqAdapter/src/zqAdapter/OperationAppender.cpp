/*
 * Forwards operations and separators to the importer's appender and records alongside, for each of
 * them, which lot, step and tool it belongs to. m_current carries that record from call to call: a
 * start separator sets the step, an appended operation sets the tool and a separator clears it.
 * For each step the calls are a start separator, the chains and an end separator.
 */
#include "zqAdapter/OperationAppender.h"

#include "base/core/AssertionChecker.h"

namespace zqAdapter {

OperationAppender::OperationAppender(std::vector<scheduler::Operation>& a_operations, std::string const& a_lotID,
                                     std::vector<LotRouteStepToolID>& a_assignments)
    : m_current{LotRouteStepID(a_lotID, std::string()), std::string()},
      m_appender(a_operations),
      m_assignments(a_assignments) {
    // Entries are matched to operations by position, so the list has to start empty.
    BASE_ASSERT(a_assignments.empty());
}

unsigned OperationAppender::size() const { return m_appender.size(); }

bool OperationAppender::hasUnseparatedOperations() { return m_appender.hasUnseparatedOperations(); }

void OperationAppender::initializeMovableComponent() { m_appender.initializeMovableComponent(); }

void OperationAppender::appendStartSeparator(std::string const& a_routeStepID) {
    // Set before the separator is recorded; the end separator later reuses the same step ID.
    m_current.m_lotRouteStepID.m_routeStepID = a_routeStepID;
    // size() is read before the separator is appended and is therefore its index.
    m_steps.push_back(StepInfo{a_routeStepID, size()});
    appendSeparator();
}

void OperationAppender::append(scheduler::Operation&& a_operation, std::string const& a_toolID) {
    m_appender.append(std::move(a_operation));
    m_current.m_toolID = a_toolID;
    m_assignments.push_back(m_current);
}

void OperationAppender::appendEndSeparator() { appendSeparator(); }

void OperationAppender::appendSeparator() {
    m_current.m_toolID.clear();
    ++m_nmbSeparators;
    m_appender.separate();
    m_assignments.push_back(m_current);
}

// The first step's start separator makes the count 1 and its end separator makes it 2.
bool OperationAppender::hasEntirelyAppendedInitialStep() const { return m_nmbSeparators > 1; }

boost::optional<unsigned> OperationAppender::getSeparatorBeforeStep(std::string const& a_routeStepID) const {
    for (StepInfo const& step : m_steps) {
        if (step.routeStepID == a_routeStepID) {
            return step.separatorIndex;
        }
    }
    return boost::none;
}

boost::optional<unsigned> OperationAppender::getSeparatorAfterStep(std::string const& a_routeStepID) const {
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].routeStepID == a_routeStepID) {
            // For the last started step this is its end separator once appendEndSeparator has run.
            if (i + 1 == m_steps.size()) {
                return size() - 1;
            }
            // The end separator lies directly before the next start: with a step at 0 to 2 and the
            // next starting at 3, the result is 3 - 1 = 2.
            return m_steps[i + 1].separatorIndex - 1;
        }
    }
    return boost::none;
}

}  // namespace zqAdapter
