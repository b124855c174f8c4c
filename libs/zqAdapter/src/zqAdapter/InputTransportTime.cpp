#include "zqAdapter/InputTransportTime.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputTransportTime::InputTransportTime(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    m_fromToolID = attributes::required<std::string>(a, "FromToolID");
    m_toToolID = attributes::required<std::string>(a, "ToToolID");
    m_transportTime = attributes::required<Duration>(a, "TransportTime");
}

}  // namespace zqAdapter
