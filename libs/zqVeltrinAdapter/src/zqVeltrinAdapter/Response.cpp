#include "zqVeltrinAdapter/Response.h"

#include <cstdio>
#include <fstream>

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "base/persistence.h"
#include "base/ptree.h"
#include "base/raise.h"
#include "base/stringtools.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/pathText.h"

namespace zqVeltrinAdapter {

namespace {

namespace fs = boost::filesystem;
using boost::property_tree::ptree;

// The object's archive elements without the archive's root element.
template <typename T>
ptree getArchiveContent(T const& a_object) {
    ptree const content = base::ptree::trimSerialization(base::ptree::getFullSerialization(a_object));
    return base::ptree::prettyPrintTime(content.get_child(T::persistence_getRootName()));
}

template <typename Record>
ptree getListTree(std::vector<Record> const& a_records, char const* a_elementName) {
    ptree list;
    for (Record const& record : a_records) {
        list.add_child(a_elementName, record.getPropertyTree());
    }
    return list;
}

[[noreturn]] void raiseCannotWrite(fs::path const& a_path, std::string const& a_reason) {
    base::raise<Exception>(base::stringtools::concat("Cannot write ", a_path, ": ", a_reason));
}

}  // namespace

void Response::write(fs::path const& a_directory) const {
    writeRequest(a_directory);
    writeSolution(a_directory);
}

void Response::writeRequest(fs::path const& a_directory) const {
    base::persistence::saveToFile(toWide(a_directory / "CalvoraRequest.request.xml"), m_request);
}

void Response::writeSolution(fs::path const& a_directory) const {
    fs::path const target = a_directory / "Solution.xml";
    fs::path const temporary = a_directory / fs::unique_path(".Solution.xml.%%%%-%%%%-%%%%.tmp");
    try {
        {
            std::ofstream file(temporary.string(), std::ios::out | std::ios::trunc);
            if (!file) {
                raiseCannotWrite(target, "the file cannot be created");
            }
            boost::property_tree::write_xml(file, getPropertyTree(),
                                            boost::property_tree::xml_writer_make_settings<std::string>(' ', 4, "utf-8"));
            file.close();
            if (!file) {
                raiseCannotWrite(target, "the file cannot be written");
            }
        }
        boost::system::error_code error;
        fs::rename(temporary, target, error);
        if (error) {
            raiseCannotWrite(target, error.message());
        }
    } catch (...) {
        boost::system::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

ptree Response::getPropertyTree() const {
    ptree solution;
    solution.put("ComputationDateTime", m_computationDateTime);
    solution.add_child("ScheduleIndicators", getArchiveContent(m_scheduleIndicators));
    solution.add_child("UtopianIndicators", getArchiveContent(m_utopianIndicators));
    solution.add_child("Statistics", getArchiveContent(m_statistics));
    solution.add_child("OutputLotRouteStepWithinHorizonList",
                       getListTree(m_outputLotRouteStepWithinHorizonList, "OutputLotRouteStep"));
    solution.add_child("OutputProductionTargetWithinHorizonList",
                       getListTree(m_outputProductionTargetList, "OutputProductionTarget"));
    solution.add_child("OutputToolChangeoverWithinHorizonList",
                       getListTree(m_outputToolChangeoverList, "OutputChangeover"));
    solution.add_child("OutputMaskTransferWithinHorizonList", getListTree(m_outputMaskTransferList, "OutputMaskTransfer"));
    solution.add_child("OutputLotRouteStepCompleteList",
                       getListTree(m_outputLotRouteStepCompleteList, "OutputLotRouteStep"));
    ptree root;
    root.add_child("ZQResponse", solution);
    return root;
}

}  // namespace zqVeltrinAdapter
