#pragma once

#include <string>

#include <boost/property_tree/ptree.hpp>

#include "zqVeltrinAdapter/DateTime.h"
#include "zqVeltrinAdapter/Duration.h"

namespace zqVeltrinAdapter {

// One tool changeover or one mask transfer, as the solution reports it.
class OutputSetupInterval {
public:
    // Attributes only; the caller names the element.
    boost::property_tree::ptree getPropertyTree() const;

    std::string m_resource;
    std::string m_from;
    std::string m_to;
    DateTime m_startDate;
    Duration m_duration;
    bool m_isFrozen = false;
};

}  // namespace zqVeltrinAdapter
