#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "scheduler/model/Indicators.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Statistics.h"
#include "zqAdapter/OutputLotRouteStep.h"

namespace zqAdapter {

// One translated schedule: the lot route steps on their tools, the schedule's
// indicators, the run's statistics and the request it was computed for.
class Response {
public:
    std::string m_computationDateTime;
    std::vector<OutputLotRouteStep> m_outputLotRouteSteps;
    scheduler::Indicators m_indicators;
    scheduler::Statistics m_statistics;
    scheduler::Request m_schedulerRequest;

    // The tree of the response file below its declaration (root "ZQResponse").
    boost::property_tree::ptree getPropertyTree() const;
    // The response file: the property-tree XML writer's text of that tree
    // (UTF-8, four blanks per level), empty elements of the stored request as
    // start and end tag, tab, line feed and carriage return escaped as
    // base::XmlEscapingStream does. Written as it is made, without the tree.
    void writeXml(std::ostream& a_stream) const;
};

}  // namespace zqAdapter
