#pragma once

#include <string>

#include <boost/property_tree/ptree.hpp>

#include "zqAdapter/DateTime.h"

namespace zqAdapter {

// One lot route step scheduled on a tool, as the response file lists it.
class OutputLotRouteStep {
public:
    std::string m_lotID;
    std::string m_routeStepID;
    std::string m_toolID;
    DateTime m_startDateTime;
    DateTime m_endDateTime;

    // A node whose "<xmlattr>" holds the five attributes (date-times in local time).
    boost::property_tree::ptree getPropertyTree() const;
};

}  // namespace zqAdapter
