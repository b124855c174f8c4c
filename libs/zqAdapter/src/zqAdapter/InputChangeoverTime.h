#pragma once

#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/Duration.h"

namespace zqAdapter {

// The changeover time on one hardware type from one recipe group to another.
class InputChangeoverTime {
public:
    std::string m_changeoverTimeHardwareTypeID;
    std::string m_fromChangeoverTimeRecipeGroupID;
    std::string m_toChangeoverTimeRecipeGroupID;
    Duration m_changeoverTime;

    // Reads an "XmlInputChangeoverTime" element; every attribute is required.
    explicit InputChangeoverTime(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
