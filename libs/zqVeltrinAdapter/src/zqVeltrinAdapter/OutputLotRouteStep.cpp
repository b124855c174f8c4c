/*
 * Builds the attributes that report one lot at one route step, putting each member under an
 * attribute key of a property tree and turning dates and the priority class into text on the way.
 */
#include "zqVeltrinAdapter/OutputLotRouteStep.h"

namespace zqVeltrinAdapter {

boost::property_tree::ptree OutputLotRouteStep::getPropertyTree() const {
    DateTime::Translator const dates;
    // The dashes stay when there is no priority class or the translator has no name for it; a name
    // is written with a leading blank.
    std::string priorityClass = "--";
    if (m_priorityClass) {
        if (auto const name = InputLot::LotPriorityClassTranslator().put_value(*m_priorityClass)) {
            priorityClass = " " + *name;
        }
    }
    boost::property_tree::ptree tree;
    tree.put("<xmlattr>.LotID", m_lotRouteStepID.m_lotID);
    tree.put("<xmlattr>.RouteStepID", m_lotRouteStepID.m_routeStepID);
    tree.put("<xmlattr>.WaferCount", m_waferCount);
    tree.put("<xmlattr>.Priority", m_priority);
    tree.put("<xmlattr>.PriorityClass", priorityClass);
    tree.put("<xmlattr>.OperationStartDateTime", *dates.put_value(m_operationStartDateTime));
    tree.put("<xmlattr>.ToolID", m_toolID);
    tree.put("<xmlattr>.MaskID", m_maskID);
    tree.put("<xmlattr>.StartDateTime", *dates.put_value(m_startDateTime));
    tree.put("<xmlattr>.EndDateTime", *dates.put_value(m_endDateTime));
    tree.put("<xmlattr>.IsFrozen", m_isFrozen);
    return tree;
}

}  // namespace zqVeltrinAdapter
