#pragma once

#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/Duration.h"

namespace zqAdapter {

// The transport time from one tool to another.
class InputTransportTime {
public:
    std::string m_fromToolID;
    std::string m_toToolID;
    Duration m_transportTime;

    // Reads an "XmlInputTransportTime" element; every attribute is required.
    explicit InputTransportTime(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
