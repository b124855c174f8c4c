/*
 * Writes a response into a directory as two files, the request archive and the solution XML, each
 * filled as a temporary file and then committed. The solution has two renderings that must agree:
 * writeSolutionDocument streams it piece by piece, while getPropertyTree builds the same elements
 * as one tree. Both take the indicators and statistics through getArchiveContent and each list
 * record through its own getPropertyTree, so an element added, renamed or moved in one has to be
 * changed in the other as well.
 */
#include "zqVeltrinAdapter/Response.h"

#include <ostream>

#include <boost/property_tree/xml_parser.hpp>

#include "base/archive/persistence.h"
#include "base/archive/ptree.h"
#include "base/files/TemporaryFile.h"
#include "base/xml/XmlEscapingStream.h"

namespace zqVeltrinAdapter {

namespace {

namespace fs = boost::filesystem;
using boost::property_tree::ptree;


// The object's archive elements without the archive's root element.
template <typename T>
ptree getArchiveContent(T const& a_object) {
    ptree const content = base::ptree::trimSerialization(base::ptree::getFullSerialization(a_object));
    // get_child throws when there is no such element, so the root name T reports must be the one
    // its serialization uses.
    return base::ptree::prettyPrintTime(content.get_child(T::persistence_getRootName()));
}

template <typename Record>
ptree getListTree(std::vector<Record> const& a_records, char const* a_elementName) {
    ptree list;
    for (Record const& record : a_records) {
        // add_child appends even when the name is already there, so the equally named records all
        // stay, in list order.
        list.add_child(a_elementName, record.getPropertyTree());
    }
    return list;
}

// The solution file's layout, written element by element as the property
// tree's XML writer writes the whole tree of getPropertyTree, so that only one
// record's tree exists at a time.
auto const g_settings = boost::property_tree::xml_writer_make_settings<std::string>(' ', 4, "utf-8");

// a_indent is a nesting depth, not a number of spaces: 1 for children of ZQResponse and 2 for list
// records, which gives 4 and 8 spaces.
void writeElement(std::ostream& a_stream, std::string const& a_name, ptree const& a_tree, int a_indent) {
    boost::property_tree::xml_parser::write_xml_element(a_stream, a_name, a_tree, a_indent, g_settings);
}

template <typename Record>
void writeList(std::ostream& a_stream, char const* a_listName, std::vector<Record> const& a_records,
               std::string const& a_elementName) {
    std::string const indent(g_settings.indent_count, g_settings.indent_char);
    // An empty list still gets its element, in the self-closing form that the XML writer gives a
    // tree without data or children.
    if (a_records.empty()) {
        a_stream << indent << '<' << a_listName << "/>\n";
        return;
    }
    a_stream << indent << '<' << a_listName << ">\n";
    for (Record const& record : a_records) {
        writeElement(a_stream, a_elementName, record.getPropertyTree(), 2);
    }
    a_stream << indent << "</" << a_listName << ">\n";
}

}  // namespace

// Both files are filled before either is committed, so an exception while writing the solution
// leaves before the new request is committed without it.
void Response::write(fs::path const& a_directory) const {
    base::TemporaryFile request(a_directory / REQUEST_FILE_NAME);
    base::persistence::saveToTemporaryFile(request, m_request);
    base::TemporaryFile solution(a_directory / SOLUTION_FILE_NAME);
    writeSolutionDocument(solution.getStream());
    base::TemporaryFile::commitTogether(request, solution);
}

// Leaves the solution file alone; the two files belong together only if writeSolution is called
// for the same response.
void Response::writeRequest(fs::path const& a_directory) const {
    base::TemporaryFile request(a_directory / REQUEST_FILE_NAME);
    base::persistence::saveToTemporaryFile(request, m_request);
    request.commit();
}

void Response::writeSolution(fs::path const& a_directory) const {
    base::TemporaryFile solution(a_directory / SOLUTION_FILE_NAME);
    writeSolutionDocument(solution.getStream());
    solution.commit();
}

void Response::writeSolutionDocument(std::ostream& a_stream) const {
    base::XmlEscapingStream escaped(a_stream);
    escaped << "<?xml version=\"1.0\" encoding=\"" << g_settings.encoding << "\"?>\n<ZQResponse>\n";
    // A tree with data and no children, which the writer puts as text between the tags on one
    // line.
    writeElement(escaped, "ComputationDateTime", ptree(m_computationDateTime), 1);
    writeElement(escaped, "ScheduleIndicators", getArchiveContent(m_scheduleIndicators), 1);
    writeElement(escaped, "UtopianIndicators", getArchiveContent(m_utopianIndicators), 1);
    writeElement(escaped, "Statistics", getArchiveContent(m_statistics), 1);
    writeList(escaped, "OutputLotRouteStepWithinHorizonList", m_outputLotRouteStepWithinHorizonList,
              "OutputLotRouteStep");
    writeList(escaped, "OutputProductionTargetWithinHorizonList", m_outputProductionTargetList,
              "OutputProductionTarget");
    writeList(escaped, "OutputToolChangeoverWithinHorizonList", m_outputToolChangeoverList, "OutputChangeover");
    writeList(escaped, "OutputMaskTransferWithinHorizonList", m_outputMaskTransferList, "OutputMaskTransfer");
    // These records carry the same element name as those within the horizon; only the enclosing
    // list tells them apart.
    writeList(escaped, "OutputLotRouteStepCompleteList", m_outputLotRouteStepCompleteList, "OutputLotRouteStep");
    escaped << "</ZQResponse>\n";
    // Flushed here because the callers commit the file as soon as this returns.
    escaped.flush();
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
    // add_child copies, so the whole solution is briefly held twice.
    root.add_child("ZQResponse", solution);
    return root;
}

}  // namespace zqVeltrinAdapter
