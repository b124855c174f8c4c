#pragma once

#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

namespace zqAdapter {

// One link of a route: the step that follows a route step.
class InputRoute {
public:
    std::string m_routeStepID;
    std::string m_nextRouteStepID;

    // Reads an "XmlInputRoute" element (at least one attribute).
    explicit InputRoute(boost::property_tree::ptree const& a_element);

    // Both step IDs given.
    bool isValid() const { return !m_routeStepID.empty() && !m_nextRouteStepID.empty(); }
};

}  // namespace zqAdapter
