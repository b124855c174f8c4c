#pragma once

#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/Duration.h"

namespace zqAdapter {

// The changeover time on one hardware type from one recipe group to another.
class InputChangeoverTime {
public:
    std::string ChangeoverTimeHardwareTypeID;
    std::string FromChangeoverTimeRecipeGroupID;
    std::string ToChangeoverTimeRecipeGroupID;
    Duration ChangeoverTime;

    // Reads an "XmlInputChangeoverTime" element; every attribute is required.
    explicit InputChangeoverTime(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
