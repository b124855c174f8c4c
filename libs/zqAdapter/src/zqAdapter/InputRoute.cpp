/*
 * Fills the two ends of a route link from one element; isValid() tells afterwards whether both
 * were given.
 */
#include "zqAdapter/InputRoute.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputRoute::InputRoute(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_routeStepID = attributes::routeStep(a, "RouteStepID");
    m_nextRouteStepID = attributes::routeStep(a, "NextRouteStepID");
}

}  // namespace zqAdapter
