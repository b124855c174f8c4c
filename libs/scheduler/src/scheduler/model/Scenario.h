#pragma once

#include <string>
#include <vector>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include "base/time/Interval.h"
#include "scheduler/model/BatchFamily.h"
#include "scheduler/model/Job.h"
#include "scheduler/model/Resource.h"
#include "scheduler/model/SetupFamily.h"
#include "scheduler/model/TargetDemand.h"

namespace scheduler {

// What is scheduled: the jobs and the shop they pass through.
class Scenario {
public:
    // The period the schedule covers (seconds since 1970 UTC); no job is released before its begin.
    base::Interval m_schedulingHorizon{base::PointInTime(0), base::PointInTime::infinity()};
    std::vector<Job> m_jobs;
    std::vector<Resource> m_resources;
    std::vector<BatchFamily> m_batchFamilies;
    std::vector<SetupFamily> m_setupFamilies;
    TargetDemand m_targetDemand;

    // Validates every part and the rules that tie them together; the first broken
    // rule raises InvalidRequestException.
    void assertValid() const;

    // Equality of the binary archive images.
    bool operator==(Scenario const& a_other) const;
    bool operator!=(Scenario const& a_other) const { return !(*this == a_other); }

    std::string toString() const { return std::string(); }
    static std::string persistence_getRootName() { return "Scenario"; }

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        using boost::serialization::make_nvp;
        if (a_version >= 4) {
            a_archive& make_nvp("schedulingHorizon", m_schedulingHorizon);
        }
        a_archive& make_nvp("jobs", m_jobs);
        a_archive& make_nvp("resources", m_resources);
        a_archive& make_nvp("batchFamilies", m_batchFamilies);
        a_archive& make_nvp("setupFamilies", m_setupFamilies);
        if (a_version >= 5) {
            a_archive& make_nvp("targetDemand", m_targetDemand);
        }
    }

private:
    void assertValidUnavailabilityPeriods(Resource const& a_resource) const;
    void assertValidJobReferences(Job const& a_job) const;
    void assertValidSetupFamilies() const;
    void assertValidBatchOperations() const;
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::Scenario, 5)
BOOST_CLASS_TRACKING(scheduler::Scenario, boost::serialization::track_never)
