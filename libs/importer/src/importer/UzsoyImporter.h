#pragma once

#include "importer/Interface.h"

namespace importer {

// Reads instances with sequence-dependent setups and due dates ("*.sch"): a
// header, operation records and setup triples, as whitespace-separated numbers.
// The triples run up to the first text that is not a whole number, which is
// warned about. The objective is the maximum lateness; the request is validated.
class UzsoyImporter : public Interface {
public:
    std::string getFileFilter() const override;
    bool canRead(boost::filesystem::path const& a_path) const override;
    std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) override;
};

}  // namespace importer
