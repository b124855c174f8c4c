/*
 * Defines a plain record of a request's settings and its response's quality, which a single
 * template function both saves and loads through a Boost archive. An object is either built from a
 * request and response or default-constructed and then filled by loading.
 */
#pragma once

#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include "scheduler/model/Indicators.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "scheduler/model/Parameters.h"
#include "scheduler/model/ResponseType.h"
#include "scheduler/model/Statistics.h"
#include "scheduler/model/serializeEnumeration.h"

namespace scheduler {
// Only references to these classes appear here, so declarations are enough and their headers stay
// out of this one.
class Request;
class Response;
}  // namespace scheduler

namespace dorvan {

// The short form of a response that is stored in place of the full response:
// what was asked and how good the answer was, without the schedule.
class Summary {
public:
    Summary() = default;
    Summary(scheduler::Request const& a_request, scheduler::Response const& a_response);

    std::string m_requestIdentifier;
    scheduler::Parameters m_parameters;
    scheduler::ObjectiveFunction m_objectiveFunction;
    // Stays Invalid until a response or an archive supplies the type.
    scheduler::ResponseType m_responseType = scheduler::ResponseType::Invalid;
    scheduler::Indicators m_indicators;
    scheduler::Indicators m_utopiaIndicators;
    scheduler::Statistics m_statistics;

    static std::string persistence_getRootName() { return "Summary"; }

    // The operator & writes with a saving archive and reads with a loading one, so names and order
    // serve both directions; changing either affects files already stored.
    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*a_version*/) {
        using boost::serialization::make_nvp;
        a_archive& make_nvp("requestIdentifier", m_requestIdentifier);
        a_archive& make_nvp("parameters", m_parameters);
        a_archive& make_nvp("objectiveFunction", m_objectiveFunction);
        scheduler::serializeEnumeration(a_archive, "responseType", m_responseType, scheduler::ResponseType::Final);
        a_archive& make_nvp("indicators", m_indicators);
        a_archive& make_nvp("utopiaIndicators", m_utopiaIndicators);
        a_archive& make_nvp("statistics", m_statistics);
    }
};

}  // namespace dorvan

BOOST_CLASS_VERSION(dorvan::Summary, 0)
