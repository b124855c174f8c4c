#pragma once

#include <string>
#include <vector>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include "base/archive/persistenceFwd.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/model/ResponseType.h"
#include "scheduler/model/ScheduledJob.h"
#include "scheduler/model/ScheduledSetupInterval.h"
#include "scheduler/model/Statistics.h"
#include "scheduler/model/TargetSatisfaction.h"
#include "scheduler/model/serializeEnumeration.h"

namespace scheduler {

class Request;
class Scenario;

// What the engine reports: the kind of report, the rating of the schedule and
// its lower bound, the run's counters and the schedule itself.
class Response {
public:
    ResponseType m_type = ResponseType::Invalid;
    Indicators m_indicators;       // rating of the reported schedule
    Indicators m_utopiaIndicators;  // lower bound of any schedule's rating
    Statistics m_statistics;
    std::vector<ScheduledJob> m_jobs;                      // one per job of the request, in its order
    std::vector<ScheduledSetupInterval> m_setupIntervals;  // ordered by ScheduledSetupInterval::operator<
    std::vector<TargetSatisfaction> m_targetSatisfactions;  // one per target, in target order

    // Compares everything but the utopia indicators (and, through the
    // statistics, the elapsed time).
    bool operator==(Response const& a_other) const;

    // Whether it holds a complete schedule: one reported once a construction
    // had completed, neither never filled (Invalid) nor partial or missing
    // (Incomplete). The empty schedule of a request without jobs is one. Only
    // such a response is ever stored or exported as a result.
    bool holdsSchedule() const;

    // Consistency of the schedule with the request. Each rule is an assertion:
    // nothing is checked while assertions are switched off, and a failed rule
    // reports through the assertion signal with its expression text. Indices
    // are checked before they are followed, so validation reads nothing
    // outside the lists also when failures are only logged. The time
    // arithmetic inside the checks raises the time types' OverflowException.
    void assertValid(Request const& a_request) const;
    void assertValid(Scenario const& a_scenario) const;

    static std::string persistence_getRootName() { return "Response"; }

    // Version 8 and older hold no utopia indicators, version 9 and older no
    // target satisfactions; such fields keep their values.
    template <class Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        serializeEnumeration(a_archive, "type", m_type, ResponseType::Final);
        a_archive& boost::serialization::make_nvp("indicators", m_indicators);
        if (a_version >= 9) {
            a_archive& boost::serialization::make_nvp("utopiaIndicators", m_utopiaIndicators);
        }
        a_archive& boost::serialization::make_nvp("statistics", m_statistics);
        a_archive& boost::serialization::make_nvp("jobs", m_jobs);
        a_archive& boost::serialization::make_nvp("setupIntervals", m_setupIntervals);
        if (a_version >= 10) {
            a_archive& boost::serialization::make_nvp("targetsSatisfactions", m_targetSatisfactions);
        }
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::Response, 10)
BOOST_CLASS_TRACKING(scheduler::Response, boost::serialization::track_never)
BASE_PERSISTENCE_EXTERN(scheduler::Response);
