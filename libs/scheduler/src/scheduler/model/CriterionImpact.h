#pragma once

#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "scheduler/model/indices.h"
#include "scheduler/model/serializeIndex.h"

namespace scheduler {

// How one criterion counts in the objective function: its lexicographic rank
// (INVALID_INDEX: not ranked) and its weight within that rank's level.
class CriterionImpact {
public:
    unsigned m_rank = INVALID_INDEX;
    double m_weight = 0.0;

    CriterionImpact() = default;
    CriterionImpact(unsigned a_rank, double a_weight) : m_rank(a_rank), m_weight(a_weight) {}

    // Ranked and weighted above 0.
    bool isEnabled() const { return m_rank != INVALID_INDEX && m_weight > 0.0; }
    bool isDisabled() const { return !isEnabled(); }

    // A negative or NaN weight raises InvalidRequestException.
    void assertValid() const;

    // Both disabled, or both enabled with equal ranks and weights within the model's tolerance.
    bool operator==(CriterionImpact const& a_other) const;
    bool operator!=(CriterionImpact const& a_other) const { return !(*this == a_other); }

    // "<rank>, <weight>" when enabled, otherwise empty.
    std::string toString() const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        serializeIndex(a_archive, "rank", m_rank);
        a_archive& boost::serialization::make_nvp("weight", m_weight);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::CriterionImpact, 0)
BOOST_CLASS_TRACKING(scheduler::CriterionImpact, boost::serialization::track_never)
