#pragma once

#include <vector>

#include "drawer/DrawingStrategy.h"

namespace drawer {

// One row per scheduled job, in the order of the sorting criterion (modes
// Jobs and JobsAndTargets).
class JobDrawingStrategy : public DrawingStrategy {
public:
    explicit JobDrawingStrategy(Request const& a_request);

    void fillRows(std::vector<Row>& a_rows, std::vector<unsigned>& a_rowIndex, RowFilter const& a_filter) override;
    // Mode Jobs: one bar per resource demand; mode JobsAndTargets: one per
    // target contribution; one bar for an operation without either.
    void computeDrawIntervals(Interval const& a_interval, std::vector<Row>& a_rows,
                              std::vector<unsigned> const& a_rowIndex, unsigned a_jobIndex,
                              scheduler::Operation const& a_operation) override;
    unsigned getPermutedJobIndex(unsigned a_position) const override { return m_jobPermutation[a_position]; }
    void addAdditionalIntervals(std::vector<Row>& a_rows, std::vector<unsigned> const& a_rowIndex) override;

    // The indices of the scheduled jobs, stably sorted by the sorting criterion.
    static std::vector<unsigned> computeJobPermutation(Request const& a_request);

private:
    std::vector<unsigned> m_jobPermutation;
};

}  // namespace drawer
