#pragma once

#include <string>
#include <vector>

#include <boost/optional/optional.hpp>
#include <boost/serialization/nvp.hpp>
// version.hpp must precede optional.hpp (Boost 1.74).
#include <boost/serialization/version.hpp>
#include <boost/serialization/optional.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>

#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "scheduler/model/MaximumTimeLag.h"
#include "scheduler/model/Operation.h"

namespace scheduler {

// One order passing through the shop: its operations form the route, a directed
// graph from operation 0 to the last operation along the successor lists.
class Job {
public:
    // Names one resource demand of the job: operation index, then demand index.
    class ResourceDemandHandler {
    public:
        unsigned m_operationIndex = INVALID_INDEX;
        unsigned m_resourceDemandIndex = INVALID_INDEX;

        ResourceDemandHandler() = default;
        ResourceDemandHandler(unsigned a_operationIndex, unsigned a_resourceDemandIndex)
            : m_operationIndex(a_operationIndex), m_resourceDemandIndex(a_resourceDemandIndex) {}

        bool operator==(ResourceDemandHandler const& a_other) const {
            return m_operationIndex == a_other.m_operationIndex &&
                   m_resourceDemandIndex == a_other.m_resourceDemandIndex;
        }
        bool operator!=(ResourceDemandHandler const& a_other) const { return !(*this == a_other); }
    };

    // Weight of the job in the weighted criteria of the objective function.
    double m_weight = 1.0;
    // When the job came into being; its flow time counts from here (seconds since 1970 UTC).
    base::PointInTime m_initiationDate{0};
    // Earliest start of the job (seconds since 1970 UTC).
    base::PointInTime m_releaseDate{0};
    // Due date (seconds since 1970 UTC); without one the job has no tardiness or lateness.
    boost::optional<base::PointInTime> m_dueDate;
    // Items the job brings into a batch (a count, against the batch family's item limit).
    unsigned m_nmbItems = 1;
    std::vector<Operation> m_operations;
    // Bounds on the time between points of the route.
    std::vector<MaximumTimeLag> m_maximumTimeLags;
    std::string m_identifier;

    // Checks the dates, the route rules and the time lags; the first broken rule
    // raises InvalidRequestException.
    void assertValid() const;

    // The route from the first to the final operation with the smallest total
    // processing duration (ties keep the lower predecessor).
    std::vector<unsigned> getShortestPath() const;
    // The summed processing durations along getShortestPath.
    base::Duration getTheoreticalRouteDuration() const;
    // The largest sum of scores along a route from the first to the final operation.
    double getMaximumTotalScore() const;
    // The operation releasing the resource acquired by the given demand, with the
    // index of its demand on that resource.
    ResourceDemandHandler getResourceRelease(ResourceDemandHandler const& a_resourceAcquisition) const;
    // Per operation, how many successor lists name it.
    std::vector<unsigned> getNmbPredecessorOperations() const;

    // Accessors that raise scheduler::Exception for an index outside the lists.
    Operation const& getOperation(unsigned a_operationIndex) const {
        if (a_operationIndex >= m_operations.size()) {
            raiseInvalidOperationIndex(a_operationIndex);
        }
        return m_operations[a_operationIndex];
    }
    ResourceDemand const& getResourceDemand(ResourceDemandHandler const& a_handler) const {
        Operation const& operation = getOperation(a_handler.m_operationIndex);
        if (a_handler.m_resourceDemandIndex >= operation.m_resources.size()) {
            raiseInvalidResourceDemandIndex(a_handler);
        }
        return operation.m_resources[a_handler.m_resourceDemandIndex];
    }

    // "Invalid Request, Job '<identifier>', [Operation <index>, ]<message>"
    [[noreturn]] void throwInvalid(std::string const& a_message) const;
    [[noreturn]] void throwInvalid(std::string const& a_message, unsigned a_operationIndex) const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        a_archive& boost::serialization::make_nvp("identifier", m_identifier);
        a_archive& boost::serialization::make_nvp("operations", m_operations);
        if (a_version >= 7) {
            a_archive& boost::serialization::make_nvp("maximumTimeLags", m_maximumTimeLags);
        }
        a_archive& boost::serialization::make_nvp("initiationDate", m_initiationDate);
        a_archive& boost::serialization::make_nvp("releaseDate", m_releaseDate);
        a_archive& boost::serialization::make_nvp("dueDate", m_dueDate);
        a_archive& boost::serialization::make_nvp("nmbItems", m_nmbItems);
        a_archive& boost::serialization::make_nvp("weight", m_weight);
    }

private:
    [[noreturn]] void raiseInvalidOperationIndex(unsigned a_operationIndex) const;
    [[noreturn]] void raiseInvalidResourceDemandIndex(ResourceDemandHandler const& a_handler) const;
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::Job, 7)
BOOST_CLASS_TRACKING(scheduler::Job, boost::serialization::track_never)
