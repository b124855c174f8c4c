#pragma once

#include <cstdint>
#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/DateTime.h"

namespace zqAdapter {

// The control-run counter of one recipe on one tool.
class InputControlRun {
public:
    std::string m_toolID;
    std::string m_recipeID;
    std::int32_t m_runCountBeforeControlRun = 0;
    std::int32_t m_defaultCounterValue = 0;
    DateTime m_reportRunDateTime;

    // Reads an "XmlInputControlRun" element; every attribute is required.
    explicit InputControlRun(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
