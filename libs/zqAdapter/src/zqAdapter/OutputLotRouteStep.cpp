/*
 * Writes a lot's step on a tool, with its start and end, as XML attributes of a nameless tree.
 */
#include "zqAdapter/OutputLotRouteStep.h"

namespace zqAdapter {

boost::property_tree::ptree OutputLotRouteStep::getPropertyTree() const {
    boost::property_tree::ptree tree;
    // Property tree's XML writer turns children of <xmlattr> into attributes.
    tree.put("<xmlattr>.LotID", m_lotID);
    tree.put("<xmlattr>.RouteStepID", m_routeStepID);
    tree.put("<xmlattr>.ToolID", m_toolID);
    tree.put("<xmlattr>.StartDateTime", m_startDateTime, DateTime::Translator());
    tree.put("<xmlattr>.EndDateTime", m_endDateTime, DateTime::Translator());
    return tree;
}

}  // namespace zqAdapter
