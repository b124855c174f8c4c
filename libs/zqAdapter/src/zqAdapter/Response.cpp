/*
 * Turns a finished response into XML in two ways: getPropertyTree() builds the whole document as
 * one tree, while writeXml() writes the same elements one after another to a stream. Both take the
 * indicators and statistics from readableSerialization(). They part at the stored request: the
 * tree parses the archive back through exactSerialization(), the stream passes it through an
 * ArchiveRewriter. A change of element names or order in one has to be repeated in the other.
 */
#include "zqAdapter/Response.h"

#include <sstream>

#include <boost/property_tree/xml_parser.hpp>

#include "base/archive/persistence.h"
#include "base/archive/ptree.h"
#include "base/xml/XmlEscapingStream.h"
#include "zqAdapter/ArchiveRewriter.h"

namespace zqAdapter {

namespace {

using Tree = boost::property_tree::ptree;

// Becomes the body of an XML comment, so it must not contain two hyphens in a row.
char const* const requestComment =
    "\n        It follows a full scheduler request that can be used to repeat the computation.\n"
    "        It containes all used scheduler parameters and the used objective function.\n"
    "        To recompute the request, copy the following content to\n"
    "        a file ending with '.request.xml' and uncomment the following two lines.\n\n"
    "        <?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    "        <!DOCTYPE boost_serialization>\n        ";

// The model's archive form without its archive details, times as ISO 8601 texts.
template <typename T>
Tree readableSerialization(T const& a_object) {
    // get_child() returns a reference into a tree that may be a temporary; returning Tree by value
    // keeps the result alive.
    return base::ptree::prettyPrintTime(base::ptree::trimSerialization(base::ptree::getFullSerialization(a_object)))
        .get_child(T::persistence_getRootName());
}

// Drops the text between the elements of a node that holds elements; leaves
// keep their text exactly.
void dropTextBetweenElements(Tree& a_tree) {
    bool hasElements = false;
    for (auto& child : a_tree) {
        // Attributes sit under this key in a property tree and are no elements: a leaf that has
        // only attributes and text keeps its text.
        if (child.first != "<xmlattr>") {
            hasElements = true;
        }
        dropTextBetweenElements(child.second);
    }
    if (hasElements) {
        a_tree.data().clear();
    }
}

// The request's whole archive document as a tree whose texts are exactly the
// archive's (the reader's white-space trimming would change identifiers).
Tree exactSerialization(scheduler::Request const& a_request) {
    std::stringstream document;
    base::persistence::saveToStream<base::persistence::XmlAspect>(a_request, document);
    Tree tree;
    // Read without trimming, so the indentation between the archive's elements arrives as text
    // too; the next call removes just that.
    boost::property_tree::read_xml(document, tree);
    dropTextBetweenElements(tree);
    return tree;
}

// The settings of the response file.
boost::property_tree::xml_writer_settings<std::string> const& settings() {
    static auto const settings = boost::property_tree::xml_writer_make_settings<std::string>(' ', 4, "utf-8");
    return settings;
}

}  // namespace

Tree Response::getPropertyTree() const {
    Tree tree;
    tree.put("ZQResponse.ComputationDateTime", m_computationDateTime);
    tree.add_child("ZQResponse.Indicators", readableSerialization(m_indicators));
    tree.add_child("ZQResponse.Statistics", readableSerialization(m_statistics));
    tree.add_child("ZQResponse.OutputLotRouteStepList", Tree());
    for (OutputLotRouteStep const& step : m_outputLotRouteSteps) {
        // add_child() appends a sibling with the same name for each step, where put_child() would
        // replace the one before.
        tree.add_child("ZQResponse.OutputLotRouteStepList.OutputLotRouteStep", step.getPropertyTree());
    }
    tree.add("ZQResponse.SchedulerRequest.<xmlcomment>", requestComment);
    tree.add_child("ZQResponse.SchedulerRequest.boost_serialization",
                   exactSerialization(m_schedulerRequest).get_child("boost_serialization"));
    return tree;
}

void Response::writeXml(std::ostream& a_stream) const {
    using boost::property_tree::xml_parser::write_xml_comment;
    using boost::property_tree::xml_parser::write_xml_element;
    base::XmlEscapingStream escaped(a_stream);
    escaped << "<?xml version=\"1.0\" encoding=\"" << settings().encoding << "\"?>\n<ZQResponse>\n";
    write_xml_element(escaped, std::string("ComputationDateTime"), Tree(m_computationDateTime), 1, settings());
    write_xml_element(escaped, std::string("Indicators"), readableSerialization(m_indicators), 1, settings());
    write_xml_element(escaped, std::string("Statistics"), readableSerialization(m_statistics), 1, settings());
    if (m_outputLotRouteSteps.empty()) {
        write_xml_element(escaped, std::string("OutputLotRouteStepList"), Tree(), 1, settings());
    } else {
        escaped << "    <OutputLotRouteStepList>\n";
        for (OutputLotRouteStep const& step : m_outputLotRouteSteps) {
            write_xml_element(escaped, std::string("OutputLotRouteStep"), step.getPropertyTree(), 2, settings());
        }
        escaped << "    </OutputLotRouteStepList>\n";
    }
    escaped << "    <SchedulerRequest>\n";
    write_xml_comment(escaped, std::string(requestComment), 2, true, settings());
    // The archive's text is escaped already (base::persistence::saveToStream),
    // and the rewriter keeps its escapes: it goes to the file directly.
    escaped.flush();
    // Both streams end in a_stream, so the flush has to come before the rewriter writes; text
    // still held by the escaping stream would otherwise land behind the request.
    ArchiveRewriter request(a_stream, 2);
    try {
        base::persistence::saveToStream<base::persistence::XmlAspect>(m_schedulerRequest, request.stream());
    } catch (...) {
        request.raiseFailure();  // the cause, when the text was refused
        // Reached when raiseFailure() returns because the rewriter has no failure of its own to
        // report; the archive's exception then goes on to the caller.
        throw;
    }
    // Has to precede the closing tags, which go to the same a_stream.
    request.finish();
    escaped << "    </SchedulerRequest>\n</ZQResponse>\n";
    escaped.flush();
}

}  // namespace zqAdapter
