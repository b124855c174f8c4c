/*
 * Fills a directed pair of tools and the time between them from one element. An empty tool ID is
 * accepted as a name, while the time has to be present.
 */
#include "zqAdapter/InputTransportTime.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputTransportTime::InputTransportTime(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_fromToolID = attributes::text(a, "FromToolID", attributes::Empty::allowed, "taken as a tool name");
    m_toToolID = attributes::text(a, "ToToolID", attributes::Empty::allowed, "taken as a tool name");
    m_transportTime = attributes::required<Duration>(a, "TransportTime");
}

}  // namespace zqAdapter
