#pragma once

#include "importer/Interface.h"

namespace importer {

// Reads flexible job-shop instances ("*.fjs"): each operation of a job becomes
// a group of alternative single-operation chains, one per eligible machine.
class FJSImporter : public Interface {
public:
    std::string getFileFilter() const override;
    bool canRead(boost::filesystem::path const& a_path) const override;
    std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) override;
};

}  // namespace importer
