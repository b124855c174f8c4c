#include "zqAdapter/timeConstraintIdentifier.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

std::string readTimeConstraintIdentifier(boost::property_tree::ptree const& a_attributes) {
    if (attributes::has(a_attributes, "QTimeID")) {
        return attributes::required<std::string>(a_attributes, "QTimeID");
    }
    return attributes::required<std::string>(a_attributes, "GenericTimeConstraintID");
}

}  // namespace zqAdapter
