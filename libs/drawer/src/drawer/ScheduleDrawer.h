#pragma once

#include <memory>
#include <vector>

#include "base/time/PointInTime.h"
#include "drawer/Response.h"
#include "drawer/Row.h"

namespace scheduler {
class Job;
class ScheduledOperationHandle;
}  // namespace scheduler

namespace drawer {

class DrawingStrategy;
class Request;

// Turns a scenario and its response into laid-out Gantt rows for one drawing.
// Keeps only a reference to the request.
class ScheduleDrawer {
public:
    // One end of a bar during the layout.
    class IntervalBorder {
    public:
        base::PointInTime m_pointInTime;
        bool m_isBegin = false;
        unsigned m_intervalIndex = 0;  // index of the bar in its row

        // By point in time, then ends before begins, then by bar index.
        bool operator<(IntervalBorder const& a_other) const {
            if (m_pointInTime != a_other.m_pointInTime) {
                return m_pointInTime < a_other.m_pointInTime;
            }
            if (m_isBegin != a_other.m_isBegin) {
                return !m_isBegin;
            }
            return m_intervalIndex < a_other.m_intervalIndex;
        }
    };

    // Raises drawer::Exception when the response has more scheduled jobs than
    // the scenario has jobs, or when the mode is none of the known ones.
    explicit ScheduleDrawer(Request const& a_request);

    Response calculateResponse() const;

    // The earliest operation start, job release date and resource
    // availability date; 0 for a scenario without jobs.
    base::PointInTime getMinimumStartDate() const;
    bool shouldShowResources() const;
    // The rows with their bars and markers, not yet laid out.
    std::vector<Row> getRows() const;
    // Per row, the sorted borders of its bars that take part in stacking: no
    // setup bars, no bars of zero length.
    std::vector<std::vector<IntervalBorder>> getIntervalBorders(std::vector<Row> const& a_rows) const;
    // Builds the rows and lays them out; every top and height is finite.
    void computeScene(double& a_totalHeight, std::vector<Row>& a_rows) const;
    // An operation bar's colour value under the colour criterion.
    double getColor(scheduler::ScheduledOperationHandle const& a_handle, int a_lateness) const;
    // Appends the markers of the job's maximum time lags when they are shown.
    void addTimeLagsToRow(Row& a_row, unsigned a_jobIndex) const;
    // The summed violation cost of the job's time lags that end at the operation.
    double getViolationCost(scheduler::Job const& a_job, unsigned a_operationIndex) const;

private:
    std::unique_ptr<DrawingStrategy> createStrategy() const;
    void addOperationBars(DrawingStrategy& a_strategy, std::vector<Row>& a_rows,
                          std::vector<unsigned> const& a_rowIndex, unsigned a_jobIndex,
                          double a_largestNmbItems) const;

    Request const& m_request;
};

}  // namespace drawer
