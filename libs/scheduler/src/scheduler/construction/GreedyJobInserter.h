#pragma once

#include <vector>

#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/search/BoostRandomNumberProvider.h"

namespace scheduler {

class Request;
class Solution;

// The default construction, randomized and greedy: jobs are taken one at a
// time from a restricted candidate list of the most urgent unscheduled jobs,
// and each is inserted piece by piece (up to the next separator), every piece
// at the position the objective rates best, ties broken by the criteria the
// objective does not use, or the best of a random tournament of positions.
class GreedyJobInserter {
public:
    static void run(Request const& a_request, Solution& a_solution, unsigned a_seed);

    GreedyJobInserter(Request const& a_request, Solution& a_solution, unsigned a_seed);
    GreedyJobInserter(GreedyJobInserter const&) = delete;
    GreedyJobInserter& operator=(GreedyJobInserter const&) = delete;

    static unsigned getRclSize(Request const& a_request);
    std::vector<unsigned> computeJobPermutation() const;
    IndicatorComparator getTieBreakingComparator() const;
    bool unscheduledJobsEmpty() const { return m_unscheduledJobs.empty(); }
    unsigned popUnscheduledJob();
    // Inserts every job, or stops with the partial schedule reported when the
    // callbacks ask to. A step that finds no move raises scheduler::Exception.
    void run();

    unsigned getRclSizeMember() const { return m_rclSize; }
    std::vector<unsigned> const& getUnscheduledJobs() const { return m_unscheduledJobs; }

private:
    Request const& m_request;
    unsigned m_rclSize;
    Solution& m_solution;
    std::vector<unsigned> m_unscheduledJobs;
    BoostRandomNumberProvider m_randomNumberProvider;
};

}  // namespace scheduler
