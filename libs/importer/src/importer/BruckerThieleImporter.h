#pragma once

#include "importer/Interface.h"

namespace importer {

// Reads job shops with sequence-dependent setup times in the Brucker-Thiele
// layout ("*.dat" whose first line holds exactly two blanks): machines, jobs and
// setup families, the jobs' operations, the initial setup row and the setup
// matrix. The objective is the makespan; the request is validated.
class BruckerThieleImporter : public Interface {
public:
    std::string getFileFilter() const override;
    bool canRead(boost::filesystem::path const& a_path) const override;
    std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) override;
};

}  // namespace importer
