#pragma once

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/property_tree/ptree.hpp>

#include "scheduler/model/Request.h"
#include "scheduler/model/Statistics.h"
#include "zqVeltrinAdapter/Indicators.h"
#include "zqVeltrinAdapter/OutputLotRouteStep.h"
#include "zqVeltrinAdapter/OutputProductionTarget.h"
#include "zqVeltrinAdapter/OutputSetupInterval.h"

namespace zqVeltrinAdapter {

// One translated solution of the site, written as "Solution.xml" beside the
// request it answers ("CalvoraRequest.request.xml").
class Response {
public:
    // The request file, then the solution file, each written to a new file in
    // the directory and renamed over the old one, so an existing file is
    // replaced only by a complete one. Failures raise naming the file.
    void write(boost::filesystem::path const& a_directory) const;
    void writeRequest(boost::filesystem::path const& a_directory) const;
    void writeSolution(boost::filesystem::path const& a_directory) const;
    // The solution file's tree, root element "ZQResponse".
    boost::property_tree::ptree getPropertyTree() const;

    std::string m_computationDateTime;
    std::vector<OutputLotRouteStep> m_outputLotRouteStepCompleteList;       // by tool, then start
    std::vector<OutputLotRouteStep> m_outputLotRouteStepWithinHorizonList;  // those starting before the horizon's end
    std::vector<OutputProductionTarget> m_outputProductionTargetList;       // in target order
    std::vector<OutputSetupInterval> m_outputToolChangeoverList;            // by tool, then start
    std::vector<OutputSetupInterval> m_outputMaskTransferList;              // by start, then mask
    Indicators m_scheduleIndicators;
    Indicators m_utopianIndicators;
    scheduler::Statistics m_statistics;
    scheduler::Request m_request;
};

}  // namespace zqVeltrinAdapter
