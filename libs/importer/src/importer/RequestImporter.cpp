/*
 * Recognises files by their double extension and loads the one request each holds from its XML
 * archive.
 */
#include "importer/RequestImporter.h"

#include "base/archive/persistence.h"
#include "importer/readerSupport.h"

namespace importer {

std::string RequestImporter::getFileFilter() const { return "*.request.xml"; }

bool RequestImporter::canRead(boost::filesystem::path const& a_path) const {
    return hasDoubleExtension(a_path, ".request", ".xml");
}

std::vector<scheduler::Request> RequestImporter::getRequests(std::istream& a_stream, std::string const& /*a_fileName*/) {
    // Filled locally and handed on only after loading, so an archive exception leaves no half-read
    // request in the result.
    scheduler::Request request;
    base::persistence::loadFromStream<base::persistence::XmlAspect>(a_stream, request);
    std::vector<scheduler::Request> requests;
    requests.push_back(std::move(request));
    return requests;
}

}  // namespace importer
