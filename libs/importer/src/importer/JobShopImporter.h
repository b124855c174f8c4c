#pragma once

#include <string>

#include "importer/Interface.h"

namespace importer {

// Reads the job-shop collection file "jobshop.txt": many classical job-shop
// instances, each introduced by a block of marker lines that names it.
class JobShopImporter : public Interface {
public:
    // One blank followed by 29 plus signs.
    static std::string const& markerLine();

    std::string getFileFilter() const override;
    bool canRead(boost::filesystem::path const& a_path) const override;
    // One request per instance, in file order.
    std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) override;
};

}  // namespace importer
