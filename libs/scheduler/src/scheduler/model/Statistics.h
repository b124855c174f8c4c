#pragma once

#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

namespace scheduler {

// The run's counters at the time a response is built.
class Statistics {
public:
    unsigned m_nmbImprovements = 0;          // best solution replaced by a strictly better one
    unsigned m_nmbEvaluatedMoves = 0;        // moves evaluated by the local searches
    unsigned m_nmbImprovingMoves = 0;        // accepted changes that made a run better
    unsigned m_nmbMonotonicMoves = 0;        // accepted changes that kept the rating
    unsigned m_nmbDeterioratingMoves = 0;    // accepted changes that made a run worse
    unsigned m_nmbConstructedSolutions = 0;  // constructions that completed
    bool m_completedComputation = false;     // the run ended without being stopped
    double m_elapsedSeconds = 0.0;           // since the scheduling call began

    // The six counters and completedComputation; elapsedSeconds is not compared.
    bool operator==(Statistics const& a_other) const;
    // As operator== without nmbImprovements, which depends on the thread interleaving.
    bool isEqualExceptParallelism(Statistics const& a_other) const;
    bool completedConstruction() const { return m_nmbConstructedSolutions != 0; }

    std::string toString() const { return std::string(); }
    static std::string persistence_getRootName() { return "Statistics"; }

    // Every stored version holds the same elements.
    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("nmbImprovements", m_nmbImprovements);
        a_archive& boost::serialization::make_nvp("nmbEvaluatedMoves", m_nmbEvaluatedMoves);
        a_archive& boost::serialization::make_nvp("nmbImprovingMoves", m_nmbImprovingMoves);
        a_archive& boost::serialization::make_nvp("nmbMonotonicMoves", m_nmbMonotonicMoves);
        a_archive& boost::serialization::make_nvp("nmbDeterioratingMoves", m_nmbDeterioratingMoves);
        a_archive& boost::serialization::make_nvp("nmbConstructedSolutions", m_nmbConstructedSolutions);
        a_archive& boost::serialization::make_nvp("completedComputation", m_completedComputation);
        a_archive& boost::serialization::make_nvp("elapsedSeconds", m_elapsedSeconds);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::Statistics, 4)
BOOST_CLASS_TRACKING(scheduler::Statistics, boost::serialization::track_never)
