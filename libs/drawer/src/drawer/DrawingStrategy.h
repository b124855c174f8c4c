#pragma once

#include <functional>
#include <string>
#include <vector>

#include "drawer/Interval.h"
#include "drawer/Row.h"

namespace scheduler {
class Operation;
}  // namespace scheduler

namespace drawer {

class Request;

// Decides for the schedule drawer what a row stands for, the order in which
// jobs are handled, where an operation's bars go and which bars a row gets
// besides those of operations. One strategy serves one drawing.
//
// rowIndex holds per job (job rows) or per resource (resource rows) the index
// of its row, or scheduler::INVALID_INDEX when it has none.
class DrawingStrategy {
public:
    // True for a row label that is to be left out.
    using RowFilter = std::function<bool(std::string const&)>;

    explicit DrawingStrategy(Request const& a_request) : m_request(a_request) {}
    virtual ~DrawingStrategy();
    DrawingStrategy(DrawingStrategy const&) = delete;
    DrawingStrategy& operator=(DrawingStrategy const&) = delete;

    // Makes the rows and fills rowIndex.
    virtual void fillRows(std::vector<Row>& a_rows, std::vector<unsigned>& a_rowIndex, RowFilter const& a_filter) = 0;
    // Appends copies of the prepared bar of one operation to rows.
    virtual void computeDrawIntervals(Interval const& a_interval, std::vector<Row>& a_rows,
                                      std::vector<unsigned> const& a_rowIndex, unsigned a_jobIndex,
                                      scheduler::Operation const& a_operation) = 0;
    // The job handled at the position.
    virtual unsigned getPermutedJobIndex(unsigned a_position) const = 0;
    // Appends the bars that belong to no operation.
    virtual void addAdditionalIntervals(std::vector<Row>& a_rows, std::vector<unsigned> const& a_rowIndex) = 0;

protected:
    Request const& m_request;
};

}  // namespace drawer
