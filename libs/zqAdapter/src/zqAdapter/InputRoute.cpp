#include "zqAdapter/InputRoute.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputRoute::InputRoute(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_routeStepID = attributes::withDefault<std::string>(a, "RouteStepID", std::string());
    m_nextRouteStepID = attributes::withDefault<std::string>(a, "NextRouteStepID", std::string());
}

}  // namespace zqAdapter
