/*
 * Holds what one schedule reaches on each criterion and reads and writes it through a versioned
 * Boost archive. Saving and loading run the same member walk, which keeps the field order
 * identical on both sides. The walk branches on the version, so older documents stay readable
 * while new ones are written in the current layout.
 */
#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "base/time/PointInTime.h"
#include "scheduler/model/loadIntoCopy.h"

namespace scheduler {

// The values of the ten criteria for one schedule; the default is the worst schedule.
class Indicators {
public:
    // Costs start at the largest value of their type, so that a computed schedule is no worse than
    // an untouched object.
    base::PointInTime m_makespan = base::PointInTime::infinity();
    double m_weightedWaitingRatio = std::numeric_limits<double>::max();
    double m_totalWeightedCompletionTime = std::numeric_limits<double>::max();
    double m_totalWeightedTardiness = std::numeric_limits<double>::max();
    std::int32_t m_maximumLateness = std::numeric_limits<std::int32_t>::max();
    std::uint32_t m_nmbTimeLagViolations = std::numeric_limits<std::uint32_t>::max();
    double m_timeLagViolationSeverity = std::numeric_limits<double>::max();
    double m_timeLagViolationExceedance = std::numeric_limits<double>::max();
    // Larger is better for this value and the next, so they start at 0 and not at a maximum.
    double m_totalScore = 0.0;
    double m_overallTargetSatisfaction = 0.0;

    // Integers exactly, reals within the model's tolerance.
    bool operator==(Indicators const& a_other) const;
    bool operator!=(Indicators const& a_other) const { return !(*this == a_other); }

    std::string toString() const { return std::string(); }
    static std::string persistence_getRootName() { return "Indicators"; }

    template <class Archive>
    void save(Archive& a_archive, unsigned int a_version) const {
        // The walk is not const because it also loads. Saving uses the current class version, so
        // the branches that assign to members are not entered and the object stays unchanged.
        const_cast<Indicators&>(*this).serializeMembers(a_archive, a_version);
    }
    // Reads into a copy, so a failing document leaves this object unchanged.
    template <class Archive>
    void load(Archive& a_archive, unsigned int a_version) {
        loadIntoCopy(*this, [&](Indicators& a_loaded) { a_loaded.serializeMembers(a_archive, a_version); });
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    // Old versions lack the later criteria; the time-lag values they lack are reset.
    template <class Archive>
    void serializeMembers(Archive& a_archive, unsigned int a_version) {
        using boost::serialization::make_nvp;
        // Archives are read in sequence, so the order of these calls is the document format.
        // Reordering them breaks stored documents; a further field needs a version test.
        a_archive& make_nvp("makespan", m_makespan);
        a_archive& make_nvp("weightedWaitingRatio", m_weightedWaitingRatio);
        a_archive& make_nvp("totalWeightedCompletionTime", m_totalWeightedCompletionTime);
        a_archive& make_nvp("totalWeightedTardiness", m_totalWeightedTardiness);
        a_archive& make_nvp("maximumLateness", m_maximumLateness);
        // Version 7 put the violation count before the severity, so the older layout needs its own
        // branch.
        if (a_version >= 7) {
            a_archive& make_nvp("nmbTimeLagViolations", m_nmbTimeLagViolations);
            a_archive& make_nvp("timeLagViolationSeverity", m_timeLagViolationSeverity);
        } else {
            // Set to 0 because the default maximum would make a loaded schedule look like the
            // worst one.
            m_nmbTimeLagViolations = 0;
            if (a_version <= 4) {
                m_timeLagViolationSeverity = 0.0;
                m_timeLagViolationExceedance = 0.0;
                return;
            }
            a_archive& make_nvp("timeLagViolationSeverity", m_timeLagViolationSeverity);
            // Version 5 ends with the severity. Version 6 also stores the exceedance and goes on
            // to the shared read below.
            if (a_version == 5) {
                m_timeLagViolationExceedance = 0.0;
                return;
            }
        }
        a_archive& make_nvp("timeLagViolationExceedance", m_timeLagViolationExceedance);
        // Versions 6 and 7 end here; the two gains are not touched and stay 0 in a fresh object.
        if (a_version < 8) {
            return;
        }
        a_archive& make_nvp("totalScore", m_totalScore);
        if (a_version == 8) {
            return;
        }
        a_archive& make_nvp("overallTargetSatisfaction", m_overallTargetSatisfaction);
    }
};

// "makespan: <m> weightedWaitingRatio: <w> ... overallTargetSatisfaction: <o>"
std::ostream& operator<<(std::ostream& a_stream, Indicators const& a_indicators);

}  // namespace scheduler

// Raise this together with any change to the fields, and give the former layout its own branch in
// serializeMembers.
BOOST_CLASS_VERSION(scheduler::Indicators, 9)
BOOST_CLASS_TRACKING(scheduler::Indicators, boost::serialization::track_never)
