#pragma once

#include <limits>
#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

namespace scheduler {

// Operations of one batch family may be processed together, up to these limits.
class BatchFamily {
public:
    // Most jobs in one batch (a count; the default means no limit).
    unsigned m_maxNmbJobsPerBatch = std::numeric_limits<unsigned>::max();
    // Most items in one batch, each job counting with its nmbItems (the default means no limit).
    unsigned m_maxNmbItemsPerBatch = std::numeric_limits<unsigned>::max();
    std::string m_identifier;

    // Raises InvalidRequestException when a limit is zero.
    void assertValid() const;

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("identifier", m_identifier);
        a_archive& boost::serialization::make_nvp("maxNmbJobsPerBatch", m_maxNmbJobsPerBatch);
        a_archive& boost::serialization::make_nvp("maxNmbItemsPerBatch", m_maxNmbItemsPerBatch);
    }
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::BatchFamily, 1)
BOOST_CLASS_TRACKING(scheduler::BatchFamily, boost::serialization::track_never)
