/*
 * Builds the attributes that report one production target: its ID, four volumes and the
 * satisfaction rate, taken from the members as they stand, with no calculation here.
 */
#include "zqVeltrinAdapter/OutputProductionTarget.h"

namespace zqVeltrinAdapter {

boost::property_tree::ptree OutputProductionTarget::getPropertyTree() const {
    boost::property_tree::ptree tree;
    tree.put("<xmlattr>.ProductionTargetID", m_productionTargetID);
    tree.put("<xmlattr>.TargetVolume", m_targetVolume);
    tree.put("<xmlattr>.InitialVolume", m_initialVolume);
    tree.put("<xmlattr>.FrozenVolume", m_frozenVolume);
    tree.put("<xmlattr>.ScheduledVolume", m_scheduledVolume);
    tree.put("<xmlattr>.SatisfactionRate", m_satisfactionRate);
    return tree;
}

}  // namespace zqVeltrinAdapter
