#pragma once

#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "base/archive/persistenceFwd.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "scheduler/model/Parameters.h"
#include "scheduler/model/Scenario.h"
#include "scheduler/model/loadIntoCopy.h"

namespace scheduler {

// The whole input of one scheduling run.
class Request {
public:
    ObjectiveFunction m_objectiveFunction;
    Parameters m_parameters;
    Scenario m_scenario;
    std::string m_identifier;

    // Back to a default request.
    void clear();

    // Scenario, then parameters, then objective function; the first broken rule
    // raises InvalidRequestException.
    void assertValid() const;

    // Equality of the binary archive images.
    bool operator==(Request const& a_other) const;
    bool operator!=(Request const& a_other) const { return !(*this == a_other); }

    static std::string persistence_getRootName() { return "Request"; }

    template <class Archive>
    void save(Archive& a_archive, unsigned int a_version) const {
        const_cast<Request&>(*this).serializeMembers(a_archive, a_version);
    }
    // Reads into a copy, so a failing document leaves this object unchanged.
    template <class Archive>
    void load(Archive& a_archive, unsigned int a_version) {
        loadIntoCopy(*this, [&](Request& a_loaded) {
            a_loaded.serializeMembers(a_archive, a_version);
            if (a_version <= 6) {
                a_loaded.convertLookahead();
            }
        });
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    template <class Archive>
    void serializeMembers(Archive& a_archive, unsigned int a_version) {
        using boost::serialization::make_nvp;
        a_archive& make_nvp("identifier", m_identifier);
        a_archive& make_nvp(a_version <= 5 ? "m_objectiveFunction" : "objectiveFunction", m_objectiveFunction);
        a_archive& make_nvp("parameters", m_parameters);
        a_archive& make_nvp("scenario", m_scenario);
    }

    // Old documents give a lookahead; the relative candidate list size follows from
    // it and the number of jobs (a request without jobs keeps the default size).
    void convertLookahead();
};

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::Request, 7)
BOOST_CLASS_TRACKING(scheduler::Request, boost::serialization::track_never)
BASE_PERSISTENCE_EXTERN(scheduler::Request);
