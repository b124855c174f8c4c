#pragma once

#include <cstdint>
#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/DateTime.h"

namespace zqAdapter {

// The control-run counter of one recipe on one tool.
class InputControlRun {
public:
    std::string ToolID;
    std::string RecipeID;
    std::int32_t RunCountBeforeControlRun = 0;
    std::int32_t DefaultCounterValue = 0;
    DateTime ReportRunDateTime;

    // Reads an "XmlInputControlRun" element; every attribute is required.
    explicit InputControlRun(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
