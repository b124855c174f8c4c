#pragma once

#include <iosfwd>
#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "base/archive/persistenceFwd.h"
#include "scheduler/model/ConstructionHeuristicParameters.h"
#include "scheduler/model/HillClimbingParameters.h"
#include "scheduler/model/SimulatedAnnealingParameters.h"
#include "scheduler/model/loadIntoCopy.h"
#include "scheduler/model/serializeEnumeration.h"

namespace scheduler {

// How the engine searches.
class Parameters {
public:
    enum class StartDatePolicy { Earliest = 0, Latest = 1, ELBest = 2 };

    // Which start dates a schedule uses: the earliest, the latest, or the better of both.
    StartDatePolicy m_startDatePolicy = StartDatePolicy::Latest;
    // Number of runs; each constructs one initial schedule and improves it. At least 1.
    unsigned m_nmbInitialSolutions = 1;
    // Most worker threads; 1 runs everything in the calling thread. At least 1.
    unsigned m_maxNmbThreads = 1;
    ConstructionHeuristicParameters m_constructionHeuristicParameters;
    // Whether each run improves its initial schedule by hill climbing.
    bool m_performHillClimbing = true;
    HillClimbingParameters m_hillClimbingParameters;
    // Whether simulated annealing follows hill climbing in each run.
    bool m_performSimulatedAnnealing = false;
    SimulatedAnnealingParameters m_simulatedAnnealingParameters;
    // Added to the run number to seed each run's random generators.
    unsigned m_randomSeed = 0;

    void assertValid() const;
    std::string toString() const { return std::string(); }

    static std::string persistence_getRootName() { return "Parameters"; }

    template <class Archive>
    void save(Archive& a_archive, unsigned int a_version) const {
        const_cast<Parameters&>(*this).serializeMembers(a_archive, a_version);
    }
    // Reads into a copy, so a failing document leaves this object unchanged.
    template <class Archive>
    void load(Archive& a_archive, unsigned int a_version) {
        loadIntoCopy(*this, [&](Parameters& a_loaded) { a_loaded.serializeMembers(a_archive, a_version); });
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    template <class Archive>
    void serializeMembers(Archive& a_archive, unsigned int a_version) {
        using boost::serialization::make_nvp;
        if (a_version >= 13) {
            serializeEnumeration(a_archive, "startDatePolicy", m_startDatePolicy, StartDatePolicy::ELBest);
        }
        a_archive& make_nvp("nmbInitialSolutions", m_nmbInitialSolutions);
        a_archive& make_nvp("maxNmbThreads", m_maxNmbThreads);
        a_archive& make_nvp("constructionHeuristicParameters", m_constructionHeuristicParameters);
        bool const oldNames = a_version <= 13;
        a_archive& make_nvp(oldNames ? "performLocalSearch" : "performHillClimbing", m_performHillClimbing);
        a_archive& make_nvp(oldNames ? "localSearchParameters" : "hillClimbingParameters", m_hillClimbingParameters);
        a_archive& make_nvp("performSimulatedAnnealing", m_performSimulatedAnnealing);
        a_archive& make_nvp("simulatedAnnealingParameters", m_simulatedAnnealingParameters);
        a_archive& make_nvp("randomSeed", m_randomSeed);
    }
};

// The enumerator's name; nothing for other values.
std::ostream& operator<<(std::ostream& a_stream, Parameters::StartDatePolicy a_policy);

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::Parameters, 14)
BOOST_CLASS_TRACKING(scheduler::Parameters, boost::serialization::track_never)
BASE_PERSISTENCE_EXTERN(scheduler::Parameters);
