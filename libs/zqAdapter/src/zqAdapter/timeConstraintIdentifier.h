#pragma once

#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

namespace zqAdapter {

// The attribute "QTimeID" when given, else the required "GenericTimeConstraintID".
std::string readTimeConstraintIdentifier(boost::property_tree::ptree const& a_attributes);

}  // namespace zqAdapter
