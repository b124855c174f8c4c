#pragma once

#include <string>
#include <vector>

#include <boost/optional/optional.hpp>
#include <boost/serialization/nvp.hpp>
// version.hpp must precede optional.hpp (Boost 1.74).
#include <boost/serialization/version.hpp>
#include <boost/serialization/optional.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>

#include "base/time/Duration.h"
#include "scheduler/model/ResourceDemand.h"
#include "scheduler/model/TargetContribution.h"

namespace scheduler {

// One step of a job's route. An operation without resource demands is a separator.
class Operation {
public:
    // Time the operation occupies its resources (seconds).
    base::Duration m_processingDuration;
    // Index into the scenario's batch families: the operation may share a batch with that family.
    boost::optional<unsigned> m_batchFamilyIndex;
    // Dispatching priority in list scheduling: a smaller rank goes first, no rank last.
    boost::optional<unsigned> m_rank;
    // Gain the operation adds to the total score criterion when it is scheduled.
    double m_score = 0.0;
    std::vector<ResourceDemand> m_resources;
    // Volumes the operation adds to production targets.
    std::vector<TargetContribution> m_targetContributions;
    // Indices, within the job, of the operations that follow this one.
    std::vector<unsigned> m_successorOperations;

    // Unique target indices and valid contributions.
    void assertValid() const;

    bool operator==(Operation const& a_other) const;
    bool operator!=(Operation const& a_other) const { return !(*this == a_other); }

    static std::string persistence_getRootName() { return "Operation"; }

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        a_archive& boost::serialization::make_nvp("processingDuration", m_processingDuration);
        a_archive& boost::serialization::make_nvp("batchFamilyIndex", m_batchFamilyIndex);
        if (a_version >= 8) {
            a_archive& boost::serialization::make_nvp("rank", m_rank);
        }
        if (a_version >= 9) {
            a_archive& boost::serialization::make_nvp("score", m_score);
        }
        if (a_version >= 10) {
            a_archive& boost::serialization::make_nvp("targetContributions", m_targetContributions);
        }
        a_archive& boost::serialization::make_nvp("resources", m_resources);
        a_archive& boost::serialization::make_nvp("successorOperations", m_successorOperations);
    }
};

// True when the two operations may share a batch: equal processing durations, equal
// batch family indices and equal resource demand lists.
bool batchCompatible(Operation const& a_lhs, Operation const& a_rhs);

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::Operation, 10)
BOOST_CLASS_TRACKING(scheduler::Operation, boost::serialization::track_never)
