#include "zqAdapter/InputTransportTime.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

InputTransportTime::InputTransportTime(boost::property_tree::ptree const& a_element) {
    auto const& a = attributes::of(a_element);
    FromToolID = attributes::required<std::string>(a, "FromToolID");
    ToToolID = attributes::required<std::string>(a, "ToToolID");
    TransportTime = attributes::required<Duration>(a, "TransportTime");
}

}  // namespace zqAdapter
