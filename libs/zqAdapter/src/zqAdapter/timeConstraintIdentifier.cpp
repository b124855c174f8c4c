/*
 * Picks the identifier by presence alone: once attributes::has finds "QTimeID", the other
 * attribute is not read, and both are read with the same options.
 */
#include "zqAdapter/timeConstraintIdentifier.h"

#include "zqAdapter/attributes.h"

namespace zqAdapter {

std::string readTimeConstraintIdentifier(boost::property_tree::ptree const& a_attributes) {
    if (attributes::has(a_attributes, "QTimeID")) {
        return attributes::text(a_attributes, "QTimeID", attributes::Empty::warned, attributes::AS_NAMED);
    }
    return attributes::text(a_attributes, "GenericTimeConstraintID", attributes::Empty::warned, attributes::AS_NAMED);
}

}  // namespace zqAdapter
