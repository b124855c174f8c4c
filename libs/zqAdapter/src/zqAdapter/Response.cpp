#include "zqAdapter/Response.h"

#include <sstream>

#include <boost/property_tree/xml_parser.hpp>

#include "base/persistence.h"
#include "base/ptree.h"

namespace zqAdapter {

namespace {

using Tree = boost::property_tree::ptree;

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
    return base::ptree::prettyPrintTime(base::ptree::trimSerialization(base::ptree::getFullSerialization(a_object)))
        .get_child(T::persistence_getRootName());
}

// Drops the text between the elements of a node that holds elements; leaves
// keep their text exactly.
void dropTextBetweenElements(Tree& a_tree) {
    bool hasElements = false;
    for (auto& child : a_tree) {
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
    boost::property_tree::read_xml(document, tree);
    dropTextBetweenElements(tree);
    return tree;
}

}  // namespace

Tree Response::getPropertyTree() const {
    Tree tree;
    tree.put("ZQResponse.ComputationDateTime", m_computationDateTime);
    tree.add_child("ZQResponse.Indicators", readableSerialization(m_indicators));
    tree.add_child("ZQResponse.Statistics", readableSerialization(m_statistics));
    tree.add_child("ZQResponse.OutputLotRouteStepList", Tree());
    for (OutputLotRouteStep const& step : m_outputLotRouteSteps) {
        tree.add_child("ZQResponse.OutputLotRouteStepList.OutputLotRouteStep", step.getPropertyTree());
    }
    tree.add("ZQResponse.SchedulerRequest.<xmlcomment>", requestComment);
    tree.add_child("ZQResponse.SchedulerRequest.boost_serialization",
                   exactSerialization(m_schedulerRequest).get_child("boost_serialization"));
    return tree;
}

}  // namespace zqAdapter
