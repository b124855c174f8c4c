#pragma once

#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "base/archive/persistence.h"

namespace base::ptree {

// The object's XML archive document as a property tree: the root's only child
// is "boost_serialization", whose "<xmlattr>" holds the archive's attributes
// and whose next child is the object's element.
template <typename T>
boost::property_tree::ptree getFullSerialization(T const& a_object) {
    std::stringstream document;
    persistence::saveToStream<persistence::XmlAspect>(a_object, document);
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(document, tree, boost::property_tree::xml_parser::trim_whitespace);
    return tree;
}

// The child "boost_serialization" without what only the archive library needs:
// every "<xmlattr>", and the "count" and "item_version" of collections (of
// nodes that have both). Raises boost::property_tree::ptree_bad_path when the
// tree has no child "boost_serialization".
boost::property_tree::ptree trimSerialization(boost::property_tree::ptree a_tree);

// Every node whose only child is "duration" or "pointInTime" holding a whole
// decimal count becomes a leaf with the ISO 8601 text of that value (points in
// local time with their offset). A stored negative duration raises
// Duration::OverflowException; other texts are left as they are.
boost::property_tree::ptree prettyPrintTime(boost::property_tree::ptree a_tree);

}  // namespace base::ptree
