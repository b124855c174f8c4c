#pragma once

#include <iosfwd>
#include <string>

#include <boost/optional/optional.hpp>
#include <boost/serialization/nvp.hpp>
// version.hpp must precede optional.hpp (Boost 1.74).
#include <boost/serialization/version.hpp>
#include <boost/serialization/optional.hpp>
#include <boost/serialization/tracking.hpp>

#include "scheduler/model/serializeEnumeration.h"

namespace scheduler {

// How each run constructs its initial schedule.
class ConstructionHeuristicParameters {
public:
    enum class Method { GreedyJobInsertions = 0, ListScheduling = 1 };

    // Randomized greedy job insertion or list scheduling (by operation rank).
    Method m_method = Method::GreedyJobInsertions;
    // Greedy insertion picks the next job at random among this share of the jobs
    // (between 0 and 1; rounded, at least one job).
    float m_relativeRCLSize = 0.1f;
    // When set, greedy insertion places each operation at the best of this many randomly
    // drawn insertion positions instead of the best of all (a count, not 0).
    boost::optional<unsigned> m_tournamentSize;
    // Only filled from old documents, where it is converted into m_relativeRCLSize.
    unsigned m_lookahead = 0;

    void assertValid() const;
    std::string toString() const { return std::string(); }

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        if (a_version <= 1) {
            bool useSimpleDispatching = m_method == Method::ListScheduling;
            a_archive& boost::serialization::make_nvp("useSimpleDispatching", useSimpleDispatching);
            m_method = useSimpleDispatching ? Method::ListScheduling : Method::GreedyJobInsertions;
        } else {
            serializeEnumeration(a_archive, "method", m_method, Method::ListScheduling);
        }
        if (a_version <= 2) {
            a_archive& boost::serialization::make_nvp("lookahead", m_lookahead);
        } else {
            a_archive& boost::serialization::make_nvp("relativeRCLSize", m_relativeRCLSize);
        }
        if (a_version >= 4) {
            a_archive& boost::serialization::make_nvp("tournamentSize", m_tournamentSize);
        }
    }
};

// The enumerator's name; nothing for other values.
std::ostream& operator<<(std::ostream& a_stream, ConstructionHeuristicParameters::Method a_method);

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::ConstructionHeuristicParameters, 4)
BOOST_CLASS_TRACKING(scheduler::ConstructionHeuristicParameters, boost::serialization::track_never)
