#pragma once

#include <iosfwd>
#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "scheduler/model/LocalSearchParameters.h"
#include "scheduler/model/serializeEnumeration.h"

namespace scheduler {

namespace detail {
// Raises scheduler::Exception: an old record with historyLength 0 cannot be converted.
[[noreturn]] void raiseZeroHistoryLengthInStoredHillClimbing();
}  // namespace detail

// Settings of hill climbing.
class HillClimbingParameters : public LocalSearchParameters {
public:
    enum class Strategy { BestImprovement = 0, FirstImprovement = 1, Stochastic = 2 };

    // Stochastic: late-acceptance hill climbing over random moves; the others search the
    // neighbourhood deterministically for the best or the first improving move.
    Strategy m_strategy = Strategy::Stochastic;
    // Length of the late-acceptance history of run 0 (a count of schedules; Stochastic only).
    // 0 accepts only non-deteriorating moves.
    unsigned m_historyLength = 1;
    // Run r uses historyLength * growthFactor^r as its history length; at least 1, exactly 1
    // when historyLength is 0.
    double m_growthFactor = 1.25;
    // Consecutive non-improving moves allowed per history entry before a run stops (a count).
    unsigned m_relativeIterationLimit = 10000;

    // Writes a warning record when historyLength is 0.
    void assertValid() const;
    std::string toString() const { return std::string(); }

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        using boost::serialization::make_nvp;
        if (a_version <= 2) {
            bool useFirstImprovement = m_strategy == Strategy::FirstImprovement;
            a_archive& make_nvp("useFirstImprovement", useFirstImprovement);
            m_strategy = useFirstImprovement ? Strategy::FirstImprovement : Strategy::BestImprovement;
            a_archive& make_nvp("performResequencing", m_performResequencing);
            a_archive& make_nvp("performReassignment", m_performReassignment);
            return;
        }
        serializeEnumeration(a_archive, "strategy", m_strategy, Strategy::Stochastic);
        a_archive& make_nvp("performResequencing", m_performResequencing);
        a_archive& make_nvp("performReassignment", m_performReassignment);
        a_archive& make_nvp("historyLength", m_historyLength);
        if (a_version == 3) {
            unsigned maxNmbOfNonimprovingMoves = 0;
            a_archive& make_nvp("maxNmbOfNonimprovingMoves", maxNmbOfNonimprovingMoves);
            if (m_historyLength == 0) {
                detail::raiseZeroHistoryLengthInStoredHillClimbing();
            }
            m_growthFactor = 1.0;
            m_relativeIterationLimit = maxNmbOfNonimprovingMoves / m_historyLength;
            return;
        }
        a_archive& make_nvp("growthFactor", m_growthFactor);
        a_archive& make_nvp("relativeIterationLimit", m_relativeIterationLimit);
        if (a_version == 5 || a_version == 6) {
            unsigned nmbDiversifications = 0;
            a_archive& make_nvp("nmbDiversifications", nmbDiversifications);
            if (a_version == 5) {
                bool diversifyOnBestThreadOnly = false;
                a_archive& make_nvp("diversifyOnBestThreadOnly", diversifyOnBestThreadOnly);
            }
        }
    }
};

// The enumerator's name; nothing for other values.
std::ostream& operator<<(std::ostream& a_stream, HillClimbingParameters::Strategy a_strategy);

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::HillClimbingParameters, 7)
BOOST_CLASS_TRACKING(scheduler::HillClimbingParameters, boost::serialization::track_never)
