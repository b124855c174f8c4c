#include "zqAdapter/OutputLotRouteStep.h"

namespace zqAdapter {

boost::property_tree::ptree OutputLotRouteStep::getPropertyTree() const {
    boost::property_tree::ptree tree;
    tree.put("<xmlattr>.LotID", LotID);
    tree.put("<xmlattr>.RouteStepID", RouteStepID);
    tree.put("<xmlattr>.ToolID", ToolID);
    tree.put("<xmlattr>.StartDateTime", StartDateTime, DateTime::Translator());
    tree.put("<xmlattr>.EndDateTime", EndDateTime, DateTime::Translator());
    return tree;
}

}  // namespace zqAdapter
