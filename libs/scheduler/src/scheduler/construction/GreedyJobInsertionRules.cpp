#include "scheduler/construction/GreedyJobInsertionRules.h"

#include <algorithm>
#include <cmath>

#include "base/core/AssertionChecker.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/indices.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {

unsigned GreedyJobInsertionRules::getRclSize(Request const& a_request) {
    auto const nmbJobs = static_cast<unsigned>(a_request.m_scenario.m_jobs.size());
    float const size = std::roundf(static_cast<float>(nmbJobs) *
                                   a_request.m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize);
    unsigned const rclSize = size >= static_cast<float>(nmbJobs) ? nmbJobs : static_cast<unsigned>(size);
    return rclSize == 0 ? 1 : rclSize;
}

std::vector<unsigned> GreedyJobInsertionRules::computeJobPermutation(Preprocessor const& a_preprocessor) {
    struct Entry {
        unsigned m_jobIndex;
        double m_key;
        base::Duration m_routeDuration;
    };
    std::vector<Entry> entries;
    for (unsigned j = 0; j < a_preprocessor.getNmbJobs(); ++j) {
        PrecomputedJobData const& data = a_preprocessor.getJobData(j);
        if (data.m_firstNodeIndex == INVALID_INDEX) {
            continue;
        }
        double const dueDate = data.m_hasDueDate ? static_cast<double>(data.m_dueDate.getSeconds()) : 1.0;
        entries.push_back(Entry{j, dueDate / data.m_weight, data.m_theoreticalRouteDuration});
    }
    std::stable_sort(entries.begin(), entries.end(), [](Entry const& a_lhs, Entry const& a_rhs) {
        if (a_lhs.m_key != a_rhs.m_key) {
            return a_lhs.m_key < a_rhs.m_key;
        }
        return a_lhs.m_routeDuration > a_rhs.m_routeDuration;
    });
    std::vector<unsigned> permutation;
    permutation.reserve(entries.size());
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        permutation.push_back(it->m_jobIndex);
    }
    return permutation;
}

unsigned GreedyJobInsertionRules::popJob(std::vector<unsigned>& a_unscheduledJobs, unsigned a_rclSize, int a_draw) {
    BASE_ASSERT(!a_unscheduledJobs.empty());
    auto const nmbJobs = static_cast<unsigned>(a_unscheduledJobs.size());
    unsigned const nmbCandidates = std::min(a_rclSize, nmbJobs);
    unsigned const index = nmbJobs - 1 - static_cast<unsigned>(a_draw) % nmbCandidates;
    BASE_ASSERT(index < a_unscheduledJobs.size());
    unsigned const job = a_unscheduledJobs[index];
    a_unscheduledJobs[index] = a_unscheduledJobs.back();
    a_unscheduledJobs.pop_back();
    return job;
}

ObjectiveFunction GreedyJobInsertionRules::getTieBreakingObjectiveFunction(ObjectiveFunction const& a_objectiveFunction) {
    ObjectiveFunction result(a_objectiveFunction);
    auto const& criteria = ObjectiveFunction::getCriteria();
    unsigned maxRank = 0;
    for (auto const criterion : criteria) {
        CriterionImpact const& impact = result.*criterion;
        if (impact.isEnabled()) {
            maxRank = std::max(maxRank, impact.m_rank);
        }
    }
    for (auto const criterion : criteria) {
        CriterionImpact& impact = result.*criterion;
        if (impact.isDisabled()) {
            impact = CriterionImpact(maxRank + 1, 1.0);
        }
    }
    return result;
}

}  // namespace scheduler
