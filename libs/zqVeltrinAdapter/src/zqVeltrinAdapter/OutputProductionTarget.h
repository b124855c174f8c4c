#pragma once

#include <string>

#include <boost/property_tree/ptree.hpp>

namespace zqVeltrinAdapter {

// The result for one production target.
class OutputProductionTarget {
public:
    // Attributes only; the caller names the element.
    boost::property_tree::ptree getPropertyTree() const;

    std::string m_productionTargetID;
    double m_targetVolume = 0.0;
    double m_initialVolume = 0.0;  // moves done, without the frozen lots
    double m_frozenVolume = 0.0;
    double m_scheduledVolume = 0.0;
    double m_satisfactionRate = 0.0;
};

}  // namespace zqVeltrinAdapter
