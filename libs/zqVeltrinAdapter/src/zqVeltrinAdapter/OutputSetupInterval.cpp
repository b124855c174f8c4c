/*
 * Builds the attributes that report one changeover or mask transfer; the start date goes through
 * the date translator, while the duration is turned into text by concat before it is stored.
 */
#include "zqVeltrinAdapter/OutputSetupInterval.h"

#include "base/core/stringtools.h"

namespace zqVeltrinAdapter {

boost::property_tree::ptree OutputSetupInterval::getPropertyTree() const {
    boost::property_tree::ptree tree;
    tree.put("<xmlattr>.Resource", m_resource);
    tree.put("<xmlattr>.From", m_from);
    tree.put("<xmlattr>.To", m_to);
    tree.put("<xmlattr>.StartDate", *DateTime::Translator().put_value(m_startDate));
    tree.put("<xmlattr>.Duration", base::stringtools::concat(m_duration));
    tree.put("<xmlattr>.IsFrozen", m_isFrozen);
    return tree;
}

}  // namespace zqVeltrinAdapter
