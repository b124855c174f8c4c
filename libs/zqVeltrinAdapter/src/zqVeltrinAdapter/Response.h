#pragma once

#include <ostream>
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
    static constexpr char const* REQUEST_FILE_NAME = "CalvoraRequest.request.xml";
    static constexpr char const* SOLUTION_FILE_NAME = "Solution.xml";

    // The request file and the solution file, each written to a new file in
    // the directory; both are renamed over the old ones only when both are
    // complete, one right after the other. Failures raise naming the file and
    // the system's reason, and leave the old files as they were.
    void write(boost::filesystem::path const& a_directory) const;
    void writeRequest(boost::filesystem::path const& a_directory) const;
    void writeSolution(boost::filesystem::path const& a_directory) const;
    // The solution file's tree, root element "ZQResponse".
    boost::property_tree::ptree getPropertyTree() const;
    // Writes the document of getPropertyTree, byte for byte as the property
    // tree's XML writer would but for tab, line feed and carriage return,
    // escaped as base::XmlEscapingStream does; without building the whole tree.
    void writeSolutionDocument(std::ostream& a_stream) const;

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
