/*
 * Pairs a request with its response as one object that is stored under the root name "Testcase".
 */
#pragma once

#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "base/archive/persistenceFwd.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace scheduler {

// A request together with the response computed for it.
class Testcase {
public:
    Request m_request;
    Response m_response;

    Testcase() = default;
    Testcase(Request const& a_request, Response const& a_response);

    static std::string persistence_getRootName() { return "Testcase"; }

    // Every stored version holds the same elements.
    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        // An XML archive reads elements in the order in which they were written, so swapping these
        // two lines would make stored test cases unreadable.
        a_archive& boost::serialization::make_nvp("request", m_request);
        a_archive& boost::serialization::make_nvp("response", m_response);
    }
};

}  // namespace scheduler

// Boost hands the stored version to serialize, which ignores it, and refuses a file whose class
// version is above this number.
BOOST_CLASS_VERSION(scheduler::Testcase, 2)
BOOST_CLASS_TRACKING(scheduler::Testcase, boost::serialization::track_never)
BASE_PERSISTENCE_EXTERN(scheduler::Testcase);
