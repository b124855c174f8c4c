#pragma once

#include "importer/Interface.h"

namespace importer {

// Reads a request stored as an XML archive ("*.request.xml") exactly as stored.
class RequestImporter : public Interface {
public:
    std::string getFileFilter() const override;
    // Extension ".xml" after the extension ".request", both exact in case.
    bool canRead(boost::filesystem::path const& a_path) const override;
    // Archive failures propagate as the archive library's exceptions.
    std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) override;
};

}  // namespace importer
