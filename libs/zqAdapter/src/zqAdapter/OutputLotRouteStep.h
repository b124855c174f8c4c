#pragma once

#include <string>

#include <boost/property_tree/ptree.hpp>

#include "zqAdapter/DateTime.h"

namespace zqAdapter {

// One lot route step scheduled on a tool, as the response file lists it.
class OutputLotRouteStep {
public:
    std::string LotID;
    std::string RouteStepID;
    std::string ToolID;
    DateTime StartDateTime;
    DateTime EndDateTime;

    // A node whose "<xmlattr>" holds the five attributes (date-times in local time).
    boost::property_tree::ptree getPropertyTree() const;
};

}  // namespace zqAdapter
