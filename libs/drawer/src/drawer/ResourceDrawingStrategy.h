#pragma once

#include <set>
#include <vector>

#include "drawer/DrawingStrategy.h"

namespace drawer {

// One row per resource, in index order, with the setup and unavailability
// bars (mode Resources).
class ResourceDrawingStrategy : public DrawingStrategy {
public:
    explicit ResourceDrawingStrategy(Request const& a_request) : DrawingStrategy(a_request) {}

    void fillRows(std::vector<Row>& a_rows, std::vector<unsigned>& a_rowIndex, RowFilter const& a_filter) override;
    // One bar per resource demand whose resource has a row.
    void computeDrawIntervals(Interval const& a_interval, std::vector<Row>& a_rows,
                              std::vector<unsigned> const& a_rowIndex, unsigned a_jobIndex,
                              scheduler::Operation const& a_operation) override;
    unsigned getPermutedJobIndex(unsigned a_position) const override { return a_position; }
    // The setup intervals, then the unavailability periods of resources with a row.
    void addAdditionalIntervals(std::vector<Row>& a_rows, std::vector<unsigned> const& a_rowIndex) override;

    // The resources that some demand of some operation names.
    std::set<unsigned> computeReferencedResources() const;
};

}  // namespace drawer
