#pragma once

#include <vector>

#include "scheduler/model/ObjectiveFunction.h"

namespace scheduler {

class Preprocessor;
class Request;

// The choices of the randomized greedy construction that need no schedule:
// the size of the restricted candidate list, the job order, which candidate a
// random draw takes, and the objective that breaks ties.
class GreedyJobInsertionRules {
public:
    // round(n * relativeRCLSize) in single precision, at most n and at least 1.
    static unsigned getRclSize(Request const& a_request);
    // Jobs with operations, most urgent last: ascending key (due date in
    // seconds, or 1 without one, divided by the weight), ties to the longer
    // shortest route, then to the smaller index; then reversed.
    static std::vector<unsigned> computeJobPermutation(Preprocessor const& a_preprocessor);
    // Takes one of the last min(a_rclSize, size) entries, chosen by a_draw (a
    // non-negative integer), and fills its place with the last entry.
    static unsigned popJob(std::vector<unsigned>& a_unscheduledJobs, unsigned a_rclSize, int a_draw);
    // The objective with every disabled criterion at rank m + 1 (m the largest
    // enabled rank, 0 without any) and weight 1.0: ties under the objective are
    // broken by the sum of the criteria it does not use.
    static ObjectiveFunction getTieBreakingObjectiveFunction(ObjectiveFunction const& a_objectiveFunction);
};

}  // namespace scheduler
